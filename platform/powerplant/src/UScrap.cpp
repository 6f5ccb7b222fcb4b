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

void SetText(const std::string& text)
{
    if (TheState().backend.set)
        TheState().backend.set(text);
    else
        TheState().text = text;
}

std::optional<std::string> GetText()
{
    return TheState().backend.get ? TheState().backend.get() : TheState().text;
}

}  // namespace UScrap
