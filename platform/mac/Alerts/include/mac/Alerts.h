// The standard alert: a modal alert of a kind with an error text, an explanation and up to
// three buttons; it answers the number of the button the user pressed.
#pragma once

#include <mac/MacTypes.h>

typedef SInt16 AlertType;
typedef SInt16 DialogItemIndex;
typedef struct OpaqueModalFilterProcPtr* ModalFilterUPP;

enum : AlertType { kAlertStopAlert = 0, kAlertNoteAlert = 1, kAlertCautionAlert = 2, kAlertPlainAlert = 3 };

// Button numbers.
enum : DialogItemIndex {
    kAlertStdAlertOKButton = 1,
    kAlertStdAlertCancelButton = 2,
    kAlertStdAlertOtherButton = 3,
    kAlertStdAlertHelpButton = 4,
};

enum : UInt16 { kWindowDefaultPosition = 0, kWindowAlertPositionParentWindowScreen = 0x700A };

// Button texts that stand for the system's own "OK", "Cancel" and "Don't Save".
#define kAlertDefaultOKText ((ConstStringPtr)-1)
#define kAlertDefaultCancelText ((ConstStringPtr)-1)
#define kAlertDefaultOtherText ((ConstStringPtr)-1)

struct AlertStdAlertParamRec {
    Boolean movable;             // the alert can be dragged
    Boolean helpButton;          // shows a help button
    ModalFilterUPP filterProc;   // event filter, may be null
    ConstStringPtr defaultText;  // text of button 1; null: the OK button
    ConstStringPtr cancelText;   // text of button 2; null: no such button
    ConstStringPtr otherText;    // text of button 3; null: no such button
    SInt16 defaultButton;        // button that Return presses
    SInt16 cancelButton;         // button that Escape presses, 0 for none
    UInt16 position;
};

extern "C" {

// Shows the alert and waits for a button; error and explanation are Pascal strings.
OSErr StandardAlert(AlertType inAlertType, ConstStr255Param inError, ConstStr255Param inExplanation,
                    const AlertStdAlertParamRec* inAlertParam, SInt16* outItemHit);

}  // extern "C"
