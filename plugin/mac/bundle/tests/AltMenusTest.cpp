// Alternative menus kept across host sessions: each session is a host process of its own, and the
// preferences file is carried from one session's user folder to the next.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RefusedFileLocks.h"
#include "TemporarySyncHook.h"
#include "host/SimulatedHost.h"
#include "mac/testing/Files.h"

namespace {

namespace fs = std::filesystem;

// Runs the plug-in in simulated hosts, each in a forked process, and checks the answers of its
// menu functions and the text left in the preferences file. Session seeds a private sandbox with
// that file, loads the bundle, runs a step before init and then a callback, shuts down, and hands
// failures and file text back through two report files, because a gtest assertion in the child
// would not reach the parent. The file text one session returns is what the next one starts from.
// The concurrent tests work differently: their hosts are forked from one parent and share one
// sandbox, with pipes deciding who goes when.
const char kPrefsFolder[] = "/Users/tester/Library/Preferences/com.kestro.trellium";
const char kPrefs[] = "/Users/tester/Library/Preferences/com.kestro.trellium/com.kestro.trellium.xml";
const char kLog[] = "/Applications/Plug-Ins/Trellium.log";
// The C++ literal yields \"Alt\" with its backslashes, because Build puts the text inside a quoted
// calculation string. After the calculation is evaluated the plug-in sees FM_MENU("Alt").
const char kAltBar[] = "FM_MENUBAR(){ FM_MENU(\\\"Alt\\\"){ FM_MENUITEM(FM_PASTE) } }";
const char kAltContext[] = "FM_CONTEXTMENU(){ FM_MENUITEM(FM_COPY) }";

// A file that cannot be opened reads as the empty string, so callers cannot tell a missing file
// from an empty one.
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
    // Keeps the profile pointer without copying the text, so it has to outlive the session; the
    // tests pass literals.
    Session(const char* profile, const std::string& prefsIn) : profile_(profile), prefsIn_(prefsIn) {}

