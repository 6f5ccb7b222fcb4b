// Host objects of an old Windows host through the DLL: the session, databases found through the
// document windows, layouts, scripts, windows, and script runs now and at idle.
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using winhost::DatabaseSpec;
using winhost::Host;
using winhost::Options;
using winhost::WindowSpec;

// Ask passes this number to Call with every question, so only the text of the question tells the
// cases apart.
constexpr int16_t kObjects = 19;

// Every test talks to the DLL in text: Ask sends a question, the answer is compared as a string,
// and the host's log shows what the host was made to do on the way. The databases and windows
// opened in Start are the shared data behind nearly all expected strings, so a change there
// changes expectations throughout the tests.
class HostObjects : public testing::Test {
protected:
    void SetUp() override { Start(Options()); }
    void TearDown() override
    {
        host_->Shutdown();
        host_.reset();
    }

    // SetUp runs this with default options; a test that needs another host calls it again and gets
    // the same databases and windows anew. A failed ASSERT here leaves only this function, so a
    // test that called it goes on to its next line.
    void Start(const Options& options)
    {
        // The old host has to go first: make_unique builds the new one before the assignment
        // releases the old, so without this two hosts would exist at once.
        if (host_) {
            host_->Shutdown();
            host_.reset();
        }
        host_ = std::make_unique<Host>("Probe.fmx", options);
        ASSERT_EQ(host_->Init(), options.extnVersion);
        DatabaseSpec sales;
        sales.name = "Sales.fp5";
        sales.location = "C:\\Data\\Sales.fp5";
        sales.layouts = {{"Entry", true}, {"List", false}};
        sales.scripts = {"Start", "Report", "Close"};
        sales.mode = 1;
        sales.statusArea = false;
        sales_ = host_->OpenDatabase(sales);
        DatabaseSpec remote;
        remote.name = "Remote.fp5";
        remote.location = "Remote.fp5";
        remote.remoteHost = "10.0.0.7";
        remote.layouts = {{"Main", true}};
        remote_ = host_->OpenDatabase(remote);
        DatabaseSpec dotted;
        dotted.name = ".profile";
        // A share path and a name that is all "extension": both are edge cases for the path and
        // name rules tested below.
        dotted.location = "\\\\server\\share\\.profile";
        dotted_ = host_->OpenDatabase(dotted);
        // Each window opened goes in front of the earlier ones, so lists from the front read in
        // reverse: Remote, Sales - 2, Sales, .profile. The number after the title picks the layout
        // counted from 1 (2 is List), and 0 suits a database without layouts.
        host_->OpenWindow(dotted_, WindowSpec{".profile", 0, true, 1});
        host_->OpenWindow(sales_, WindowSpec{"Sales", 1, true, 1});
        host_->OpenWindow(sales_, WindowSpec{"Sales - 2", 2, false, 1});
        host_->OpenWindow(remote_, WindowSpec{"Remote", 1, true, 3});
        host_->OpenPalette();
        // Drops the lines of the setup itself, so that Logged sees only what the test caused.
        host_->ClearLog();
    }

