// The Win32 test host driven by scenario scripts: the example solution and malformed scripts.
#include "winhost/Scenario.h"

#include <gtest/gtest.h>

#include <fstream>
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
