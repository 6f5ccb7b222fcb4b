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

std::string FromPascal(ConstStr255Param text) { return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : ""; }

std::string ButtonText(ConstStringPtr text, const char* standard) {
    return text == reinterpret_cast<ConstStringPtr>(-1) ? standard : FromPascal(text);
}

}  // namespace

extern "C" OSErr StandardAlert(AlertType inAlertType, ConstStr255Param inError, ConstStr255Param inExplanation,
                               const AlertStdAlertParamRec* inAlertParam, SInt16* outItemHit) {
    mac::testing::AlertRecord alert;
    alert.type = inAlertType;
    alert.error = FromPascal(inError);
    alert.explanation = FromPascal(inExplanation);
    if (inAlertParam) {
        alert.buttons.push_back(inAlertParam->defaultText ? ButtonText(inAlertParam->defaultText, "OK") : "OK");
        if (inAlertParam->cancelText) alert.buttons.push_back(ButtonText(inAlertParam->cancelText, "Cancel"));
        if (inAlertParam->otherText) alert.buttons.push_back(ButtonText(inAlertParam->otherText, "Don't Save"));
        alert.defaultButton = inAlertParam->defaultButton;
        alert.cancelButton = inAlertParam->cancelButton;
        alert.movable = inAlertParam->movable;
        alert.helpButton = inAlertParam->helpButton;
    } else {
        alert.buttons.push_back("OK");
        alert.defaultButton = kAlertStdAlertOKButton;
    }
    if (!Answers().empty()) {
        alert.answer = Answers().front();
        Answers().pop_front();
    } else {
        alert.answer = alert.defaultButton ? alert.defaultButton : DialogItemIndex(kAlertStdAlertOKButton);
    }
    if (outItemHit) *outItemHit = alert.answer;
    Shown().push_back(alert);
    return noErr;
}

namespace mac::testing {

const std::vector<AlertRecord>& ShownAlerts() { return Shown(); }
void QueueAlertAnswer(DialogItemIndex button) { Answers().push_back(button); }
void ResetAlerts() {
    Shown().clear();
    Answers().clear();
}

}  // namespace mac::testing
