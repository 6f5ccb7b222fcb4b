/*
 * Runs standard alerts without showing them: each is answered at once, from a queue that tests
 * fill or by its default button, and kept as a record. The Pascal-string and the CFString calls
 * share Record, which gathers the texts and buttons, and Show, which picks the answer and stores
 * the result. The CFString form takes two steps: CreateStandardAlert makes the record and a window
 * the caller may title, and RunStandardAlert reads that title, shows the alert and frees both.
 * Records and queued answers are process-wide and stay until used up or cleared by ResetAlerts.
 */
#include <mac/testing/Alerts.h>

#include <deque>

namespace {

std::vector<mac::testing::AlertRecord>& Shown() {
    static std::vector<mac::testing::AlertRecord> shown;
    return shown;
}

std::deque<DialogItemIndex>& Answers() {
    static std::deque<DialogItemIndex> answers;
    return answers;
}

std::string FromPascal(ConstStr255Param text) {
    // The first byte is the length: 5 followed by "Oops!" gives those five characters, with no
    // terminator needed.
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : "";
}

std::string FromCF(CFStringRef text) {
    char buffer[1024] = "";
    if (text) CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// A button's text: the system's own for the default marker, none for null.
template <class Text>
void AddButton(std::vector<std::string>& buttons, Text text, const char* standard, std::string (*read)(Text)) {
    if (!text) return;
    // The three default markers are all -1, so one comparison serves every button. It has to come
    // before read, because the marker is no pointer to a text.
    buttons.push_back(text == reinterpret_cast<Text>(kAlertDefaultOKText) ? standard : read(text));
}

// Answers the alert with the next queued button, or its default one, and records it.
DialogItemIndex Show(mac::testing::AlertRecord alert) {
    if (!Answers().empty()) {
        // The queued number is taken as it stands and not matched against the buttons the alert
        // has.
        alert.answer = Answers().front();
        Answers().pop_front();
    } else {
        // A default button of 0 means none was set, and the OK button answers instead.
        alert.answer = alert.defaultButton ? alert.defaultButton : DialogItemIndex(kAlertStdAlertOKButton);
    }
    // Stored only after the answer is filled in, since the list keeps a copy.
    Shown().push_back(alert);
    return alert.answer;
}

// Works for both parameter records because their fields share names; Text must be the type of
// their text fields, or AddButton fails to compile.
template <class Param, class Text>
mac::testing::AlertRecord Record(AlertType type, std::string error, std::string explanation, const Param& param,
                                 std::string (*read)(Text)) {
    mac::testing::AlertRecord alert;
    alert.type = type;
    alert.error = std::move(error);
    alert.explanation = std::move(explanation);
    // A null default text still means an OK button, whereas AddButton skips null texts.
    if (!param.defaultText) alert.buttons.push_back("OK");
    AddButton(alert.buttons, param.defaultText, "OK", read);
    AddButton(alert.buttons, param.cancelText, "Cancel", read);
    // With no cancel text this one becomes the second entry, so a place in the list is not a
    // button number.
    AddButton(alert.buttons, param.otherText, "Don't Save", read);
    alert.defaultButton = param.defaultButton;
    alert.cancelButton = param.cancelButton;
    alert.movable = param.movable;
    alert.helpButton = param.helpButton;
    return alert;
}

}  // namespace

struct OpaqueDialogPtr {
    mac::testing::AlertRecord alert;
    WindowRef window = nullptr;  // hidden until the alert runs
};

extern "C" {

OSErr StandardAlert(AlertType inAlertType, ConstStr255Param inError, ConstStr255Param inExplanation,
                    const AlertStdAlertParamRec* inAlertParam, SInt16* outItemHit) {
    AlertStdAlertParamRec okOnly{false, false, nullptr, nullptr, nullptr, nullptr, kAlertStdAlertOKButton, 0, 0};
    DialogItemIndex answer = Show(Record(inAlertType, FromPascal(inError), FromPascal(inExplanation),
                                         inAlertParam ? *inAlertParam : okOnly, FromPascal));
    if (outItemHit) *outItemHit = answer;
    return noErr;
}

OSStatus GetStandardAlertDefaultParams(AlertStdCFStringAlertParamRec* param, UInt32 version) {
    if (!param || version != kStdCFStringAlertVersionOne) return paramErr;
    *param = AlertStdCFStringAlertParamRec{version, true, false, reinterpret_cast<CFStringRef>(kAlertDefaultOKText),
                                           nullptr, nullptr, kAlertStdAlertOKButton, 0, kWindowDefaultPosition, 0};
    return noErr;
}

OSStatus CreateStandardAlert(AlertType alertType, CFStringRef error, CFStringRef explanation,
                             const AlertStdCFStringAlertParamRec* param, DialogRef* outAlert) {
    if (!outAlert) return paramErr;
    // Used when the caller passes no parameters, which gives a movable alert with just an OK
    // button.
    AlertStdCFStringAlertParamRec defaults;
    GetStandardAlertDefaultParams(&defaults, kStdCFStringAlertVersionOne);
    auto* alert = new OpaqueDialogPtr{Record(alertType, FromCF(error), FromCF(explanation), param ? *param : defaults, FromCF)};
    // In the order top, left, bottom, right: 120 high and 420 wide.
    Rect bounds{100, 100, 220, 520};
    CreateNewWindow((param ? param->movable : defaults.movable) ? kMovableAlertWindowClass : kAlertWindowClass,
                    kWindowNoAttributes, &bounds, &alert->window);
    *outAlert = alert;
    return noErr;
}

OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP filterProc, DialogItemIndex* outItemHit) {
    if (!inAlert) return paramErr;
    if (inAlert->window) {
        CFStringRef title = nullptr;
        // The title can change until now, so it is read here, before the window is disposed of;
        // the copied string is ours to release.
        if (CopyWindowTitleAsCFString(inAlert->window, &title) == noErr && title) {
            inAlert->alert.title = FromCF(title);
            CFRelease(title);
        }
        DisposeWindow(inAlert->window);
    }
    // Show takes its own copy of the record, so the alert can be deleted next. The caller's
    // DialogRef is invalid from then on.
    DialogItemIndex answer = Show(inAlert->alert);
    delete inAlert;
    if (outItemHit) *outItemHit = answer;
    return noErr;
}

WindowRef GetDialogWindow(DialogRef dialog) { return dialog ? dialog->window : nullptr; }

}  // extern "C"

namespace mac::testing {

// Hands out the live list: a reference to one of its entries may go stale when another alert is
// shown or ResetAlerts runs.
const std::vector<AlertRecord>& ShownAlerts() { return Shown(); }
void QueueAlertAnswer(DialogItemIndex button) { Answers().push_back(button); }
void ResetAlerts() {
    Shown().clear();
    Answers().clear();
}

}  // namespace mac::testing
