// The Win32 test host's scenario reader on arguments a writer gets wrong: each is refused at its
// line with the reason, before it reaches the host. No plug-in is needed: its entry does nothing.
#include "winhost/Scenario.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

void NoPlugin(void*) {}

// Each script stops at its last line, so the expected line number also shows that the lines before
// it were accepted. The cases cover words that are no number, a number with a tail (1x) and
// numbers out of range (2 with one layout, -5 for a pause).
TEST(Scenario, ArgumentsThatAreNoNumbersStopTheirLine)
{
    const std::string shop = "open Shop.fp5\nlayout Shop.fp5 Main\n";
    struct Case {
        std::string script;
        int line;
        // The whole message, range included: a change to the reader's wording or limits must be
        // made here too.
        const char* error;
    } cases[] = {
        {shop + "window Shop.fp5 Shop Main\n", 3,
         "the window's layout is a number from 0 to 1 (its place among the layouts of Shop.fp5, 0 for none), "
         "not Main"},
        {shop + "window Shop.fp5 Shop 2\n", 3,
         "the window's layout is a number from 0 to 1 (its place among the layouts of Shop.fp5, 0 for none), not 2"},
        {shop + "window Shop.fp5 Shop 1x\n", 3,
         "the window's layout is a number from 0 to 1 (its place among the layouts of Shop.fp5, 0 for none), not 1x"},
        {"oldcall Zelo_BuildMenu \"FM_MENUBAR() {}|Main\"\n", 1,
         "oldcall's function is a number from 0 to 32767 (its place in the plug-in's list of functions, from 0), "
         "not Zelo_BuildMenu"},
        {"idle many\n", 1, "the count of idle calls is a number from 0 to 100000, not many"},
        {"pause -5\n", 1, "the pause in milliseconds is a number from 0 to 600000, not -5"},
        {"list windows A B\n", 1, "the list's command is a number from 0 to 2147483647, not windows"},
        {shop + "window Shop.fp5 Shop 1\nrightclick Shop left 60\n", 4,
         "the click's x is a number from -32768 to 32767, not left"},
    };
    winhost::Options options;
    options.entry = NoPlugin;
    for (const Case& c : cases) {
        // A new host for each case, so that no file or window of an earlier script is there for
        // the next.
        winhost::Host host("", options);
        std::istringstream in(c.script);
        const winhost::ScenarioResult result = winhost::RunScenario(host, in);
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_EQ(c.line, result.line) << c.script;
        EXPECT_EQ(c.error, result.error) << c.script;
    }
}

TEST(Scenario, AWindowTakesItsLayoutByNumber)
{
    winhost::Options options;
    options.entry = NoPlugin;
    winhost::Host host("", options);
    // With two layouts the range is 0 to 2, so 2 is the highest number accepted. The other windows
    // give 0 for none, or leave the number out; idle and pause take their lowest value, 0.
    std::istringstream in("open Shop.fp5\nlayout Shop.fp5 Main\nlayout Shop.fp5 List\nwindow Shop.fp5 Shop 2\n"
                          "window Shop.fp5 Other 0 maximized\nwindow Shop.fp5 Third\nidle 0\npause 0\n");
    const winhost::ScenarioResult result = winhost::RunScenario(host, in);
    EXPECT_TRUE(result.ok) << result.line << ": " << result.error;
}

}  // namespace