    // Evaluates a calculation; a result other than `expected` is a failure.
    void Expect(const std::string& calculation, const std::string& expected)
    {
        // The error code of the evaluation is not looked at: only the text counts, and a mismatch
        // is collected for the parent instead of being asserted here.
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
    void Fail(const std::string& failure) { failures_ += failure + "\n"; }
    // Runs before the host starts the plug-in.
    Session& BeforeInit(std::function<void(Session&)> step)
    {
        // Holds one step, so a second call replaces the first. Returning the session lets a test
        // chain BeforeInit and Run on one temporary, which lives until the whole expression ends.
        beforeInit_ = std::move(step);
        return *this;
    }
    // Works only inside the child, from the moment Child has set sandbox_; in the parent that
    // pointer stays null.
    fs::path HostPath(const char* macPath) const { return sandbox_->HostPath(macPath); }
    // Before init: the plug-in keeps a log when its file is there beside the bundle.
    void KeepLog() const { std::ofstream(HostPath(kLog)); }
    // The plug-in's log so far.
    std::string Log() const { return ReadAll(HostPath(kLog)); }
    // The names in the preferences file's folder, sorted.
    std::vector<std::string> PrefsFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(HostPath(kPrefsFolder)))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no particular order, and the tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the session; answers the failures (empty when none) and the file it left.
    std::string Run(const std::function<void(Session&)>& session, std::string& prefsOut)
    {
        // The name is built from the parent's process id before the fork, so both sides know it
        // without passing it on. Sessions of one test process can reuse it because Run waits for
        // its child and removes both files.
        const fs::path report = fs::temp_directory_path() / ("trellium-alt-" + std::to_string(getpid()));
        pid_t child = fork();
        if (child == 0) {
            // Child has returned by now, so its sandbox is already destroyed. _Exit then ends the
            // process without running the exit handlers inherited from the test runner, and the
            // child never returns into the test.
            std::_Exit(Child(session, report) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        std::string failures = ReadAll(report.string() + ".failures");
        prefsOut = ReadAll(report.string() + ".prefs");
        fs::remove(report.string() + ".failures");
        fs::remove(report.string() + ".prefs");
        // A child that crashed may have written no failures at all, and the missing report would
        // read as empty, that is, as success. The exit status is what exposes it.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failures += "the session did not end normally\n";
        return failures;
    }

private:
    // The child's whole life: sandbox, plug-in, session, shutdown, reports. Earlier problems such
    // as a failed load or a refused init are only noted, and the session still runs, so one report
    // can carry several failures.
    bool Child(const std::function<void(Session&)>& session, const fs::path& report)
    {
        // Local to the child, so each session starts with an empty user folder. That is why the
        // preferences travel between sessions as text.
        mac::testing::FilesSandbox sandbox;
        sandbox_ = &sandbox;
        // An empty text means no preferences file at all, the state of a first start, and not a
        // file of zero length.
        if (!prefsIn_.empty())
            sandbox.WriteFile(kPrefs, prefsIn_);
        fs::path folder = sandbox.HostPath("/Applications/Plug-Ins");
        fs::create_directories(folder);
        // The bundle is copied into the sandbox's plug-in folder so that it has a log path beside
        // it that belongs to this session alone.
        fs::copy(TRELLIUM_BUNDLE, folder / "Trellium.fmplugin", fs::copy_options::recursive);
        sim_ = new host::SimulatedHost(*host::FindProfile(std::string(profile_)), PROFILE_ROOT);
        std::string error;
        if (!sim_->LoadPlugin((folder / "Trellium.fmplugin").string(), error))
            failures_ += "load: " + error + "\n";
        host::Database& db = sim_->Host().OpenDatabase("Invoices.fmp12");
        sim_->Objects().OpenWindow(db, "Invoices");
        // The plug-in is loaded and a database is open, but init has not been sent. Whatever has
        // to be in place before the plug-in's init, such as the log file, a held lock or a watch,
        // is set up here.
        if (beforeInit_)
            beforeInit_(*this);
        // The lowest profile used in these tests is 50, so a smaller answer, including negative
        // ones, counts as a refusal.
        if (sim_->Host().Init() < 50)
            failures_ += "init refused\n";
        session(*this);
        // Shutdown and the deletion of the host come before the file is read below, so the report
        // also holds anything written while the plug-in was closing.
        sim_->Host().Shutdown();
        delete sim_;
        std::ofstream(report.string() + ".failures") << failures_;
        // When the session left no preferences file, the report is empty, which Run hands on as an
        // empty string.
        std::ofstream(report.string() + ".prefs") << (sandbox.Exists(kPrefs) ? sandbox.ReadFile(kPrefs) : "");
        return true;
    }

    const char* profile_;
    std::string prefsIn_;
    // Created and deleted within Child. The parent's copy of the session never gets a host.
    host::SimulatedHost* sim_ = nullptr;
    mac::testing::FilesSandbox* sandbox_ = nullptr;
    std::function<void(Session&)> beforeInit_;
    std::string failures_;
};

std::string Build(const char* function, const char* code, const char* name, const char* persistency,
                  const char* mode)
{
    // Build("Zelo_BuildAltMenu", "X", "Alt", "Save", "Browse") gives Zelo_BuildAltMenu( "X" ;
    // "Alt" ; "Save" ; "Browse" ). Nothing is escaped here, so quotes inside the code must arrive
    // with their backslashes.
    return std::string(function) + "( \"" + code + "\" ; \"" + name + "\" ; \"" + persistency + "\" ; \"" + mode +
           "\" )";
}

// Three sessions pass one file along: the first saves a menu and a context menu, the second
// empties only the menu, and the third finds the menu gone and the context menu still there.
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
    // The mode is part of the key: Browse gives FM70ProBrowseAltMenuName, while the empty mode of
    // the context menu gives a key with Any.
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProBrowseAltMenuName\">Alt<")) << prefs;
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProAnyAltContextualMenu\"")) << prefs;
    EXPECT_EQ(std::string::npos, prefs.find("FindAltMenu")) << "a failed build stores nothing\n" << prefs;

    // The next session builds them at its first idle call; a restore with persistency empties them.
    std::string cleared;
    EXPECT_EQ("", Session("50", prefs).Run(
                      [](Session& s) {
                          s.Idle();
                          // Restored without "Save", so the stored context menu stays in the file
                          // and the third session can restore it again.
                          s.Expect("Zelo_RestoreAltContextMenu( \"AltCtx\" )", "000 (OK)");
                          s.Expect("Zelo_RestoreAltMenu( \"Alt\" ; \"Save\" )", "000 (OK)");
                      },
                      cleared));
    // The entries are emptied, not removed: the key is still there with nothing between its tags.
    EXPECT_NE(std::string::npos, cleared.find("key=\"FM70ProBrowseAltMenu\"></")) << cleared;
    EXPECT_NE(std::string::npos, cleared.find("key=\"FM70ProBrowseAltMenuName\"></")) << cleared;

    std::string after;
    EXPECT_EQ("", Session("50", cleared).Run(
                      [](Session& s) {
                          s.Idle();
                          // The emptied entry builds no menu at the idle call, so the name is
                          // unknown to this session.
                          s.Expect("Zelo_RestoreAltMenu( \"Alt\" )", "-003 (Bad menu name)");
                          s.Expect("Zelo_RestoreAltContextMenu( \"AltCtx\" )", "000 (OK)");
                      },
                      after));
}