    // A question is a verb and its arguments separated by '|', as in "find|Sales|1".
    std::string Ask(const std::string& question) { return host_->Call(kObjects, question); }
    // The whole line must match; a beginning is not enough.
    bool Logged(const std::string& line) const
    {
        const auto& log = host_->Log();
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    std::unique_ptr<Host> host_;
    void* sales_ = nullptr;
    void* remote_ = nullptr;
    void* dotted_ = nullptr;
};

TEST_F(HostObjects, SessionAndDatabasesThroughTheDocumentWindows)
{
    EXPECT_EQ(Ask("session"), "Test Host Session");
    // Once per document window, from the front; the palette is no document.
    EXPECT_EQ(Ask("databases"), "Remote.fp5,Sales.fp5,Sales.fp5,.profile,");
}

TEST_F(HostObjects, FindDatabaseRules)
{
    // "Sales" matches "Sales.fp5" only when the second field is "1", which lets the extension be
    // left out; "Sales.fp" shows that a cut-off extension is no match.
    struct Case {
        const char* name;
        const char* withoutExtension;
        const char* found;
    } cases[] = {
        {"Sales", "1", "Sales.fp5"},
        {"Sales", "0", "null"},
        {"Sales.fp5", "0", "Sales.fp5"},
        {"sales.FP5", "0", "Sales.fp5"},  // Windows file names ignore case
        {"SALES", "1", "Sales.fp5"},      // with the extension cut as well
        {"Sales.fp", "0", "null"},
        {".profile", "1", ".profile"},    // a leading '.' is no extension
        {"", "1", "null"},
        {"", "0", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.withoutExtension);
        EXPECT_EQ(Ask(std::string("find|") + c.name + "|" + c.withoutExtension), c.found);
    }
    // An overlong name gets the same answer as an unknown one.
    const std::string longName(70, 'S');
    EXPECT_EQ(Ask("find|" + longName + "|0"), "null");
}

TEST_F(HostObjects, DatabasePaths)
{
    EXPECT_EQ(Ask("path|Sales.fp5"), "filewin:/C:/Data/Sales.fp5");
    EXPECT_EQ(Ask("path|Remote.fp5"), "fmnet:/10.0.0.7/Remote.fp5");
    EXPECT_EQ(Ask("path|.profile"), "filewin://server/share/.profile");
    struct Case {
        const char* url;
        const char* found;
    } cases[] = {
        {"filewin:/C:/Data/Sales.fp5", "Sales.fp5"},
        {"filewin:/c:/data/SALES.FP5", "Sales.fp5"},
        {"fmnet:/10.0.0.7/Remote.fp5", "Remote.fp5"},
        {"fmnet:/10.0.0.8/Remote.fp5", "null"},
        {"fmname:remote.fp5", "Remote.fp5"},
        {"file:Sales.fp5", "null"},
        {"filewin:/C:/Other/Sales.fp5", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Ask(std::string("bypath|") + c.url), c.found);
    }
}

TEST_F(HostObjects, LayoutsAndScripts)
{
    // The answer is the list, each entry followed by a comma, then the result of the search;
    // "entry" finds "Entry" because case is ignored. With no layouts only " found none" is left.
    EXPECT_EQ(Ask("layouts|Sales.fp5|entry"), "Entry,List(hidden), found one");
    EXPECT_EQ(Ask("layouts|Sales.fp5|Missing"), "Entry,List(hidden), found none");
    EXPECT_EQ(Ask("layouts|Sales.fp5|" + std::string(64, 'E')), "Entry,List(hidden), found none");
    EXPECT_EQ(Ask("layouts|.profile|Entry"), " found none");

    EXPECT_EQ(Ask("scripts|Sales.fp5|report"), "Start,Report,Close, found Report of Sales.fp5");
    // A walk through the scripts has to be closed as well as opened on the host.
    EXPECT_TRUE(Logged("script walk begun"));
    EXPECT_TRUE(Logged("script walk ended"));
    EXPECT_EQ(Ask("scripts|Sales.fp5|" + std::string(251, 'R')), "Start,Report,Close, found none");
    EXPECT_EQ(Ask("scripts|Remote.fp5|Report"), " found none");
}

TEST_F(HostObjects, Windows)
{
    // The layout is the one of the database's front window; a hidden window's state is 3 and a
    // maximized one's 1.
    EXPECT_EQ(Ask("windows|sales"),
              "Remote:Remote.fp5:state 1:mode 0:status 1:layout Main:ref same,"
              "Sales - 2:Sales.fp5:state 3:mode 1:status 0:layout List:ref same,"
              "Sales:Sales.fp5:state 0:mode 1:status 0:layout List:ref same,"
              ".profile:.profile:state 0:mode 0:status 1:layout none:ref same, found Sales");
    // The list of windows comes first in the answer, so only the part from " found" on is
    // compared.
    EXPECT_EQ(Ask("windows|Palette").substr(Ask("windows|Palette").find(" found")), " found none");
    // The cut position is taken from another question. That works because the same windows are
    // listed ahead of both results.
    EXPECT_EQ(Ask("windows|" + std::string(64, 'S')).substr(Ask("windows|x").find(" found")), " found none");
}

// The calling database is the running script's while the host is modeless. With no script, or in a
// modal state even with one running, it is the front document's.
TEST_F(HostObjects, RunnerStateAndCallingDatabase)
{
    EXPECT_EQ(Ask("state"), "idle modeless calling Remote.fp5");  // the front document's database
    host_->SetScriptRunning(sales_, "Report");
    EXPECT_EQ(Ask("state"), "busy modeless calling Sales.fp5");
    host_->SetModal(true);
    EXPECT_EQ(Ask("state"), "busy modal calling Remote.fp5");
    host_->SetModal(false);
    host_->SetScriptRunning(nullptr, "");
    // The error, the text and its type; the empty text leaves two spaces in a row.
    EXPECT_EQ(Ask("parameter"), "0  type 0");  // outside a run: nothing, answered 0
}

TEST_F(HostObjects, PerformRunsThroughTheHostsRunner)
{
    struct Case {
        const char* control;
        const char* code;
    } cases[] = {{"0", "0x00000000"}, {"1", "0x08000010"}, {"2", "0x10000010"}, {"3", "0x00000010"},
                 {"5", "0x00000000"}};
    // Control 5 gives the same code as 0. The first and last log lines show that the runner's
    // state is set before the run and put back after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        host_->ClearLog();
        EXPECT_EQ(Ask(std::string("perform|Sales.fp5|Report|") + c.control), "0");
        EXPECT_TRUE(Logged(std::string("run Sales.fp5/Report control ") + c.code));
        // Stops the test before front() and back() are called on an empty log.
        ASSERT_GE(host_->Log().size(), 2u);
        EXPECT_EQ(host_->Log().front(), "runner state 1");
        EXPECT_EQ(host_->Log().back(), "runner state 0");  // restored
    }
    // A run asked for while a script is running is refused with 13, before the runner's state or
    // the log is touched.
    host_->SetScriptRunning(sales_, "Start");
    host_->ClearLog();
    EXPECT_EQ(Ask("perform|Sales.fp5|Report|0"), "13");
    EXPECT_TRUE(host_->Log().empty());
}

