// The Win32 test host driven by scenario scripts: the example solution and malformed scripts.
#include "winhost/Scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace {

using winhost::Host;

std::string LogOf(const Host& host)
{
    std::string out;
    for (const std::string& line : host.Log())
        out += line + "\n";
    return out;
}

TEST(Scenario, TheSalesExampleInstallsAndGivesBackTheBar)
{
    Host host("Trellium.fmx");
    std::ifstream in(EXAMPLES "/Sales.scenario", std::ios::binary);
    ASSERT_TRUE(in);
    const winhost::ScenarioResult result = winhost::RunScenario(host, in);
    host.Shutdown();
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error << "\n" << LogOf(host);
    const std::string log = LogOf(host);
    for (const char* expected : {
             "init answered 17\n",
             "WM_MDISETMENU Custom\n",
             "answer 000 (OK)\n",
             "mode 2\n",
             "WM_MDISETMENU restore File\n",
             "command 103 New Record\tCtrl+N\n",
             "command 128 Sales - 2\n",
             "FM_MENUSCRIPTITEM ( \"Print\", \"Report\" )",
         })
        EXPECT_NE(std::string::npos, log.find(expected)) << expected << "\n" << log;
}

// The whole mission as a user drives it: keys and clicks choose custom items that run a host
// command and a script; once the host has quit, its windows have their own procedures and take
// messages with the DLL freed.
TEST(Scenario, TheMissionRunsByKeysAndClicksAndLeavesNothingBehind)
{
    auto host = std::make_unique<Host>("Trellium.fmx");
    std::ifstream in(EXAMPLES "/Mission.scenario", std::ios::binary);
    ASSERT_TRUE(in);
    const winhost::ScenarioResult result = winhost::RunScenario(*host, in);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error << "\n" << LogOf(*host);
    const std::string log = LogOf(*host);
    size_t at = 0;
    for (const char* expected : {
             "WM_MDISETMENU Sales\n",
             "bar: Sales\nbar:   Add  Ctrl+R\nbar:   Print\n",  // as the frame shows it
             "the user presses Ctrl+R\n",
             "command 103 New Record\tCtrl+N\n",
             "chooses the first item\n",
             "run Sales.fp5/Report",
             "answer context\n",  // the chosen item's user string
             "answer Report\n",   // the last script
             "outside the hot zone\n",
             "document right click\n",
             "clicks Sales > Print in the bar\n",
             "run Sales.fp5/Report",
             "answer bar\n",
             "FM_MENUSCRIPTITEM ( \"Print\", \"Report\", String:\"bar\" )",
         }) {
        const size_t found = log.find(expected, at);
        ASSERT_NE(std::string::npos, found) << expected << "\n" << log;
        at = found;
    }
    EXPECT_EQ(std::string::npos, log.find("document key 82")) << "the shortcut reached no window";

    HWND frame = host->Frame();
    const LONG_PTR frameProc = GetClassLongPtrA(frame, GCLP_WNDPROC);
    host.reset();  // the host quits: the DLL is freed
    EXPECT_EQ(frameProc, GetWindowLongPtrA(frame, GWLP_WNDPROC));
    SendMessageA(frame, WM_HELP, 0, 0);
    SendMessageA(frame, WM_TIMER, 1, 0);
}

// An item of a submenu is chosen by the titles down to it.
TEST(Scenario, ChooseReachesAnItemOfASubmenu)
{
    Host host("Trellium.fmx");
    std::istringstream in(
        "open Sales.fp5\nlayout Sales.fp5 Entry\nscript Sales.fp5 Report\nwindow Sales.fp5 Sales 1\ninit\nidle\n"
        "oldcall 1 \"FM_MENUBAR() { FM_MENU(\\\"Sales\\\") { FM_MENU(\\\"More\\\") { "
        "FM_MENUSCRIPTITEM(\\\"Print\\\", \\\"Report\\\") } } }|Main|||Sales\"\n"
        "choose Sales More Print\nidle\n");
    const winhost::ScenarioResult result = winhost::RunScenario(host, in);
    host.Shutdown();
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error << "\n" << LogOf(host);
    EXPECT_NE(std::string::npos, LogOf(host).find("run Sales.fp5/Report")) << LogOf(host);
}

// The plug-in's item ids (33000 on) lie above the host's list entries: one that reaches the
// host's frame is no command of the host's.
TEST(Scenario, ThePluginsItemIdsAreNoHostCommands)
{
    Host host("Trellium.fmx");
    for (UINT id : {33000u, 33001u, 40000u})
        SendMessageA(host.Frame(), WM_COMMAND, id, 0);
    SendMessageA(host.Frame(), WM_COMMAND, Host::CommandItemID(103), 0);
    host.Shutdown();
    const std::string log = LogOf(host);
    EXPECT_NE(std::string::npos, log.find("command 103 ")) << log;
    EXPECT_EQ(log.find("command "), log.rfind("command ")) << log;
}

TEST(Scenario, MalformedScriptsStopWhereTheyFail)
{
    struct Case {
        const char* script;
        int line;
        const char* error;
    } cases[] = {
        {"init\nfly away\n", 2, "unknown command fly"},
        {"open A.fp5\nlayout B.fp5 Entry\n", 2, "no database B.fp5"},
        {"log \"open\n", 1, "unterminated quote"},
        {"open A.fp5\nmode A.fp5 sideways\n", 2, "unknown mode sideways"},
        {"open\n", 1, "open needs 1 arguments"},
        {"choose Nowhere Nothing\n", 1, "no item Nowhere > Nothing"},
        {"choose File Nowhere Nothing\n", 1, "no item File > Nowhere > Nothing"},
        {"click Nowhere Nothing\n", 1, "no menu Nowhere"},
        {"click Edit Nothing\n", 1, "no item Edit > Nothing"},  // the menu opens and closes unchosen
    };
    for (const Case& c : cases) {
        Host host("Trellium.fmx");
        std::istringstream in(c.script);
        const winhost::ScenarioResult result = winhost::RunScenario(host, in);
        host.Shutdown();  // as a host does before it quits
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_EQ(c.line, result.line) << c.script;
        EXPECT_EQ(c.error, result.error) << c.script;
    }
}

}  // namespace