// From these profiles on, "Save" is still accepted and answered with OK, but no menu key may
// appear in the file.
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

// How often the file of that name in the folder was opened since the watch began.
int CountOpens(int watch, const char* fileName)
{
    // Events are read in place through a cast pointer, so the buffer needs the alignment of
    // inotify_event.
    alignas(inotify_event) char buffer[64 * 1024];
    int opens = 0;
    // The watch is non-blocking, so read fails once the queue is empty, and that ends the loop.
    // The queue is drained by this, so a second call would count only later opens.
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // An event about the folder itself has no name and a len of 0. The exact comparison
            // keeps the lock file, whose name merely starts the same, out of the count.
            if ((event->mask & IN_OPEN) && event->len && std::strcmp(event->name, fileName) == 0)
                ++opens;
            // Records differ in size: a fixed header, then len bytes of name with padding. With a
            // 16-byte header and a len of 32, the next record starts 48 bytes on.
            at += sizeof(inotify_event) + event->len;
        }
    return opens;
}

// The first session only produces a file with one saved menu of each kind. The second watches the
// folder from before init and must open the file once for both.
TEST(AltMenus, FirstIdleOpensThePreferencesOnce)
{
    std::string prefs;
    ASSERT_EQ("", Session("50", "").Run(
                      [](Session& s) {
                          s.Expect(Build("Zelo_BuildAltMenu", kAltBar, "Alt", "Save", "Browse"), "000 (OK)");
                          s.Expect(Build("Zelo_BuildAltContextMenu", kAltContext, "AltCtx", "Save", "Find"), "000 (OK)");
                      },
                      prefs));
    std::string after;
    int watch = -1;
    EXPECT_EQ("", Session("50", prefs)
                      .BeforeInit([&watch](Session& s) {
                          // Both callbacks run in the same child, so the descriptor stored here
                          // through the reference is the one the session callback reads from.
                          watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
                          // Closes are watched too: the system merges identical events that follow each other.
                          if (watch < 0 ||
                              inotify_add_watch(watch, s.HostPath(kPrefsFolder).c_str(), IN_OPEN | IN_CLOSE) < 0)
                              s.Fail("no watch on the preferences folder");
                      })
                      .Run(
                          [&watch](Session& s) {
                              s.Idle();
                              // The second idle call must not open the file again; only the first
                              // one restores.
                              s.Idle();
                              // Counted before the restore calls below, so that the count covers
                              // nothing but the start.
                              if (int opens = CountOpens(watch, "com.kestro.trellium.xml"); opens != 1)
                                  s.Fail("the start opened the file " + std::to_string(opens) + " times");
                              // Both were restored from that one reading.
                              s.Expect("Zelo_RestoreAltMenu( \"Alt\" )", "000 (OK)");
                              s.Expect("Zelo_RestoreAltContextMenu( \"AltCtx\" )", "000 (OK)");
                          },
                          after));
    EXPECT_EQ(prefs, after) << "a session that only restored leaves the file as it was";
}

