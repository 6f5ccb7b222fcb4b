#include "pp/UModalAlerts.h"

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
        return answer == kPressReturn ? alert.defaultButton : answer;
    }
    return state.presenter ? state.presenter(alert) : 1;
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
