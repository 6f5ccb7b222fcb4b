// The standard alert: a modal alert of a kind with an error text, an explanation and up to
// three buttons; it answers the number of the button the user pressed.
#pragma once

#include <mac/CFString.h>
#include <mac/MacTypes.h>
#include <mac/MacWindows.h>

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

// Button texts that stand for the system's own "OK", "Cancel" and "Don't Save", cast to the
// text type of the call (ConstStringPtr or CFStringRef).
enum : long { kAlertDefaultOKText = -1, kAlertDefaultCancelText = -1, kAlertDefaultOtherText = -1 };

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

enum : UInt32 { kStdCFStringAlertVersionOne = 1 };

// The same with system strings; null texts mean no such button (the OK button for defaultText).
struct AlertStdCFStringAlertParamRec {
    UInt32 version;
    Boolean movable;
    Boolean helpButton;
    CFStringRef defaultText;
    CFStringRef cancelText;
    CFStringRef otherText;
    SInt16 defaultButton;
    SInt16 cancelButton;
    UInt16 position;
    OptionBits flags;
};

typedef struct OpaqueDialogPtr* DialogRef;

extern "C" {

// Shows the alert and waits for a button; error and explanation are Pascal strings.
OSErr StandardAlert(AlertType inAlertType, ConstStr255Param inError, ConstStr255Param inExplanation,
                    const AlertStdAlertParamRec* inAlertParam, SInt16* outItemHit);

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version);
// An alert to run once with RunStandardAlert, which answers the button and disposes of it.
OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert);
OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc, DialogItemIndex* outItemHit);
// The window of an alert made by CreateStandardAlert (untitled until the caller titles it), or null.
WindowRef GetDialogWindow(DialogRef dialog);

}  // extern "C"
