// Listeners hear the messages of the broadcasters they are added to.
#pragma once

#include "pp/PP_Types.h"

#include <vector>

class LBroadcaster;

class LListener {
public:
    LListener() = default;
    LListener(const LListener&) = delete;
    LListener& operator=(const LListener&) = delete;
    virtual ~LListener();  // removes itself from every broadcaster

    virtual void ListenToMessage(MessageT message, void* ioParam) = 0;

    void StartListening() { mIsListening = true; }
    void StopListening() { mIsListening = false; }
    bool IsListening() const { return mIsListening; }

private:
    friend class LBroadcaster;
    std::vector<LBroadcaster*> mBroadcasters;
    bool mIsListening = true;
};
