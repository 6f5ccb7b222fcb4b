/*
 * Answers modal alerts from a queue of prepared answers first, and through the installed presenter
 * once that queue is empty. Every alert is recorded before it is answered, whichever way the
 * answer comes. The functions share one static state, so queued answers are used up in order by
 * whoever raises the next alert.
 */
#include "pp/UModalAlerts.h"

#include <algorithm>
#include <deque>

namespace UModalAlerts {
namespace {

struct State {
    Presenter presenter;
    std::deque<int> answers;
    std::vector<SAlert> shown;
};

State& TheState()
{
    static State state;
    return state;
}

}  // namespace

void SetPresenter(Presenter presenter)
{
    TheState().presenter = std::move(presenter);
}

int Alert(const SAlert& alert)
{
    State& state = TheState();
    state.shown.push_back(alert);
    if (!state.answers.empty()) {
        const int answer = state.answers.front();
        state.answers.pop_front();
        // The queue does not know which alert will come, so kPressReturn is turned into a button
        // number only here.
        return answer == kPressReturn ? alert.defaultButton : answer;
    }
    return state.presenter ? state.presenter(alert) : 1;
}

int CancelButtonOf(const SAlert& alert)
{
    const int count = int(alert.buttons.size());
    // Buttons count from 1. With two buttons, 2 is kept and 3 gives 0, meaning no cancel button;
    // with none, 1 still passes.
    if (alert.cancelButton != kCancelTitled)
        return alert.cancelButton >= 1 && alert.cancelButton <= std::max(count, 1) ? alert.cancelButton : 0;
    const auto cancel = std::find(alert.buttons.begin(), alert.buttons.end(), "Cancel");
    if (cancel != alert.buttons.end())
        return int(cancel - alert.buttons.begin()) + 1;
    return count <= 1 ? 1 : 0;  // an alert without buttons is shown with OK
}

void StopAlert(const std::string& text)
{
    Alert(SAlert{AlertKind::kStop, text, {"OK"}, "", 1});
}

void QueueAnswer(int button)
{
    TheState().answers.push_back(button);
}

const std::vector<SAlert>& AlertsShown()
{
    return TheState().shown;
}

void ClearAlertsShown()
{
    TheState().shown.clear();
    TheState().answers.clear();
}

}  // namespace UModalAlerts