TEST_F(HostObjects, TheRunsParameterDuringTheRun)
{
    std::string during;
    // The callback calls back into the DLL from inside the run, the one moment the parameter
    // exists. It writes to a local by reference, so it is removed before the test ends.
    host_->OnScriptStep([&] { during = Ask("parameter"); });
    EXPECT_EQ(Ask("perform|Sales.fp5|Report|0|hello"), "0");
    EXPECT_EQ(during, "0 hello type 1");
    host_->OnScriptStep(nullptr);
    EXPECT_EQ(Ask("parameter"), "0  type 0");
}

TEST_F(HostObjects, ARunnerThatCannotBeFoundAnswersOne)
{
    Options options;
    options.runnerCallsIntoCode = false;
    Start(options);
    // This answer differs from the 13 of a busy host, and the runner's state is left alone.
    EXPECT_EQ(Ask("perform|Sales.fp5|Report|0"), "1");
    EXPECT_FALSE(Logged("runner state 1"));
}

TEST_F(HostObjects, ScriptsOutsideAnIdleCallWaitForOne)
{
    EXPECT_EQ(Ask("performscript|Sales.fp5|Report|1"), "0");
    // Queuing answers 0 at once and asks the host for an idle call; the script runs only when that
    // call comes.
    EXPECT_TRUE(Logged("idle requested by Zelo"));
    EXPECT_FALSE(Logged("run Sales.fp5/Report control 0x08000010"));
    host_->Idle();
    EXPECT_TRUE(Logged("run Sales.fp5/Report control 0x08000010"));

    // A run asked for while a queued run runs waits for the next idle call.
    int steps = 0;
    // Only the first step asks for Close. Without the counter, the step of Close itself would
    // queue it again.
    host_->OnScriptStep([&] {
        if (steps++ == 0)
            Ask("performscript|Sales.fp5|Close|0");
    });
    EXPECT_EQ(Ask("performscript|Sales.fp5|Start|0"), "0");
    host_->ClearLog();
    host_->Idle();
    EXPECT_TRUE(Logged("run Sales.fp5/Start control 0x00000000"));
    EXPECT_FALSE(Logged("run Sales.fp5/Close control 0x00000000"));
    host_->Idle();
    EXPECT_TRUE(Logged("run Sales.fp5/Close control 0x00000000"));

    // A queued script that is gone by then is dropped.
    host_->OnScriptStep(nullptr);
    // Still 0: the name is looked up when the queue is run, not when the script is queued.
    EXPECT_EQ(Ask("performscript|Sales.fp5|Missing|0"), "0");
    host_->ClearLog();
    host_->Idle();
    EXPECT_FALSE(Logged("runner state 1"));
}

