/*
 * Carries out the AppKit commands of the simulated host, given as a list of words.
 * RunAppKitCommand passes the words to the menu or the scroll command, which check their arguments
 * and then work through the host's HostAppKit. An empty answer means success; other answers are
 * messages for the user.
 */
#include "host/AppKitActions.h"

#include <charconv>
#include <sstream>

namespace host {
namespace {

// The whole text must be a number: "12x" is refused although out already holds 12, and so is an
// empty text.
template <typename Number>
bool Parse(const std::string& text, Number& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

std::string ApplicationMenu(SimulatedHost& sim, const std::vector<std::string>& w)
{
    HostAppKit* appKit = sim.AppKit();
    if (!appKit || !appKit->ApplicationMenu())
        return "the host has no AppKit application menu";
    if (w.size() == 1) {
        std::istringstream lines(appKit->DumpApplicationMenu());
        for (std::string line; std::getline(lines, line);)
            sim.Host().Log().Add("appmenu", line);
        return "";
    }
    long index = 0;
    if (!Parse(w[1], index))
        return "bad item index " + w[1];
    // The event loop runs afterwards whether or not an item was chosen.
    appKit->ChooseApplicationMenuItem(index);
    sim.RunEventLoop();
    return "";
}

std::string Scroll(SimulatedHost& sim, const std::vector<std::string>& w)
{
    HostWindow* window = sim.Objects().FindWindow(w[1]);
    if (!window)
        return "no window " + w[1];
    if (!sim.AppKit())
        return "the host has no AppKit windows";
    int h = 0, v = 0;
    if (!Parse(w[2], h) || !Parse(w[3], v))
        return "bad scroll position " + w[2] + " " + w[3];
    sim.AppKit()->Scroll(*window, h, v);
    sim.Host().Log().Add("user", "scroll \"" + w[1] + "\" to " + w[2] + "," + w[3]);
    return "";
}

}  // namespace

std::string RunAppKitCommand(SimulatedHost& sim, const std::vector<std::string>& w)
{
    // Any first word but "appmenu" is taken as a scroll, which reads w[1] to w[3], so the caller
    // must have checked the command and its word count.
    return w[0] == "appmenu" ? ApplicationMenu(sim, w) : Scroll(sim, w);
}

}  // namespace host
