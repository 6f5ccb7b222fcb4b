/*
 * Finds the file to open or save, either from a queue of prepared choices or from the presenter
 * for that kind of request. Both kinds draw on the same queue in one static state, so choices must
 * be queued in the order the questions will come. Only files to open are then checked against the
 * request.
 */
#include "pp/UNavServices.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace UNavServices {
namespace {

struct State {
    OpenPresenter open;
    SavePresenter save;
    std::deque<std::optional<std::filesystem::path>> choices;
};

State& TheState()
{
    static State state;
    return state;
}

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

template <class Presenter, class Request>
std::optional<std::filesystem::path> Ask(const Presenter& presenter, const Request& request)
{
    State& state = TheState();
    // A queued nullopt counts as an answer too: it is returned as no file, and the presenter is
    // not called.
    if (!state.choices.empty()) {
        auto choice = state.choices.front();
        state.choices.pop_front();
        return choice;
    }
    return presenter ? presenter(request) : std::nullopt;
}

}  // namespace

void SetPresenters(OpenPresenter open, SavePresenter save)
{
    TheState().open = std::move(open);
    TheState().save = std::move(save);
}

bool Offers(const SOpenRequest& request, const std::filesystem::path& file)
{
    if (!request.extensions.empty()) {
        // The extension keeps its dot, so "a.TRMB" matches a listed ".trmb" but not "trmb".
        const std::string extension = Lower(file.extension().string());
        const bool listed = std::any_of(request.extensions.begin(), request.extensions.end(),
                                        [&](const std::string& e) { return Lower(e) == extension; });
        if (!listed)
            return false;
    }
    return !request.filter || request.filter(file);
}

std::optional<std::filesystem::path> AskChooseOneFile(const SOpenRequest& request)
{
    auto file = Ask(TheState().open, request);
    // Queued choices pass this check as well; a refused file looks to the caller just like no
    // choice.
    if (file && !Offers(request, *file))
        return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> AskSaveFile(const SSaveRequest& request)
{
    return Ask(TheState().save, request);
}

void QueueChoice(std::optional<std::filesystem::path> file)
{
    TheState().choices.push_back(std::move(file));
}

}  // namespace UNavServices
