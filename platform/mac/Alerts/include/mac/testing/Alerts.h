// Test side of the standard alert: every alert shown is recorded, and each answers the next
// button a test queued, or its default button when none is queued.
#pragma once

#include <mac/Alerts.h>

#include <string>
#include <vector>

namespace mac::testing {

struct AlertRecord {
    AlertType type = kAlertPlainAlert;
    std::string title;        // of the alert's window, when the caller gave one
    std::string error;        // the texts as their bytes
    std::string explanation;
    std::vector<std::string> buttons;  // texts of buttons 1, 2 and 3 that exist, in order
    SInt16 defaultButton = 0;
    SInt16 cancelButton = 0;
    bool movable = false;
    bool helpButton = false;
    DialogItemIndex answer = 0;  // what the alert answered
};

const std::vector<AlertRecord>& ShownAlerts();
void QueueAlertAnswer(DialogItemIndex button);
void ResetAlerts();

}  // namespace mac::testing
