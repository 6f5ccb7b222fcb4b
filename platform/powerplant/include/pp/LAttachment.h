// An object a pane carries that acts on one kind of message the pane gets: the toolkit binding
// hands a field's attachments msg_KeyPress for each key typed into the field, after the field took
// the key.
#pragma once

#include "pp/PP_Types.h"

class LAttachment {
public:
    explicit LAttachment(MessageT message) : mMessage(message) {}
    LAttachment(const LAttachment&) = delete;
    LAttachment& operator=(const LAttachment&) = delete;
    virtual ~LAttachment() = default;

    MessageT GetMessage() const { return mMessage; }
    // Runs the action when the message is the attachment's.
    void Execute(MessageT message, void* ioParam)
    {
        if (message == mMessage)
            ExecuteSelf(message, ioParam);
    }

protected:
    virtual void ExecuteSelf(MessageT message, void* ioParam) = 0;

private:
    MessageT mMessage;
};
