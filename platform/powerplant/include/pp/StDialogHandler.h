// Runs a modal dialog built from a layout: each DoDialog lets the user act once and answers what
// the dialog's controls broadcast (msg_OK 900 and msg_Cancel 901 end the dialog).
#pragma once

#include "pp/LListener.h"
#include "pp/LWindow.h"

#include <functional>
#include <memory>

class StDialogHandler : public LCommander, public LListener {
public:
    // Throws LException(err_NilPointer) when the layout cannot be built.
    StDialogHandler(ResIDT layoutID, LCommander* super);
    ~StDialogHandler() override;

    LWindow* GetDialog() const { return mDialog.get(); }
    // Shows the dialog and waits for one user action; answers the message it broadcast, or
    // msg_Nothing. With nobody to act (no toolkit and nothing queued) the dialog is cancelled.
    MessageT DoDialog();
    // Runs the dialog until OK or Cancel; answers which.
    MessageT Run();

    void ListenToMessage(MessageT message, void* ioParam) override;

private:
    std::unique_ptr<LWindow> mDialog;
    MessageT mMessage = msg_Nothing;
};

// Where the user acts while a modal dialog runs: the toolkit binding installs a pump that waits
// for and dispatches one batch of events; tests queue actions instead, each run on the dialog of
// one DoDialog call.
namespace UModalDialogs {

using Action = std::function<void(LWindow& dialog)>;

void SetEventPump(std::function<void()> pump);
void QueueAction(Action action);
void ClearQueuedActions();
// Runs the next queued action on the dialog, or the pump; false when there was neither.
bool LetUserAct(LWindow& dialog);

// Actions for tests: click the control with that pane id.
Action ClickPane(PaneIDT paneID);

}  // namespace UModalDialogs
