/*
 * Passes scrap text to the backend's functions where they are set, and otherwise keeps it in a
 * static string that is empty until the first SetText.
 */
#include "pp/UScrap.h"

namespace UScrap {
namespace {

struct State {
    Backend backend;
    std::optional<std::string> text;
};

State& TheState()
{
    static State state;
    return state;
}

}  // namespace

void SetBackend(Backend backend)
{
    TheState().backend = std::move(backend);
}

bool SetText(const std::string& text)
{
    // Set and get are tested separately, so a backend needs both for GetText to read what SetText
    // wrote.
    if (TheState().backend.set)
        return TheState().backend.set(text);
    TheState().text = text;
    return true;
}

std::optional<std::string> GetText()
{
    return TheState().backend.get ? TheState().backend.get() : TheState().text;
}

}  // namespace UScrap