TEST_F(HostObjects, OlderHostsAreNotAskedForAnIdleCall)
{
    Options options;
    // The script is still accepted with 0, but no idle call is requested from a host of this
    // version.
    options.extnVersion = 15;
    Start(options);
    EXPECT_EQ(Ask("performscript|Sales.fp5|Report|0"), "0");
    EXPECT_FALSE(Logged("idle requested by Zelo"));
}

TEST_F(HostObjects, SettingsFoldersOfThePlugIn)
{
    // Preferences in the roaming application data, documents in the documents folder; a runtime
    // host's solution gets a folder named after its executable.
    const std::string prefs = Ask("folder|0"), documents = Ask("folder|1");
    EXPECT_EQ(prefs.substr(0, 11), "filewin:/C:");
    EXPECT_EQ(prefs.substr(prefs.size() - 21), "/com.kestro.trellium/");
    EXPECT_NE(prefs, documents);
    EXPECT_EQ(documents.substr(documents.size() - 21), "/com.kestro.trellium/");

    Options runtime;
    runtime.appName = "Runtime 6.0v2";
    Start(runtime);
    const std::string own = Ask("folder|0");
    // The host runs inside the test program, so the folder carries that program's name and changes
    // if the binary is renamed.
    EXPECT_EQ(own, prefs + "trellium_dll_test.exe/");
}

TEST_F(HostObjects, TheFrameHoldsTheHostsBars)
{
    HWND frame = host_->Frame();
    char name[64] = {};
    GetClassNameA(frame, name, sizeof name);
    EXPECT_STREQ(name, "FMPRO5APP");
    // FindWindowExA looks at direct children only, so the client and the status bar must sit on
    // the frame itself.
    EXPECT_TRUE(FindWindowExA(frame, nullptr, "MDIClient", nullptr));
    HWND standard = GetDlgItem(frame, 59520);
    // Later calls need a real window: with a null parent FindWindowExA would search the desktop's
    // children instead.
    ASSERT_TRUE(standard);
    GetClassNameA(standard, name, sizeof name);
    EXPECT_STREQ(name, "ToolbarWindow32");
    // The combo box is what tells the two toolbars apart: the standard one has none.
    EXPECT_FALSE(FindWindowExA(standard, nullptr, "ComboBox", nullptr));
    EXPECT_TRUE(FindWindowExA(GetDlgItem(frame, 59521), nullptr, "ComboBox", nullptr)) << "the formatting toolbar";
    EXPECT_TRUE(FindWindowExA(frame, nullptr, "msctls_statusbar32", nullptr));
}

// Whether the main window was found shows only through the modal state: without one the answer is
// "modal", while the calling database is still found. "fmpro5.exe" therefore passes for a runtime
// host and fails for Pro.
TEST_F(HostObjects, MainWindowByFrameClass)
{
    struct Case {
        const char* appName;
        const char* frameClass;
        const char* state;
    } cases[] = {
        {"Pro 6.0v4", "FMPRO5APP", "idle modeless calling Remote.fp5"},
        // A runtime host's frame class begins with "FMPRO5" in any case.
        {"Runtime 6.0v4", "fmpro5.exe", "idle modeless calling Remote.fp5"},
        {"Runtime 6.0v4", "FMPRO5APP", "idle modeless calling Remote.fp5"},
        {"Runtime 6.0v4", "FMP", "idle modal calling Remote.fp5"},
        {"Pro 6.0v4", "fmpro5.exe", "idle modal calling Remote.fp5"},         // no main window found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameClass);
        Options options;
        options.appName = c.appName;
        options.frameClass = c.frameClass;
        Start(options);
        EXPECT_EQ(Ask("state"), c.state);
    }
}

}  // namespace
