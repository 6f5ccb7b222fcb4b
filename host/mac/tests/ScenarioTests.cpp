/*
 * Runs short scenario texts against a simulated Mac host and checks what comes back: the result's
 * line and error when a text stops, or the host's log when it runs through. The fixture holds one
 * host, Run feeds it a text, and ExpectStopsAt builds a new host first so that no case inherits
 * databases or windows from the one before. Log lines are read by topic, so a test can compare one
 * kind of effect in order and leave the others out. The last test stands outside the fixture
 * because it needs a different plug-in bundle.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/Scenario.h"
#include "host/SimulatedHost.h"
#include "mac/Alerts.h"
#include "mac/MacWindows.h"
#include "mac/testing/Alerts.h"

namespace {

// Copies the stream buffer as it is, line ends included. A file that cannot be opened yields an
// empty string rather than an error, so a wrong path shows up as a failed comparison or an empty
// scenario.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ScenarioTest : public ::testing::Test {
protected:
    // The test framework calls this before each test, and tests call it again themselves whenever
    // they need a host without the effects of an earlier text.
    void SetUp() override
    {
        sim_.reset();  // one host at a time: the old one takes its bar along
        sim_ = std::make_unique<host::SimulatedHost>(*host::FindProfile(56, 2), PROFILE_ROOT);
    }
    // Works on the host as it stands, so two calls in a row continue in the same databases and
    // windows; ClosingAModalWindowActivatesTheFrontWindowAgain depends on that.
    host::ScenarioResult Run(const std::string& text)
    {
        std::istringstream in(text);
        return host::RunScenario(*sim_, in, PROBE_BUNDLE);
    }
    // Runs the text in a new host: it must stop at `line` with `error`.
    void ExpectStopsAt(const std::string& text, int line, const std::string& error)
    {
        SetUp();
        host::ScenarioResult r = Run(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.line, line) << text;
        EXPECT_EQ(r.error, error) << text;
    }
    std::unique_ptr<host::SimulatedHost> sim_;
};

// The whole log is compared with the golden file, so a change in the wording or order of a line in
// any topic fails here. The result is asserted first, because a scenario that stopped early is
// better explained by its line and error than by two differing logs.
TEST_F(ScenarioTest, TheProbeScenarioLogsEveryEffect)
{
    std::istringstream in(ReadFile(EXAMPLES "/Probe.scenario"));
    host::ScenarioResult result = host::RunScenario(*sim_, in, PROBE_BUNDLE);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.error;
    EXPECT_EQ(sim_->Host().Log().Text(), ReadFile(GOLDEN "/Probe.log"));
}

TEST_F(ScenarioTest, MalformedLinesStopTheScenarioWithTheirLine)
{
    // Lines count from 1 and the line expected is the one that fails, not the last one read well:
    // in the case with "mode W sideways" three good commands come first, so it is 4. Several
    // numbers sit just past a limit (string 256, error 65536, count 100001), and "1x" checks that
    // digits followed by other characters are refused as a whole.
    struct Case {
        const char* text;
        int line;
        const char* error;
    } cases[] = {
        {"bogus", 1, "unknown command: bogus"},
        {"open A.fmp12\nwindow Nope.fmp12 W", 2, "no database Nope.fmp12"},
        {"  log \"stray\"", 1, "a step outside a script"},
        {"log \"open", 1, "unterminated quote"},
        {"open A.fmp12\nlayout A.fmp12 L\nwindow A.fmp12 W\nmode W sideways", 4, "unknown mode sideways"},
        // A window shows a layout: without one the plug-in would find no bar for it.
        {"open A.fmp12\nwindow A.fmp12 W", 2,
         "A.fmp12 has no layout for the window to show (add one first: layout A.fmp12 <name>)"},
        {"plugin \"\"", 1, "no plug-in bundle named"},
        {"idle many", 1, "bad count many"},
        {"idle 100001", 1, "bad count 100001"},
        {"string 256", 1, "bad string id 256"},
        {"string 1 4294967295", 1, "bad capacity 4294967295"},
        {"string 1x", 1, "bad string id 1x"},
        {"inject S 65536", 1, "bad error 65536"},
        {"oldcall 99999999999 x", 1, "bad function index 99999999999"},
        {"plugin /no/such/X.fmplugin", 1, "no plug-in bundle at /no/such/X.fmplugin"},
        {"resume", 1, "no paused script"},
        {"open A.fmp12\nrun A.fmp12 Missing", 2, "no script Missing"},
        {"open A.fmp12\ncalctext A.fmp12 Missing /dev/null", 2, "no script Missing"},
        {"open A.fmp12\nscript A.fmp12 S\ncalctext A.fmp12 S /no/such/file", 3, "cannot read /no/such/file"},
        {"serve 0", 1, "bad seconds 0"},
    };
    for (const auto& c : cases)
        ExpectStopsAt(c.text, c.line, c.error);
}

TEST_F(ScenarioTest, UserActionsOnTheHostsOwnBarAndWindows)
{
    host::ScenarioResult r = Run("open A.fmp12\nlayout A.fmp12 List\nlayout A.fmp12 Detail\nwindow A.fmp12 W List\n"
                                 "choose File Open...\nkey Q cmd\nkey H cmd option\nclick W 10 20 right\n"
                                 "click W 10 20 control\nclick W 10 20\ngoto W Detail\nhostbar insert Edit\n"
                                 "hostbar rebuild\n");
    ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
    // Pairs with the user topic below: Cmd-Q gives "quit", Cmd-Option-H gives "command 'hido'",
    // and the right click and the control click each give a context menu line. The plain click
    // adds nothing here and is seen under "user" only.
    EXPECT_EQ(sim_->Host().Log().Topic("host"),
              (std::vector<std::string>{"profile 56-2 version 52 \"Pro 12.0v2\"", "command FM_OPEN", "quit",
                                        "command 'hido'", "showed its context menu", "showed its context menu"}));
    EXPECT_EQ(sim_->Host().Log().Topic("user"),
              (std::vector<std::string>{"choose File > Open...", "key Q cmd", "key H cmd option",
                                        "right-click \"W\" at 10,20", "control-click \"W\" at 10,20",
                                        "click \"W\" at 10,20"}));
    auto bar = sim_->Host().Log().Topic("menubar");
    // Compares just the last two lines, those of the two hostbar commands; lines logged earlier
    // under this topic do not matter to the test.
    EXPECT_EQ(std::vector<std::string>(bar.end() - 2, bar.end()),
              (std::vector<std::string>{"the host inserted its menu Edit at 3", "the host rebuilt its bar of 10 menus"}));
    EXPECT_EQ(sim_->Host().Log().Topic("window").back(), "layout \"W\" Detail");
}

// The alert goes through the toolbox calls directly, without a scenario. The title given to the
// dialog's window appears as the first quoted text of the log line, and with no parameters passed
// the alert has the single button OK.
TEST_F(ScenarioTest, AlertsShownAreLoggedAfterTheEventLoop)
{
    DialogRef alert = nullptr;
    CreateStandardAlert(kAlertStopAlert, CFSTR("Missing"), nullptr, nullptr, &alert);
    SetWindowTitleWithCFString(GetDialogWindow(alert), CFSTR("Solution"));
    RunStandardAlert(alert, nullptr, nullptr);
    sim_->RunEventLoop();
    EXPECT_EQ(sim_->Host().Log().Topic("alert"), std::vector<std::string>{"stop \"Solution\" \"Missing\" [OK]"});
}

TEST_F(ScenarioTest, MalformedUserActionsStopTheScenario)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"choose File Open... More", "Open... opens no menu"},
        {"key F13", "unknown key F13"},
        {"key q hyper", "unknown modifier hyper"},
        {"click W x 1", "bad point x 1"},
        {"click W 1 1 middle", "unknown click middle"},
        {"click Nope 1 1", "no window Nope"},
        {"goto W Nope", "no layout Nope"},
        {"hostbar insert Nope", "the host has no menu Nope"},
    };
    for (const auto& c : cases)
        ExpectStopsAt(std::string("open A.fmp12\nlayout A.fmp12 L\nwindow A.fmp12 W\n") + c.text, 4, c.error);
}

// A title the bar or a menu lacks is told with what the person sees there instead.
TEST_F(ScenarioTest, ATitleNotFoundIsToldWithTheTitlesThere)
{
    host::ScenarioResult r = Run("choose Orders New");
    // rfind with position 0 can match at the start only, which makes this a test of the message's
    // beginning. The rest of the list of titles is left open.
    EXPECT_EQ(r.error.rfind("no item Orders in the bar shown (its menus: File, Edit, View, ", 0), 0u) << r.error;
    SetUp();
    r = Run("choose Window Nope");
    EXPECT_EQ(r.error.rfind("no item Nope in Window (its items: New Window, ", 0), 0u) << r.error;
}

// The scenario's $PLUGIN is the bundle the host was given; given none, the line says so.
TEST_F(ScenarioTest, PluginWithoutABundleGivenSaysSo)
{
    std::istringstream in("plugin $PLUGIN\n");
    // Calls RunScenario directly because Run would pass the probe bundle.
    host::ScenarioResult r = host::RunScenario(*sim_, in, "");
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.error, "$PLUGIN is the bundle the host was given, and it was given none (--plugin <bundle>)");
}

// A calculation pasted into a script from a file runs as the script's step, in place of the one
// it had; a script without one gets one.
TEST_F(ScenarioTest, ACalculationPastedFromAFileRunsInTheScript)
{
    const std::string file = ::testing::TempDir() + "/pasted.calc";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // scenario reads it. Binary mode keeps the bytes as written.
    std::ofstream(file, std::ios::binary) << "Probe_Echo( \"say \"\"hi\"\"\u00B6\" ; 2 )";
    host::ScenarioResult r = Run("plugin $PLUGIN\ninit\nopen A.fmp12\nscript A.fmp12 S\n  log before\n"
                                 "  calc \"Probe_Add( 1 ; 2 )\"\nscript A.fmp12 Empty\ncalctext A.fmp12 S " + file +
                                 "\ncalctext A.fmp12 Empty " + file + "\nrun A.fmp12 S\nrun A.fmp12 Empty\n");
    ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
    const std::string calc = "Probe_Echo( \"say \"\"hi\"\"\u00B6\" ; 2 )";
    // The size is in bytes, not characters: the pilcrow takes two in UTF-8, so the 31 characters
    // make 32 bytes.
    EXPECT_EQ(sim_->Host().Log().Topic("script").front(), "S: calculation of " + std::to_string(calc.size()) + " bytes");
    // Script S keeps its log step, and the pasted calculation replaces Probe_Add( 1 ; 2 ), which
    // therefore leaves no line. In the results the doubled quotes have become single ones and the
    // pilcrow a carriage return.
    EXPECT_EQ(sim_->Host().Log().Topic("step"),
              (std::vector<std::string>{"S: before", "S: " + calc + " = \"say \"hi\"\r|2\"",
                                        "Empty: " + calc + " = \"say \"hi\"\r|2\""}));
    std::remove(file.c_str());
}

// A calculation the host cannot read is a mistake of the scenario: it stops at the line that
// gives it, with where and why. A calculation it reads but whose call fails is the host's answer,
// logged, and the scenario goes on.
TEST_F(ScenarioTest, ACalculationTheHostCannotReadStopsItsLine)
{
    const std::string file = ::testing::TempDir() + "/unreadable.calc";
    std::ofstream(file, std::ios::binary) << "F( 1 ) G";
    // Characters count from 1: in "F( 1 ) G" the closing parenthesis is the sixth and G the
    // eighth.
    const std::string why = "error 1201: cannot read it at character 8 [G]: expected the end of the calculation";
    struct Case {
        std::string text;
        int line;
        std::string error;
    } cases[] = {
        {"eval \"F( 1 ) G\"", 1, why},
        {"open A.fmp12\nscript A.fmp12 S\n  log before\n  calc \"F( 1 ) G\"", 4, why},
        {"open A.fmp12\nscript A.fmp12 S\ncalctext A.fmp12 S " + file, 3, file + ": " + why},
    };
    // None of these texts runs its script, so the error must come from reading the calculation
    // when the line gives it. The pasted one also names its file in front of the reason.
    for (const auto& c : cases)
        ExpectStopsAt(c.text, c.line, c.error);
    // Removed only after the loop, since the last case reads it.
    std::remove(file.c_str());

    SetUp();
    // No plug-in is loaded in this new host, so the function is unknown; the text itself is
    // readable, and error 1202 is logged as the answer while the scenario ends well.
    host::ScenarioResult r = Run("eval \"Zelo_Nothing( 1 )\"\nlog after");
    ASSERT_TRUE(r.ok) << r.line << ": " << r.error;
    EXPECT_EQ(sim_->Host().Log().Topic("eval"), std::vector<std::string>{"Zelo_Nothing( 1 ) = error 1202"});
}

TEST_F(ScenarioTest, ModalWindowsAndToolbarsAreLogged)
{
    ASSERT_TRUE(Run("open A.fmp12\nlayout A.fmp12 L\nwindow A.fmp12 W L find\ntoolbars W off on\nmodal open\nmodal close\n"
                    "close W")
                    .ok);
    auto lines = sim_->Host().Log().Topic("window");
    // Opening a window logs two lines, open and select. "off on" sets the status area first and
    // the formatting bar second.
    std::vector<std::string> expected = {"open \"W\" of A.fmp12", "select \"W\"",
                                         "toolbars \"W\" status hidden formatting shown", "modal open", "modal close",
                                         "close \"W\""};
    EXPECT_EQ(lines, expected);
}

// As a real host does, the front document window is active again once a modal window closes.
TEST_F(ScenarioTest, ClosingAModalWindowActivatesTheFrontWindowAgain)
{
    // Front is opened last and so lies in front. The text ends while the modal window is still
    // open, so that the state in between can be checked before a second Run closes it.
    ASSERT_TRUE(Run("open A.fmp12\nlayout A.fmp12 L\nwindow A.fmp12 Back\nwindow A.fmp12 Front\nmodal open\n").ok);
    WindowRef front = sim_->Objects().FindWindow("Front")->window;
    WindowRef back = sim_->Objects().FindWindow("Back")->window;
    EXPECT_FALSE(IsWindowHilited(front));
    ASSERT_TRUE(Run("modal close\n").ok);
    EXPECT_TRUE(IsWindowHilited(front));
    // Guards against activating every document window instead of the front one.
    EXPECT_FALSE(IsWindowHilited(back));
}

}  // namespace

namespace {

TEST(ScenarioWithoutShim, APluginWithoutLibappshimStillLoadsAndRuns)
{
    host::SimulatedHost sim(*host::FindProfile(56, 2), PROFILE_ROOT);
    // Two layers of quoting: the C++ literal turns each \\\" into \", which the scenario reads as
    // a quote inside its quoted argument. The log then shows the call with plain quotes.
    std::istringstream in("plugin $PLUGIN\ninit\neval \"Probe_Shim( \\\"ResetSpecificApplMenuItems\\\" )\"\nshutdown\n");
    host::ScenarioResult result = host::RunScenario(sim, in, PROBE_NOSHIM_BUNDLE);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(sim.Host().Log().Topic("eval").back(), "Probe_Shim( \"ResetSpecificApplMenuItems\" ) = \"0\"");
    // The "0" answered above and this empty topic belong together: the call was refused without
    // reaching the host.
    EXPECT_TRUE(sim.Host().Log().Topic("appshim").empty());
}

}  // namespace
