// Alerts: a text and buttons, answered with the number of the button chosen (from 1). The toolkit
// binding presents them; tests queue the answers and read what was shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace UModalAlerts {

enum class AlertKind { kStop, kCaution, kNote };

// The cancel button of an alert that names none: its button titled "Cancel".
constexpr int kCancelTitled = -1;

struct SAlert {
    AlertKind kind = AlertKind::kNote;
    std::string text;
    std::vector<std::string> buttons;  // in order; Return chooses the default one
    std::string explanation;
    int defaultButton = 1;             // from 1
    int cancelButton = kCancelTitled;  // from 1: what Escape and the window's close give; 0 for none
};

// The button Escape and the window's close give (from 1), 0 when none may: the alert's own choice,
// else the button titled "Cancel", else the only button there is.
int CancelButtonOf(const SAlert& alert);

using Presenter = std::function<int(const SAlert& alert)>;
void SetPresenter(Presenter presenter);

// A queued answer, else the presenter's, else 1.
int Alert(const SAlert& alert);
// A stop alert with one OK button.
void StopAlert(const std::string& text);

// For tests: the button to answer, or kPressReturn for the alert's default button.
constexpr int kPressReturn = -1;
void QueueAnswer(int button);
const std::vector<SAlert>& AlertsShown();
void ClearAlertsShown();

}  // namespace UModalAlerts