// Uses the steady clock, so a change of the system time during the step cannot distort the
// measured wait.
template <typename Step>
double SecondsOf(Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Both sessions run with file locks refused. Saving and restoring must work all the same, and the
// log mentions the missing locks once although two menus are saved.
TEST(AltMenus, SavedWithoutLocksWhereTheFileSystemHasNone)
{
    std::string prefs;
    EXPECT_EQ("", Session("50", "")
                      .BeforeInit([](Session& s) {
                          s.KeepLog();
                          RefuseFileLocks(ENOLCK);
                      })
                      .Run(
                          [](Session& s) {
                              s.Idle();
                              s.Expect(Build("Zelo_BuildAltMenu", kAltBar, "Alt", "Save", "Browse"), "000 (OK)");
                              s.Expect(Build("Zelo_BuildAltContextMenu", kAltContext, "AltCtx", "Save", ""), "000 (OK)");
                              // The comparison is with the whole folder, so any further name left
                              // behind fails it. The lock file is expected even though it could
                              // not be locked.
                              if (s.PrefsFolder() != std::vector<std::string>{"com.kestro.trellium.xml",
                                                                               "com.kestro.trellium.xml.lock"})
                                  s.Fail("a temporary was left");
                              if (size_t told = Occurrences(s.Log(), "has no file locks"); told != 1)
                                  s.Fail("the log told of no locks " + std::to_string(told) + " times:\n" + s.Log());
                          },
                          prefs));
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProBrowseAltMenuName\">Alt<")) << prefs;

    std::string after;
    // The refusal was set up inside the first child and ended with it, so this session has to ask
    // for it again.
    EXPECT_EQ("", Session("50", prefs)
                      .BeforeInit([](Session&) { RefuseFileLocks(ENOLCK); })
                      .Run(
                          [](Session& s) {
                              s.Idle();
                              s.Expect("Zelo_RestoreAltMenu( \"Alt\" )", "000 (OK)");
                              s.Expect("Zelo_RestoreAltContextMenu( \"AltCtx\" )", "000 (OK)");
                          },
                          after));
}

// With the lock held for the whole session, starting and restoring must not wait for it, a save
// may wait for a bounded time, and the file must come out unchanged.
TEST(AltMenus, StuckLockHolderHoldsUpOneSaveOnceAndTheLogNamesIt)
{
    std::string prefs;
    ASSERT_EQ("", Session("50", "").Run(
                      [](Session& s) {
                          s.Expect(Build("Zelo_BuildAltMenu", kAltBar, "Alt", "Save", "Browse"), "000 (OK)");
                      },
                      prefs));
    std::string after;
    EXPECT_EQ("", Session("50", prefs)
                      .BeforeInit([](Session& s) {
                          s.KeepLog();
                          // Another host stopped in the middle of a save (an open file of its own
                          // keeps this process out as another process would).
                          const int held = open((s.HostPath(kPrefs).string() + ".lock").c_str(),
                                                O_CREAT | O_RDWR | O_CLOEXEC, 0600);
                          // LOCK_NB makes a lock that cannot be had a failure at once instead of a
                          // hang. The descriptor is left open, so the lock lasts until the child
                          // ends.
                          if (held < 0 || flock(held, LOCK_EX | LOCK_NB) != 0)
                              s.Fail("the lock is not held");
                      })
                      .Run(
                          [](Session& s) {
                              // The start only reads the preferences, so the held lock must not
                              // slow it down.
                              if (double start = SecondsOf([&] { s.Idle(); }); start > 1.0)
                                  s.Fail("the start waited " + std::to_string(start) + " s");
                              s.Expect("Zelo_RestoreAltMenu( \"Alt\" )", "000 (OK)");
                              const double saving = SecondsOf([&] {
                                  // The call answers OK because the menu itself was built; that it
                                  // was not kept shows only in the log, which is checked below.
                                  s.Expect(Build("Zelo_BuildAltMenu", kAltBar, "Alt", "Save", "Find"), "000 (OK)");
                              });
                              if (saving > 12.0)
                                  s.Fail("the save call waited " + std::to_string(saving) + " s");
                              // The two parts are searched for separately because the folder's
                              // path, which differs from run to run, stands between them.
                              if (s.Log().find("The menu kept as FM70ProFindAltMenu was not saved: save preferences "
                                               "failed: ") == std::string::npos ||
                                  s.Log().find("com.kestro.trellium.xml: its lock file is held by another process") ==
                                      std::string::npos)
                                  s.Fail("the log does not name the failed save:\n" + s.Log());
                          },
                          after));
    EXPECT_EQ(prefs, after) << "nothing was written while the lock was held";
}

}  // namespace

