// Alternative menus kept across host sessions: each session is a host process of its own, and the
// preferences file is carried from one session's user folder to the next.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/SimulatedHost.h"
#include "mac/testing/Files.h"

namespace {

namespace fs = std::filesystem;

const char kPrefs[] = "/Users/tester/Library/Preferences/com.kestro.trellium/com.kestro.trellium.xml";
const char kAltBar[] = "FM_MENUBAR(){ FM_MENU(\\\"Alt\\\"){ FM_MENUITEM(FM_PASTE) } }";
const char kAltContext[] = "FM_CONTEXTMENU(){ FM_MENUITEM(FM_COPY) }";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One host session at a profile, in a child process: the preferences file starts with `prefsIn`
// (none when empty), `session` runs calculations and answers the failures it found, and the file
// as the session left it is written to `prefsOut`.
class Session {
public:
    Session(const char* profile, const std::string& prefsIn) : profile_(profile), prefsIn_(prefsIn) {}

    // Evaluates a calculation; a result other than `expected` is a failure.
    void Expect(const std::string& calculation, const std::string& expected)
    {
        std::string result;
        sim_->Host().EvaluateText(calculation, result);
        sim_->RunEventLoop();
        if (result != expected)
            failures_ += calculation + " = \"" + result + "\", expected \"" + expected + "\"\n";
    }
    void Idle()
    {
        sim_->Host().Idle();
        sim_->RunEventLoop();
    }

    // Runs the session; answers the failures (empty when none) and the file it left.
    std::string Run(const std::function<void(Session&)>& session, std::string& prefsOut)
    {
        const fs::path report = fs::temp_directory_path() / ("trellium-alt-" + std::to_string(getpid()));
        pid_t child = fork();
        if (child == 0) {
            std::_Exit(Child(session, report) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        std::string failures = ReadAll(report.string() + ".failures");
        prefsOut = ReadAll(report.string() + ".prefs");
        fs::remove(report.string() + ".failures");
        fs::remove(report.string() + ".prefs");
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures += "the session did not end normally\n";
        return failures;
    }

private:
    bool Child(const std::function<void(Session&)>& session, const fs::path& report)
    {
        mac::testing::FilesSandbox sandbox;
        if (!prefsIn_.empty())
            sandbox.WriteFile(kPrefs, prefsIn_);
        fs::path folder = sandbox.HostPath("/Applications/Plug-Ins");
        fs::create_directories(folder);
        fs::copy(TRELLIUM_BUNDLE, folder / "Trellium.fmplugin", fs::copy_options::recursive);
        sim_ = new host::SimulatedHost(*host::FindProfile(std::string(profile_)), PROFILE_ROOT);
        std::string error;
        if (!sim_->LoadPlugin((folder / "Trellium.fmplugin").string(), error))
            failures_ += "load: " + error + "\n";
        host::Database& db = sim_->Host().OpenDatabase("Invoices.fmp12");
        sim_->Objects().OpenWindow(db, "Invoices");
        if (sim_->Host().Init() < 50)
            failures_ += "init refused\n";
        session(*this);
        sim_->Host().Shutdown();
        delete sim_;
        std::ofstream(report.string() + ".failures") << failures_;
        std::ofstream(report.string() + ".prefs") << (sandbox.Exists(kPrefs) ? sandbox.ReadFile(kPrefs) : "");
        return true;
    }

    const char* profile_;
    std::string prefsIn_;
    host::SimulatedHost* sim_ = nullptr;
    std::string failures_;
};

std::string Build(const char* function, const char* code, const char* name, const char* persistency,
                  const char* mode)
{
    return std::string(function) + "( \"" + code + "\" ; \"" + name + "\" ; \"" + persistency + "\" ; \"" + mode +
           "\" )";
}

TEST(AltMenus, SavedAtFiftyRestoredByTheNextSessionAndCleared)
{
    std::string prefs;
    EXPECT_EQ("", Session("50", "").Run(
                      [](Session& s) {
                          s.Idle();
                          s.Expect(Build("Zelo_BuildAltMenu", kAltBar, "Alt", "Save", "Browse"), "000 (OK)");
                          s.Expect(Build("Zelo_BuildAltContextMenu", kAltContext, "AltCtx", "Save", ""), "000 (OK)");
                          s.Expect(Build("Zelo_BuildAltMenu", "FM_MENUBAR(", "Broken", "Save", "Find"),
                                   "ERROR (Syntax error, line 2)");
                      },
                      prefs));
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProBrowseAltMenuName\">Alt<")) << prefs;
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProAnyAltContextualMenu\"")) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("FindAltMenu")) << "a failed build stores nothing\n" << prefs;

    // The next session builds them at its first idle call; a restore with persistency empties them.
    std::string cleared;
    EXPECT_EQ("", Session("50", prefs).Run(
                      [](Session& s) {
                          s.Idle();
                          s.Expect("Zelo_RestoreAltContextMenu( \"AltCtx\" )", "000 (OK)");
                          s.Expect("Zelo_RestoreAltMenu( \"Alt\" ; \"Save\" )", "000 (OK)");
                      },
                      cleared));
    EXPECT_NE(std::string::npos, cleared.find("key=\"FM70ProBrowseAltMenu\"></")) << cleared;
    EXPECT_NE(std::string::npos, cleared.find("key=\"FM70ProBrowseAltMenuName\"></")) << cleared;

    std::string after;
    EXPECT_EQ("", Session("50", cleared).Run(
                      [](Session& s) {
                          s.Idle();
                          s.Expect("Zelo_RestoreAltMenu( \"Alt\" )", "-003 (Bad menu name)");
                          s.Expect("Zelo_RestoreAltContextMenu( \"AltCtx\" )", "000 (OK)");
                      },
                      after));
}

TEST(AltMenus, NothingIsWrittenFromFiftyOneOn)
{
    for (const char* profile : {"51", "55"}) {
        std::string prefs;
        EXPECT_EQ("", Session(profile, "").Run(
                          [](Session& s) {
                              s.Idle();
                              s.Expect(Build("Zelo_BuildAltMenu", kAltBar, "Alt", "Save", ""), "000 (OK)");
                          },
                          prefs))
            << profile;
        EXPECT_EQ(std::string::npos, prefs.find("AltMenu")) << profile << "\n" << prefs;
    }
}

}  // namespace
