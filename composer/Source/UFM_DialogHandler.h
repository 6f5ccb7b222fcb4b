// The composer's modal dialogs: one dialog class with typed access to its panes, the alert with
// a "do not show again" box, the document-kind dialog, and the standard alerts.
#pragma once

#include "pp/LControl.h"
#include "pp/LTextEditPane.h"
#include "pp/StDialogHandler.h"

#include <string>

class UFM_DialogHandler : public StDialogHandler {
public:
    UFM_DialogHandler(ResIDT dialogID, LCommander* super) : StDialogHandler(dialogID, super) {}

    // A dialog that needs only OK and Cancel; answers 900 or 901.
    static MessageT RunModalDialog(short dialogID, LCommander* super);

    virtual LPane* GetDialogPane(long id) const;
    virtual LEditText* GetDialogEditText(long id) const;
    virtual bool GetDialogEditTextText(long id, std::string& text) const;
    virtual bool SetDialogEditTextText(long id, const std::string& text);
    virtual LCheckBox* GetDialogCheckBox(long id) const;
    virtual bool GetDialogCheckBoxValue(long id, long& value) const;
    virtual bool SetDialogCheckBoxValue(long id, long value);
    virtual LStaticText* GetDialogStaticText(long id) const;
    virtual LPopupButton* GetDialogPopupButton(long id) const;
    virtual LPushButton* GetDialogPushButton(long id) const;
    virtual void HideDialogItem(long id);
    virtual void ShowDialogItem(long id);
    virtual void EnableDialogItem(long id);
    virtual void DisableDialogItem(long id);
};

// An alert laid out by the caller's dialog: pane 2 the alert icon, pane 4 the message, pane 5
// the box that asks not to show it again.
class UFM_AlertHandler : public UFM_DialogHandler {
public:
    using UFM_DialogHandler::UFM_DialogHandler;

    // OK answers 900 and sets `boxFlag` to the box; Cancel answers 901 and leaves it.
    static MessageT RunModalDialog(short dialogID, LCommander* super, short alertType, const std::string& text,
                                   unsigned char& boxFlag);
};

// Dialog 211: which kind of document to make.
class UFM_SelectDocTypeDialog {
public:
    // 900 with the command ('NWMB', 'NWMN' or 'NWPP') of the radio chosen, or 901.
    static MessageT RunModalDialog(LCommander* super, long& command);
};

// Alert types.
enum : short { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };

class UFM_Alert {
public:
    // The default OK button only.
    static short ShowAlert(short alertType, const std::string& error, const std::string& explanation);
    // The buttons given; an empty text leaves that button out.
    static short ShowAlert(short alertType, const std::string& error, const std::string& explanation,
                           const std::string& defaultText, const std::string& cancelText,
                           const std::string& otherText);
    // "Delete" and Cancel, with Cancel the default button so that Return does not delete.
    static short ShowDeleteAlert(const std::string& error, const std::string& explanation);
    static MessageT ShowCustomAlert(short dialogID, short alertType, const std::string& text,
                                    const std::string& explanation, unsigned char& boxFlag);
};