// Four hosts of one user saving alternative menus into the one preferences file at once, each
// host for its own mode: whatever a host saved last with the answer OK is what the file holds
// for that mode afterwards. Each host is a process of its own, bounded in time.
namespace {

// Indexed by host number together with kHostKeys: host 1 saves for Find and is looked up under
// FM70ProFindAltMenu, host 3 has no mode and gets the key with Any. Both arrays need kHosts
// entries in the same order.
const char* const kHostModes[] = {"Browse", "Find", "Preview", ""};
const char* const kHostKeys[] = {"FM70ProBrowseAltMenu", "FM70ProFindAltMenu", "FM70ProPreviewAltMenu",
                                 "FM70ProAnyAltMenu"};
constexpr int kHosts = 4;
constexpr int kSavesPerHost = 250;

// One host: waits for the start, then saves its menu kSavesPerHost times; writes the number of
// its last save answered OK (0 when none was) and its failures to report.
[[noreturn]] void RunSavingHost(int host, int start, const fs::path& plugin, const fs::path& report)
{
    // Nothing is ever written to this pipe. The read returns at end of file, when the last copy of
    // the write end is closed, which releases the waiting hosts together.
    char go;
    (void)!read(start, &go, 1);  // the parent closes the pipe when every host is forked
    std::string failures;
    int lastOk = 0;
    {
        // The inner block destroys the host before the report is written, because _Exit below runs
        // no destructors.
        host::SimulatedHost sim(*host::FindProfile("50"), PROFILE_ROOT);
        std::string error;
        if (!sim.LoadPlugin(plugin.string(), error))
            failures += "load: " + error + "\n";
        host::Database& db = sim.Host().OpenDatabase("Invoices.fmp12");
        sim.Objects().OpenWindow(db, "Invoices");
        sim.Host().Init();
        sim.Host().Idle();
        for (int save = 1; save <= kSavesPerHost; ++save) {
            // Makes each save recognisable: save 17 of host 2 has the tag 2-17, the menu "Menu
            // 2-17" and the name "Name 2-17".
            const std::string tag = std::to_string(host) + "-" + std::to_string(save);
            const std::string code = "FM_MENUBAR(){ FM_MENU(\\\"Menu " + tag + "\\\"){ FM_MENUITEM(FM_PASTE) } }";
            std::string result;
            sim.Host().EvaluateText(Build("Zelo_BuildAltMenu", code.c_str(), ("Name " + tag).c_str(), "Save",
                                          kHostModes[host]),
                                    result);
            // Only an answer of OK moves lastOk on. A failed save is noted and the loop continues,
            // so the parent always looks for the last save that was promised to be kept.
            if (result == "000 (OK)")
                lastOk = save;
            else
                failures += "save " + tag + " answered " + result + "\n";
        }
        sim.Host().Shutdown();
    }
    std::ofstream(report) << lastOk << "\n" << failures;
    std::_Exit(0);
}

// All hosts use the sandbox created here before the forks, so they compete for one preferences
// file. Afterwards each host's last confirmed save must be there in both name and code.
TEST(AltMenusConcurrent, EverySaveAnsweredOkIsInTheFile)
{
    mac::testing::FilesSandbox sandbox;
    fs::path folder = sandbox.HostPath("/Applications/Plug-Ins");
    fs::create_directories(folder);
    fs::copy(TRELLIUM_BUNDLE, folder / "Trellium.fmplugin", fs::copy_options::recursive);
    int start[2];
    ASSERT_EQ(0, pipe(start));
    pid_t hosts[kHosts];
    for (int host = 0; host < kHosts; ++host) {
        hosts[host] = fork();
        ASSERT_NE(-1, hosts[host]);
        if (hosts[host] == 0) {
            // Each child has inherited the write end. If one kept it open, the pipe would never
            // reach end of file and every host would wait forever.
            close(start[1]);
            RunSavingHost(host, start[0], folder / "Trellium.fmplugin", sandbox.Root() / ("host-" + std::to_string(host)));
        }
    }
    close(start[0]);
    close(start[1]);  // all start at once

    // One limit for all hosts together, not one for each.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(200);
    int running = kHosts;
    while (running > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Takes whichever host has ended, or returns 0 at once when none has, so the deadline is
        // checked again about every 20 ms.
        pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended > 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a host did not end normally";
            --running;
        } else {
            usleep(20000);
        }
    }
    if (running > 0) {
        for (pid_t host : hosts)
            kill(host, SIGKILL);
        // Collects the killed hosts until waitpid reports that no child is left, before the
        // sandbox goes away.
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        FAIL() << running << " hosts did not finish in time";
    }

