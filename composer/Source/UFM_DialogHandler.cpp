/*
 * Panes are reached by their number in the dialog's layout, and one that is missing or of another
 * class shows up as null or false, so one handler class serves dialogs with different panes. The
 * alert with a box and the document-kind dialog build such a handler, run it and read its panes
 * while it still exists. The standard alerts need no layout: they hand UModalAlerts a list of
 * buttons whose places count from 1.
 */
#include "UFM_DialogHandler.h"

#include "pp/UModalAlerts.h"

namespace {

// The cast gives null for a pane of the wrong class just as for no pane, so callers test once for
// both.
template <class Pane>
Pane* PaneOf(const StDialogHandler& handler, long id)
{
    return dynamic_cast<Pane*>(handler.GetDialog()->FindPaneByID(PaneIDT(id)));
}

UModalAlerts::AlertKind KindOf(short alertType)
{
    switch (alertType) {
    case kAlertStopAlert: return UModalAlerts::AlertKind::kStop;
    case kAlertCautionAlert: return UModalAlerts::AlertKind::kCaution;
    }
    // Note, plain and unknown types all end up here.
    return UModalAlerts::AlertKind::kNote;
}

}  // namespace

MessageT UFM_DialogHandler::RunModalDialog(short dialogID, LCommander* super)
{
    UFM_DialogHandler handler(dialogID, super);
    return handler.Run();
}

LPane* UFM_DialogHandler::GetDialogPane(long id) const
{
    return GetDialog()->FindPaneByID(PaneIDT(id));
}

LEditText* UFM_DialogHandler::GetDialogEditText(long id) const
{
    return PaneOf<LEditText>(*this, id);
}

// On false `text` keeps what it held, so a caller can set a default first.
bool UFM_DialogHandler::GetDialogEditTextText(long id, std::string& text) const
{
    const LEditText* edit = GetDialogEditText(id);
    if (edit == nullptr)
        return false;
    text = edit->GetDescriptor();
    return true;
}

bool UFM_DialogHandler::SetDialogEditTextText(long id, const std::string& text)
{
    LEditText* edit = GetDialogEditText(id);
    if (edit == nullptr)
        return false;
    edit->SetDescriptor(text);
    return true;
}

LCheckBox* UFM_DialogHandler::GetDialogCheckBox(long id) const
{
    return PaneOf<LCheckBox>(*this, id);
}

bool UFM_DialogHandler::GetDialogCheckBoxValue(long id, long& value) const
{
    const LCheckBox* box = GetDialogCheckBox(id);
    if (box == nullptr)
        return false;
    value = box->GetValue();
    return true;
}

bool UFM_DialogHandler::SetDialogCheckBoxValue(long id, long value)
{
    LCheckBox* box = GetDialogCheckBox(id);
    if (box == nullptr)
        return false;
    box->SetValue(SInt32(value));
    return true;
}

LStaticText* UFM_DialogHandler::GetDialogStaticText(long id) const
{
    return PaneOf<LStaticText>(*this, id);
}

LPopupButton* UFM_DialogHandler::GetDialogPopupButton(long id) const
{
    return PaneOf<LPopupButton>(*this, id);
}

LPushButton* UFM_DialogHandler::GetDialogPushButton(long id) const
{
    return PaneOf<LPushButton>(*this, id);
}

// This and the three methods below go through the virtual GetDialogPane; the typed getters look
// the pane up directly, so an override of GetDialogPane does not change them.
void UFM_DialogHandler::HideDialogItem(long id)
{
    if (LPane* pane = GetDialogPane(id))
        pane->Hide();
}

void UFM_DialogHandler::ShowDialogItem(long id)
{
    if (LPane* pane = GetDialogPane(id))
        pane->Show();
}

void UFM_DialogHandler::EnableDialogItem(long id)
{
    if (LPane* pane = GetDialogPane(id))
        pane->Enable();
}

void UFM_DialogHandler::DisableDialogItem(long id)
{
    if (LPane* pane = GetDialogPane(id))
        pane->Disable();
}

MessageT UFM_AlertHandler::RunModalDialog(short dialogID, LCommander* super, short alertType,
                                          const std::string& text, unsigned char& boxFlag)
{
    UFM_AlertHandler handler(dialogID, super);
    if (LPane* message = handler.GetDialogPane(4))
        message->SetDescriptor(text);
    if (LPane* icon = handler.GetDialogPane(2))
        icon->SetValue(alertType);
    const MessageT answer = handler.Run();
    if (answer == msg_OK) {
        long value = 0;
        // Without a check box in pane 5 the flag becomes 0 on OK, as if the box were there and not
        // checked.
        boxFlag = handler.GetDialogCheckBoxValue(5, value) && value != 0;
    }
    return answer;
}

MessageT UFM_SelectDocTypeDialog::RunModalDialog(LCommander* super, long& command)
{
    UFM_DialogHandler handler(211, super);
    const MessageT answer = handler.Run();
    if (answer != msg_OK)
        return answer;
    // Cancel has left `command` alone; on OK it is 0 unless one of the three radios is chosen, so
    // a caller has to expect 0 as well.
    command = 0;
    auto* group = dynamic_cast<LRadioGroupView*>(handler.GetDialogPane(5));
    switch (group != nullptr ? group->GetCurrentRadioID() : 0) {
    case 6: command = 'NWMB'; break;
    case 7: command = 'NWMN'; break;
    case 8: command = 'NWPP'; break;
    }
    return answer;
}

short UFM_Alert::ShowAlert(short alertType, const std::string& error, const std::string& explanation)
{
    return ShowAlert(alertType, error, explanation, "OK", "", "");
}

short UFM_Alert::ShowAlert(short alertType, const std::string& error, const std::string& explanation,
                           const std::string& defaultText, const std::string& cancelText,
                           const std::string& otherText)
{
    UModalAlerts::SAlert alert{KindOf(alertType), error, {}, explanation, 1};
    // Empty texts move later buttons up: "OK", "", "Help" makes Help button 2, while "Save",
    // "Cancel", "Don't Save" makes Cancel 2 and Don't Save 3. The loop runs over addresses so that
    // another button with the same words as Cancel is not taken for it.
    for (const std::string* text : {&defaultText, &cancelText, &otherText}) {
        if (text->empty())
            continue;
        alert.buttons.push_back(*text);
        if (text == &cancelText)  // Escape and the window's close give the cancel button, where it sits
            alert.cancelButton = int(alert.buttons.size());
    }
    return short(UModalAlerts::Alert(alert));
}

short UFM_Alert::ShowDeleteAlert(const std::string& error, const std::string& explanation)
{
    // Cancel is second in the list, and both numbers name it, one for Return and one for Escape. A
    // new button order needs both changed.
    return short(UModalAlerts::Alert({UModalAlerts::AlertKind::kCaution, error, {"Delete", "Cancel"}, explanation, 2, 2}));
}

MessageT UFM_Alert::ShowCustomAlert(short dialogID, short alertType, const std::string& text, const std::string&,
                                    unsigned char& boxFlag)
{
    return UFM_AlertHandler::RunModalDialog(dialogID, LCommander::GetTarget(), alertType, text, boxFlag);
}
