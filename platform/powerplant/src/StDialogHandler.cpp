/*
 * Runs modal dialogs by letting queued actions, or else an event pump, act on the window until a
 * control answers. The handler listens to the dialog's controls, and the last message of a round
 * becomes the result of DoDialog. Run repeats rounds until that is msg_OK or msg_Cancel. The queue
 * and the pump are shared by all dialogs.
 */
#include "pp/StDialogHandler.h"

#include "pp/UException.h"

#include <deque>

namespace UModalDialogs {
namespace {

std::function<void()>& Pump()
{
    static std::function<void()> pump;
    return pump;
}

std::deque<Action>& Queue()
{
    static std::deque<Action> queue;
    return queue;
}

}  // namespace

void SetEventPump(std::function<void()> pump)
{
    Pump() = std::move(pump);
}

void QueueAction(Action action)
{
    Queue().push_back(std::move(action));
}

void ClearQueuedActions()
{
    Queue().clear();
}

bool LetUserAct(LWindow& dialog)
{
    if (!Queue().empty()) {
        // Taken off the queue before it runs, so that an action may itself queue or clear actions
        // or run another dialog.
        Action action = std::move(Queue().front());
        Queue().pop_front();
        action(dialog);
        return true;
    }
    if (Pump()) {
        Pump()();
        return true;
    }
    return false;
}

Action ClickPane(PaneIDT paneID)
{
    // Looks the pane up when the action runs, not when it is queued; an ID that is not a control's
    // does nothing.
    return [paneID](LWindow& dialog) {
        if (auto* control = dynamic_cast<LControl*>(dialog.FindPaneByID(paneID)))
            control->SimulateHotSpotClick();
    };
}

}  // namespace UModalDialogs

StDialogHandler::StDialogHandler(ResIDT layoutID, LCommander* super)
    : LCommander(super), mDialog(LWindow::CreateWindow(layoutID, this))
{
    if (mDialog == nullptr)
        throw LException(err_NilPointer, "no dialog layout " + std::to_string(layoutID));
    mDialog->LinkListenerToControls(this);
}

StDialogHandler::~StDialogHandler()
{
    // The dialog goes first: it is a sub-commander of the handler.
    mDialog.reset();
}

MessageT StDialogHandler::DoDialog()
{
    if (!mDialog->IsVisible()) {
        mDialog->Show();
        mDialog->Select();
    }
    // Cleared first, so that a message from an earlier round is not returned again.
    mMessage = msg_Nothing;
    // With no action and no pump nothing could ever answer, so cancelling keeps Run from looping
    // forever.
    if (!UModalDialogs::LetUserAct(*mDialog))
        return msg_Cancel;
    return mMessage;
}

MessageT StDialogHandler::Run()
{
    for (;;) {
        const MessageT message = DoDialog();
        if (message == msg_OK || message == msg_Cancel)
            return message;
    }
}

void StDialogHandler::ListenToMessage(MessageT message, void*)
{
    mMessage = message;
}