    const std::string prefs = sandbox.ReadFile(kPrefs);
    for (int host = 0; host < kHosts; ++host) {
        std::ifstream in(sandbox.Root() / ("host-" + std::to_string(host)));
        int lastOk = 0;
        in >> lastOk;
        std::stringstream failures;
        failures << in.rdbuf();
        // Reading the number stops in front of the newline after it, so a report without failures
        // leaves exactly that newline.
        EXPECT_EQ("\n", failures.str()) << "host " << host;
        ASSERT_GT(lastOk, 0) << "host " << host << " saved nothing";
        const std::string tag = std::to_string(host) + "-" + std::to_string(lastOk);
        // The closing "<" matters: without it, a search for "Name 0-25" would also be satisfied by
        // "Name 0-250".
        EXPECT_NE(std::string::npos, prefs.find(std::string("key=\"") + kHostKeys[host] + "Name\">Name " + tag + "<"))
            << "host " << host << " last saved " << tag;
        // The file holds the code as the plug-in received it, with plain quotes and not the
        // escaped ones of the calculation.
        EXPECT_NE(std::string::npos,
                  prefs.find(std::string("key=\"") + kHostKeys[host] + "\">FM_MENUBAR(){ FM_MENU(\"Menu " + tag + "\")"))
            << "host " << host << " last saved " << tag;
    }
}

// One host that saves one kept menu for a mode and writes the answer to report; beforeSave runs
// in the host's process first.
[[noreturn]] void RunHostSavingOnce(const fs::path& plugin, const char* mode, const fs::path& report,
                                    const std::function<void()>& beforeSave)
{
    // Stays in the report if the evaluation leaves it untouched, so a save that never took place
    // cannot pass for an OK.
    std::string result = "(not run)";
    {
        host::SimulatedHost sim(*host::FindProfile("50"), PROFILE_ROOT);
        std::string error;
        if (sim.LoadPlugin(plugin.string(), error)) {
            host::Database& db = sim.Host().OpenDatabase("Invoices.fmp12");
            sim.Objects().OpenWindow(db, "Invoices");
            sim.Host().Init();
            sim.Host().Idle();
            // Called after init and the first idle call, so a hook set here meets the save and not
            // the work of starting up.
            beforeSave();
            // The mode also serves as the menu's name, so the host for Find is later recognised by
            // the name Find under the key for Find.
            sim.Host().EvaluateText(Build("Zelo_BuildAltMenu", kAltBar, mode, "Save", mode), result);
            sim.Host().Shutdown();
        } else {
            result = "load: " + error;
        }
    }
    std::ofstream(report) << result;
    std::_Exit(0);
}

// Whether one byte came through the pipe within the time.
bool Heard(int from, int milliseconds)
{
    // poll also reports a closed pipe as ready. Only the read of one byte tells a real signal from
    // end of file; a timeout answers false.
    pollfd wait = {from, POLLIN, 0};
    char byte;
    return poll(&wait, 1, milliseconds) == 1 && read(from, &byte, 1) == 1;
}

// Waits for a host; kills it when it does not end in time. True when it ended by itself.
bool Ended(pid_t host, int seconds)
{
    // Each round sleeps 10 ms, so 60 seconds are 6000 rounds.
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(host, &status, WNOHANG) == host)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10000);
    }
    kill(host, SIGKILL);
    // A killed process still has to be collected, or it would remain as a zombie; this wait is
    // short because SIGKILL cannot be ignored.
    waitpid(host, nullptr, 0);
    return false;
}

// The first host has written its new file when its lock file is deleted; a second host saves its
// own menu under a new lock file before the first goes on. Neither menu is lost.
TEST(AltMenusConcurrent, LockFileDeletedDuringASaveLosesNoMenu)
{
    mac::testing::FilesSandbox sandbox;
    const fs::path folder = sandbox.HostPath("/Applications/Plug-Ins");
    fs::create_directories(folder);
    fs::copy(TRELLIUM_BUNDLE, folder / "Trellium.fmplugin", fs::copy_options::recursive);
    const fs::path plugin = folder / "Trellium.fmplugin";
    const std::string lockName = sandbox.HostPath(kPrefs).string() + ".lock";
    // paused carries the first host's word that it stands in the middle of its save; resume
    // carries the parent's permission to go on.
    int paused[2], resume[2];
    ASSERT_EQ(0, pipe(paused));
    ASSERT_EQ(0, pipe(resume));

    const pid_t first = fork();
    ASSERT_NE(-1, first);
    if (first == 0) {
        RunHostSavingOnce(plugin, "Browse", sandbox.Root() / "first", [&] {
            BeforeTemporarySync([&] {
                // The hook removes itself first, so later syncs in this process run through
                // without another pause.
                BeforeTemporarySync(nullptr);
                // Only the name disappears: the first host's lock stays on the deleted file. The
                // second host creates a new file of that name and can lock it without waiting.
                unlink(lockName.c_str());
                (void)!write(paused[1], "p", 1);
                // Bounded, so that the first host goes on by itself if the parent never answers.
                Heard(resume[0], 60000);
            });
        });
    }
    // The parent also holds the write end open, so a first host that died shows up here as a
    // timeout and not as a closed pipe.
    const bool firstPaused = Heard(paused[0], 60000);
    EXPECT_TRUE(firstPaused) << "the first host's save was not caught before its rename";
    if (firstPaused) {
        const pid_t second = fork();
        ASSERT_NE(-1, second);
        if (second == 0)
            RunHostSavingOnce(plugin, "Find", sandbox.Root() / "second", [] {});
        // The second host must finish completely while the first is still paused; only then is the
        // first one released, with a file that has changed under it.
        EXPECT_TRUE(Ended(second, 60)) << "the second host did not end";
    }
    (void)!write(resume[1], "r", 1);
    EXPECT_TRUE(Ended(first, 60)) << "the first host did not end";

    EXPECT_EQ("000 (OK)", ReadAll(sandbox.Root() / "first"));
    EXPECT_EQ("000 (OK)", ReadAll(sandbox.Root() / "second"));
    const std::string prefs = sandbox.ReadFile(kPrefs);
    // The first host's own menu and the one written during its pause must both be present, so it
    // may not simply put its earlier text over the newer file.
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProBrowseAltMenuName\">Browse<")) << prefs;
    EXPECT_NE(std::string::npos, prefs.find("key=\"FM70ProFindAltMenuName\">Find<")) << prefs;
}

}  // namespace
