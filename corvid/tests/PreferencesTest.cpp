// The preferences file: loading, falling back to the defaults, saving safely.
#include "corvid/Log.h"
#include "corvid/Preferences.h"
#include "NativeFile.h"
#include "RefusedFileLocks.h"
#include "TemporarySyncHook.h"

#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace __Corvid__;

// Runs Preferences on a sandboxed file and watches what reaches the disk, from plain loading to
// saves that meet other writers, lost locks, odd file types and a killed process. The fixture
// supplies the sandbox, the path and a folder listing that exposes leftovers. Other writers are
// played by a second Preferences, a LockHolder, a forked child or a hook run in the middle of a
// save. Expected is that a save merges with the file's current content and replaces it under the
// lock, or fails and leaves it whole. The hook, the lock refusal and the umask act on the whole
// process, so the tests that set them reset them.
const char kFolder[] = "/Users/tester/Library/Preferences/com.kestro.trellium";
const char kFile[] = "/Users/tester/Library/Preferences/com.kestro.trellium/Trellium.xml";

// The empty document the plug-in passes as its default.
const char kEmptyDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n"
    "<kestro:preferences>\n</kestro:preferences>";

const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n";

kstd::const_string Text(const char* s) { return kstd::const_string(s, kstd::const_string::npos); }

class PreferencesTest : public testing::Test {
protected:
    // EXPECT_TRUE, because googletest's fatal assertions can't be used in a constructor.
    PreferencesTest() { EXPECT_TRUE(path.AssignSystemPath(kFile)); }

    std::string Aside(const char* suffix) const { return std::string(kFile) + suffix; }

    std::vector<std::string> FilesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(sandbox.HostPath(kFolder)))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives no fixed order; sorting lets tests compare the whole list,
        // in which a forgotten temporary would show.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before path, so it is set up first and torn down last.
    mac::testing::FilesSandbox sandbox;
    fmx::FilePath path;
};

TEST_F(PreferencesTest, MissingFileIsCreatedFromTheDefaults)
{
    {
        Preferences prefs(path, Text(kEmptyDocument));
        EXPECT_EQ(prefs.Root()->Count(), 0u);
        // The new file holds the default's own bytes, not the writer's form, which has the empty
        // root on one line.
        EXPECT_EQ(sandbox.ReadFile(kFile), kEmptyDocument);
        EXPECT_EQ(prefs.SetAsideName(), "");
    }
    // Destruction writes the writer's form: the empty root on one line, a line feed at the end.
    EXPECT_EQ(sandbox.ReadFile(kFile), std::string(kHead) + "<kestro:preferences></kestro:preferences>\n");
}

TEST_F(PreferencesTest, LoadsAndSavesEntries)
{
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences>\n\t<kestro:text key=\"a\">x</kestro:text>\n</kestro:preferences>\n");
    {
        Preferences prefs(path, Text(kEmptyDocument));
        kstd::const_string value;
        ASSERT_TRUE(prefs.Root()->GetText(Text("a"), value));
        EXPECT_EQ(std::string(value.data(), value.size()), "x");
        prefs.Root()->SetText(Text("b"), Text("<menu & more>"), false);
    }
    EXPECT_EQ(sandbox.ReadFile(kFile), std::string(kHead) +
                                           "<kestro:preferences>\n"
                                           "\t<kestro:text key=\"a\">x</kestro:text>\n"
                                           "\t<kestro:text key=\"b\"><![CDATA[<menu & more>]]></kestro:text>\n"
                                           "</kestro:preferences>\n");
    Preferences again(path, Text(kEmptyDocument));
    kstd::const_string value;
    ASSERT_TRUE(again.Root()->GetText(Text("b"), value));
    EXPECT_EQ(std::string(value.data(), value.size()), "<menu & more>");
}

TEST_F(PreferencesTest, UnchangedTreeIsNotWritten)
{
    Preferences prefs(path, Text(kEmptyDocument));
    prefs.Save();  // the writer's form differs from the default's bytes: written once
    // Replaced behind the object's back with something that isn't even XML: if the next Save wrote
    // anything, the text would be gone.
    sandbox.WriteFile(kFile, "changed by someone else");
    prefs.Save();
    EXPECT_EQ(sandbox.ReadFile(kFile), "changed by someone else");
    // A changed tree is written again, whatever the file holds by now.
    prefs.Root()->SetText(Text("k"), Text("v"), false);
    prefs.Save();
    EXPECT_NE(sandbox.ReadFile(kFile), "changed by someone else");
}

TEST_F(PreferencesTest, UnreadableFilesAreSetAsideNotOverwritten)
{
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"not XML", "garbage"},
        {"other root", std::string(kHead) + "<kestro:prefs></kestro:prefs>"},
        {"duplicate keys", std::string(kHead) + "<kestro:preferences><kestro:bool key=\"a\">true</kestro:bool>"
                                                "<kestro:bool key=\"a\">true</kestro:bool></kestro:preferences>"},
    };
    // Files set aside earlier stay in the folder, so each further one needs the next free name and
    // none is overwritten.
    const char* suffixes[] = {".unreadable", ".unreadable-2", ".unreadable-3"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        sandbox.WriteFile(kFile, cases[i].content);
        Preferences prefs(path, Text(kEmptyDocument));
        EXPECT_EQ(prefs.Root()->Count(), 0u);
        // The bare file name is given, without its folder.
        EXPECT_EQ(prefs.SetAsideName(), std::string("Trellium.xml") + suffixes[i]);
        EXPECT_EQ(sandbox.ReadFile(Aside(suffixes[i])), cases[i].content);
        // Checked while prefs still lives, since its destruction may rewrite the file in the
        // writer's form.
        EXPECT_EQ(sandbox.ReadFile(kFile), kEmptyDocument);
    }
}

TEST_F(PreferencesTest, ConstructionFailures)
{
    // A plain file where the path needs a folder: no file can be created below it.
    sandbox.WriteFile("/Users/tester/Library/Preferences/blocker", "a file, not a folder");
    fmx::FilePath blocked;
    ASSERT_TRUE(blocked.AssignSystemPath("/Users/tester/Library/Preferences/blocker/Trellium.xml"));
    try {
        Preferences prefs(blocked, Text(kEmptyDocument));
        FAIL() << "constructed";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid preferences file path");
    }
    EXPECT_THROW(Preferences(fmx::FilePath(), Text(kEmptyDocument)), std::invalid_argument);

    try {
        // No file exists yet, so the load depends on the default document, and this one has a root
        // element that isn't accepted.
        Preferences prefs(path, Text("<not-preferences/>"));
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "load preferences failed");
    }
    // Unusable defaults must not stay behind as a file that later loads would trip over.
    EXPECT_FALSE(sandbox.Exists(kFile));
}

TEST_F(PreferencesTest, ReplacingTheRootAndReadingTheDefaults)
{
    // The temporary string is gone after this statement, yet Defaults further down must still
    // deliver the entry "d".
    Preferences prefs(path, Text(std::string(std::string(kHead) + "<kestro:preferences><kestro:bool key=\"d\">true"
                                                                  "</kestro:bool></kestro:preferences>").c_str()));
    EXPECT_EQ(prefs.Root()->Count(), 1u);
    auto* replacement = new PreferenceDict;
    replacement->SetText(Text("r"), Text("1"), false);
    // A second pointer to the same dictionary, because the call changes the variable passed to it.
    PreferenceDict* handle = replacement;
    prefs.ReplaceRoot(handle, true);
    EXPECT_EQ(prefs.Root(), replacement);
    ASSERT_NE(handle, nullptr);
    // The handle no longer points to the replacement, which has one entry, but to an empty
    // dictionary; the old root's entry "d" isn't in it.
    EXPECT_EQ(handle->Count(), 0u);
    // With true as second argument the tree is in the file at once, while prefs is still open.
    EXPECT_NE(sandbox.ReadFile(kFile).find("key=\"r\""), std::string::npos);

    handle->SetText(Text("copy"), Text("2"), false);
    prefs.ReplaceRootWithCopy(*handle, false);
    // The root is a copy here, so handle stays the test's own and can be filled and deleted later.
    EXPECT_NE(prefs.Root(), handle);
    EXPECT_EQ(prefs.Root()->Count(), 1u);

    prefs.Defaults(handle);
    PreferenceBool* flag = nullptr;
    EXPECT_TRUE(handle->GetTyped(Text("d"), flag));
    // The root belongs to prefs; the dictionary behind handle belongs to the caller.
    delete handle;
}

TEST_F(PreferencesTest, Utf16SystemPath)
{
    std::u16string utf16 = u"/Users/tester/Library/Preferences/Caf\u00e9/Prefs.xml";
    // The length counts UTF-16 units, not bytes. The accented letter is one unit here and two
    // bytes, C3 A9, in the UTF-8 name looked for below.
    Preferences prefs(reinterpret_cast<const unsigned short*>(utf16.data()), utf16.size(), Text(kEmptyDocument));
    EXPECT_TRUE(sandbox.Exists("/Users/tester/Library/Preferences/Caf\xC3\xA9/Prefs.xml"));
}

TEST_F(PreferencesTest, SaveCutShortByAFullDiskLeavesTheOldFile)
{
    const std::string original = std::string(kHead) + "<kestro:preferences>\n\t<kestro:text key=\"a\">old</kestro:text>\n</kestro:preferences>\n";
    sandbox.WriteFile(kFile, original);
    // The file size limit can't be raised again once its hard value is lowered, so it is set in a
    // child process and the test itself keeps its own.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child can write no file beyond 4 KB; the save needs more.
        std::signal(SIGXFSZ, SIG_IGN);
        // The new text alone has 65536 bytes, so the write fails at 4096; with SIGXFSZ ignored,
        // that is an error for the save to report instead of the end of the process.
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Stays 1 if the save returns as if it had worked, which the parent sees as a failure.
        int status = 1;
        try {
            Preferences prefs(path, Text(kEmptyDocument));
            prefs.Root()->SetText(Text("a"), Text(std::string(64 * 1024, 'x').c_str()), false);
            prefs.Save();
        } catch (const std::runtime_error&) {
            status = 0;  // the save reported its failure
        }
        // _exit leaves out exit handlers and the rest of the test run, which belong to the parent.
        _exit(status);
    }
    int status = -1;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(sandbox.ReadFile(kFile), original);
    // The lock file stays after a save; only the temporary has to go.
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Trellium.xml", "Trellium.xml.lock"}));  // no temporary left
}

TEST_F(PreferencesTest, LinkPlantedAtTheOldTemporaryNameIsLeftAlone)
{
    sandbox.WriteFile("/Users/tester/victim", "not to be touched");
    sandbox.MakeFolder(kFolder);
    // Writing through this link would change the victim, and renaming it would make the
    // preferences file a link.
    sandbox.MakeSymlink(std::string(kFile) + ".tmp", "/Users/tester/victim");
    {
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("k"), Text("v"), false);
        prefs.Save();
    }
    EXPECT_EQ(sandbox.ReadFile("/Users/tester/victim"), "not to be touched");
    EXPECT_FALSE(std::filesystem::is_symlink(sandbox.HostPath(kFile)));
    EXPECT_NE(sandbox.ReadFile(kFile).find("key=\"k\""), std::string::npos);
    // The planted link is still listed under its own name.
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Trellium.xml", "Trellium.xml.lock", "Trellium.xml.tmp"}));
}

TEST_F(PreferencesTest, FileThatIsALinkStaysOneAndItsTargetIsReplaced)
{
    const char kTarget[] = "/Users/tester/Shared/Trellium.xml";
    sandbox.WriteFile(kTarget, std::string(kHead) + "<kestro:preferences>\n\t<kestro:text key=\"a\">x</kestro:text>\n</kestro:preferences>\n");
    sandbox.MakeFolder(kFolder);
    sandbox.MakeSymlink(kFile, kTarget);
    {
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("b"), Text("y"), false);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(sandbox.HostPath(kFile)));
    EXPECT_NE(sandbox.ReadFile(kTarget).find("key=\"b\">y<"), std::string::npos);
    // Not even a lock file appears beside the link.
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Trellium.xml"});
}

TEST_F(PreferencesTest, FolderInTheFilesPlaceIsTheLoadFailure)
{
    sandbox.MakeFolder(kFile);
    // With something inside, the folder also shows whether a failed load emptied or moved it.
    sandbox.WriteFile(std::string(kFile) + "/inside", "kept");
    try {
        Preferences prefs(path, Text(kEmptyDocument));
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "load preferences failed");
    }
    EXPECT_EQ(sandbox.ReadFile(std::string(kFile) + "/inside"), "kept");
}

TEST_F(PreferencesTest, CloseWithoutChangesLeavesTheFileAlone)
{
    // A loaded file is not rewritten by a close that changed nothing, even when someone else
    // changed it meanwhile.
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences><kestro:text key=\"a\">x</kestro:text></kestro:preferences>");
    {
        Preferences prefs(path, Text(kEmptyDocument));
        // The text would be lost if the close wrote the file, since prefs has already loaded the
        // old content.
        sandbox.WriteFile(kFile, "changed by someone else");
    }
    EXPECT_EQ(sandbox.ReadFile(kFile), "changed by someone else");
}

std::string TextOf(const Preferences& prefs, const char* key)
{
    kstd::const_string value;
    // "(none)" tells a missing entry from one with empty text.
    return prefs.Root()->GetText(Text(key), value) ? std::string(value.data(), value.size()) : "(none)";
}

TEST_F(PreferencesTest, SavesOfOthersMeanwhileAreKept)
{
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences><kestro:text key=\"shared\">0</kestro:text>"
                                                  "<kestro:text key=\"gone\">0</kestro:text></kestro:preferences>");
    Preferences first(path, Text(kEmptyDocument));
    Preferences second(path, Text(kEmptyDocument));
    // Three kinds of change: an added, a changed and a removed entry. The first object knows about
    // none of them.
    second.Root()->SetText(Text("b"), Text("from second"), false);
    second.Root()->SetText(Text("shared"), Text("2"), false);
    second.Root()->RemoveItem(Text("gone"));
    second.Save();
    // The first still holds what it loaded; it changes only its own entry.
    first.Root()->SetText(Text("a"), Text("from first"), false);
    // A save has to compare with what was loaded, not just write its tree. The first still holds
    // "shared" as 0 and "gone" as present, but changed neither, so the file's 2 and the removal
    // win.
    first.Save();

    Preferences after(path, Text(kEmptyDocument));
    EXPECT_EQ(TextOf(after, "a"), "from first");
    EXPECT_EQ(TextOf(after, "b"), "from second");
    EXPECT_EQ(TextOf(after, "shared"), "2");
    EXPECT_EQ(TextOf(after, "gone"), "(none)");
    EXPECT_EQ(TextOf(first, "b"), "from second") << "a save brings in what others saved";
}

TEST_F(PreferencesTest, ReadingAloneLeavesTheFileUntouched)
{
    // Not in the writer's own form, so any rewrite would show in the bytes.
    const std::string original = std::string(kHead) + "<kestro:preferences>  <kestro:text key=\"a\">x</kestro:text></kestro:preferences>";
    sandbox.WriteFile(kFile, original);
    const std::string host = sandbox.HostPath(kFile).string();
    // A modification time far in the past, set for access time as well; a rewrite would move it to
    // the present even if the bytes came out equal.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), old, 0), 0);
    {
        const Preferences prefs(path, Text(kEmptyDocument));
        EXPECT_EQ(TextOf(prefs, "a"), "x");
    }
    // Looked at after prefs is destroyed, so a write on closing would be caught too.
    struct stat info;
    ASSERT_EQ(stat(host.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(sandbox.ReadFile(kFile), original);
}

TEST_F(PreferencesTest, SaveRemovesTemporariesOfKilledSavesOnly)
{
    sandbox.WriteFile(kFile, std::string(kHead) + "<kestro:preferences></kestro:preferences>\n");
    const std::string folder = sandbox.HostPath(kFolder).string();
    // A save killed while it wrote its temporary: the temporary stays behind, held by nobody.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Preferences prefs(path, Text(kEmptyDocument));
        // 8 MB against a limit of 1 MB, so the system stops the child in the middle of writing its
        // temporary.
        std::string big(8 << 20, 'x');
        prefs.Root()->SetText(Text("big"), Text(big.c_str()), false);
        std::signal(SIGXFSZ, SIG_DFL);  // killed by the system at the first byte past 1 MB
        struct rlimit limit = {1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        prefs.Save();
        // Reached only if the save survives; the child then exits normally and the check for a
        // signal fails.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was to be killed";
    // Another writer's temporary that is still being written: held open and locked.
    const std::string live = folder + "/Trellium.xml.tmp-LIVE01";
    int held = open(live.c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(held, 0);
    // The lock is what tells a temporary in use from an abandoned one, as both are just files in
    // the folder.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Names of other patterns and of other files are no temporaries of this file.
    sandbox.WriteFile(std::string(kFile) + ".tmp-other-pattern", "kept");
    sandbox.WriteFile(std::string(kFolder) + "/Other.xml.tmp-ABCDEF", "kept");
    std::vector<std::string> before = FilesInFolder();
    // The preferences file, its lock file, the killed save's temporary and the three files made
    // above.
    ASSERT_EQ(before.size(), 6u) << "a temporary of the killed save is there";

    {
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("k"), Text("v"), false);
        prefs.Save();
    }
    // Closed after the save, so that the temporary was locked while the save cleaned up.
    close(held);
    // Five of the six remain; just the temporary of the killed save is gone.
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Other.xml.tmp-ABCDEF", "Trellium.xml", "Trellium.xml.lock",
                                                          "Trellium.xml.tmp-LIVE01", "Trellium.xml.tmp-other-pattern"}));
}


std::string Document(const char* entries)
{
    return std::string(kHead) + "<kestro:preferences>" + entries + "</kestro:preferences>\n";
}

template <typename Step>
double SecondsOf(Step step)
{
    // The steady clock can't jump when the system time is set, which would upset the limits tests
    // put on the result.
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Another holder of the lock beside a file: an open file of its own, which keeps this process's
// saves out just as another process would.
class LockHolder {
public:
    explicit LockHolder(const std::string& lockName) : fd_(open(lockName.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600))
    {
        EXPECT_GE(fd_, 0);
        // LOCK_NB turns a lock that is already taken into a failure at once instead of a test that
        // hangs.
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~LockHolder() { Release(); }
    // May be called more than once: fd_ becomes -1, so the destructor closes nothing after an
    // earlier release. Closing the descriptor gives up the lock.
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    int Descriptor() const { return fd_; }

private:
    int fd_;
};

TEST_F(PreferencesTest, ReadingWaitsForNoLockHolder)
{
    const std::string host = sandbox.HostPath(kFile).string();
    sandbox.WriteFile(kFile, Document("<kestro:text key=\"a\">x</kestro:text>"));
    LockHolder holder(host + ".lock");
    // The lock is held throughout, so a load that asked for it would take longer than the second
    // allowed.
    EXPECT_LT(SecondsOf([&] {
                  const Preferences prefs(path, Text(kEmptyDocument));
                  EXPECT_EQ(TextOf(prefs, "a"), "x");
              }),
              1.0);

    // A missing file gives the defaults, unsaved: the holder is writing the file.
    std::filesystem::remove(host);
    // Made inside the timed lambda but needed after it, hence a pointer declared outside.
    std::unique_ptr<Preferences> prefs;
    EXPECT_LT(SecondsOf([&] { prefs = std::make_unique<Preferences>(path, Text(kEmptyDocument)); }), 1.0);
    EXPECT_EQ(prefs->Root()->Count(), 0u);
    // While the lock is free, a missing file is created by the constructor; here that is left
    // undone.
    EXPECT_FALSE(sandbox.Exists(kFile));
    // What the holder saved stays beside what is saved here afterwards.
    sandbox.WriteFile(kFile, Document("<kestro:text key=\"theirs\">t</kestro:text>"));
    holder.Release();
    // prefs started from the empty defaults and has not seen "theirs"; its save must find that
    // entry in the file and keep it.
    prefs->Root()->SetText(Text("mine"), Text("m"), false);
    prefs->Save();
    const Preferences after(path, Text(kEmptyDocument));
    EXPECT_EQ(TextOf(after, "theirs"), "t");
    EXPECT_EQ(TextOf(after, "mine"), "m");
}

TEST_F(PreferencesTest, SaveWaitsOnceForAStuckHolderAndSaysWhy)
{
    const std::string original = Document("<kestro:text key=\"a\">x</kestro:text>");
    sandbox.WriteFile(kFile, original);
    // Never released before the checks, like a process that hangs while it holds the lock.
    LockHolder holder(sandbox.HostPath(kFile).string() + ".lock");
    auto prefs = std::make_unique<Preferences>(path, Text(kEmptyDocument));
    prefs->Root()->SetText(Text("b"), Text("y"), false);
    std::string failure = "(none)";
    const double saving = SecondsOf([&] {
        try {
            prefs->Save();
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
    });
    // Bounds the wait from above, so a save that queued for the lock again and again would fail
    // here.
    EXPECT_LT(saving, 12.0) << "one wait for the lock";
    EXPECT_NE(failure.find("save preferences failed: "), std::string::npos) << failure;
    EXPECT_NE(failure.find("Trellium.xml: its lock file is held by another process"), std::string::npos) << failure;
    // The changes are still unsaved at this point, but the close must not go through the long wait
    // again.
    EXPECT_LT(SecondsOf([&] { prefs.reset(); }), 1.0) << "the close waits no second time";
    EXPECT_EQ(sandbox.ReadFile(kFile), original);
}

TEST_F(PreferencesTest, FileSystemWithoutLocksIsSavedToWithoutOne)
{
    const char kLog[] = "/Users/tester/Trellium.log";
    fmx::FilePath logPath;
    ASSERT_TRUE(logPath.AssignSystemPath(kLog));
    ASSERT_TRUE(StartLog(logPath, 1, 0, false, false));
    // Resets the refusal even if a failed assertion or an exception leaves the test early;
    // otherwise the tests after it would run without locks.
    struct Refusal {
        ~Refusal() { RefuseFileLocks(0); }
    } refusal;
    // Four error numbers with which a system may turn down a lock request; none of them means that
    // somebody holds the lock.
    for (int error : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}) {
        SCOPED_TRACE(strerror(error));
        RefuseFileLocks(error);
        {
            Preferences prefs(path, Text(kEmptyDocument));
            // The text differs in each round, so each save has a change to write.
            prefs.Root()->SetText(Text("k"), Text(strerror(error)), false);
            EXPECT_NO_THROW(prefs.Save());
        }
        RefuseFileLocks(0);
        const Preferences again(path, Text(kEmptyDocument));
        EXPECT_EQ(TextOf(again, "k"), strerror(error));
        // The lock file is created even though it can't be locked.
        EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"Trellium.xml", "Trellium.xml.lock"}));
    }
    // The log is stopped before it is read.
    StopLog(false);
    const std::string log = sandbox.ReadFile(kLog);
    const std::string line = sandbox.HostPath(kFile).string() + " has no file locks";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    // Four saves went without a lock, but one line is enough. If the first search found nothing,
    // first + 1 wraps to 0 and this check passes, leaving the failure to the one above.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "said once\n" << log;
}

TEST_F(PreferencesTest, NewFileFollowsTheCreationMask)
{
    const struct {
        // A new file gets 0666 without the bits of the mask: 0666 less 022 is 0644.
        mode_t mask, mode;
    } cases[] = {{077, 0600}, {022, 0644}, {002, 0664}};
    // umask can't be read without setting it; the returned old mask is put back at the end.
    const mode_t saved = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // Each round needs a new file, as an existing one already has its mode.
        std::filesystem::remove(sandbox.HostPath(kFile));
        umask(c.mask);
        {
            Preferences prefs(path, Text(kEmptyDocument));
        }
        struct stat info;
        ASSERT_EQ(stat(sandbox.HostPath(kFile).c_str(), &info), 0);
        // 07777 cuts off the bits for the file type, which st_mode also holds.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
    }
    umask(saved);
}

// How many descriptors of this process stand for the file open as fd (fd included).
int OpenCount(int fd)
{
    struct stat file;
    if (fstat(fd, &file) != 0)
        return 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // stat follows the entry to the open file itself. Device and inode identify it even after
        // its name was deleted or given to another file.
        struct stat other;
        if (stat(entry.path().c_str(), &other) == 0 && other.st_dev == file.st_dev && other.st_ino == file.st_ino)
            ++count;
    }
    return count;
}

TEST_F(PreferencesTest, LockFileDeletedOrReplacedWhileWaitedForIsLockedAnew)
{
    const std::string lockName = sandbox.HostPath(kFile).string() + ".lock";
    const struct {
        const char* name;
        std::function<void()> takeTheName;
    } cases[] = {
        {"deleted", [&] { EXPECT_EQ(unlink(lockName.c_str()), 0); }},
        {"replaced",
         [&] {
             // The new file is made under another name and renamed, so the lock file's name passes
             // from one file to the other without a gap.
             sandbox.WriteFile(std::string(kFile) + ".lock-new", "");
             EXPECT_EQ(rename((lockName + "-new").c_str(), lockName.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.WriteFile(kFile, Document(""));
        LockHolder first(lockName);
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("b"), Text(c.name), false);
        // Atomic because the saving thread sets it while the test reads it. That thread catches
        // all exceptions, as one leaving it would end the process; the flag then stays false.
        std::atomic<bool> saved{false};
        std::thread saver([&] {
            try {
                prefs.Save();
                saved = true;
            } catch (...) {
            }
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Waits until the save has opened the lock file too: the holder's descriptor and the
        // save's make 2. Taking the name earlier would let the save open the new file directly and
        // miss the case under test.
        while (OpenCount(first.Descriptor()) < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(OpenCount(first.Descriptor()), 2) << "the save waits on the first lock file";

        // Another lock file takes the name and a second holder locks it; the first lets go.
        c.takeTheName();
        // Locks at once although the first is still held, since the name now stands for a
        // different file; when it was deleted, the open creates it.
        LockHolder second(lockName);
        // The save now gets a lock on a file that no longer has the name. It must notice that this
        // lock protects nothing and queue for the second holder's.
        first.Release();
        // Gives a save that accepted the stale lock time to finish and show itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_FALSE(saved) << "saved while the lock under that name was held";
        second.Release();
        // The result is checked after the join, when the thread can no longer be in the middle of
        // the save.
        saver.join();
        EXPECT_TRUE(saved);
        EXPECT_NE(sandbox.ReadFile(kFile).find(std::string("key=\"b\">") + c.name + "<"), std::string::npos);
    }
}

TEST_F(PreferencesTest, SpecialFilesGiveAClearErrorWithoutWaiting)
{
    const std::string host = sandbox.HostPath(kFile).string();
    const std::string whole = Document("<kestro:text key=\"a\">x</kestro:text>");
    // The first two cases spoil the preferences file and fail the load; the other three spoil just
    // the lock file, so the load works and the save reports the reason.
    const struct Case {
        const char* name;
        std::function<void()> make;
        const char* failure;  // of the save; null when the load fails
        bool fileKept;        // the file is a whole one, left as it was
    } cases[] = {
        {"a pipe as the file", [&] { ASSERT_EQ(mkfifo(host.c_str(), 0600), 0); }, nullptr, false},
        {"a link to a device as the file", [&] { ASSERT_EQ(symlink("/dev/null", host.c_str()), 0); }, nullptr, false},
        {"a pipe as the lock file",
         [&] {
             sandbox.WriteFile(kFile, whole);
             ASSERT_EQ(mkfifo((host + ".lock").c_str(), 0600), 0);
         },
         "its lock file cannot be used (not a plain file)", true},
        {"a folder as the lock file",
         [&] {
             sandbox.WriteFile(kFile, whole);
             sandbox.MakeFolder(std::string(kFile) + ".lock");
         },
         "its lock file cannot be used (", true},
        {"a link as the lock file",
         [&] {
             sandbox.WriteFile(kFile, whole);
             sandbox.WriteFile("/Users/tester/victim", "untouched");
             sandbox.MakeSymlink(std::string(kFile) + ".lock", "/Users/tester/victim");
         },
         "its lock file cannot be used (", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, since pipes and links can't be made where a name is
        // taken.
        std::filesystem::remove_all(sandbox.HostPath(kFolder));
        sandbox.MakeFolder(kFolder);
        c.make();
        std::string failure = "(none)";
        const double seconds = SecondsOf([&] {
            try {
                Preferences prefs(path, Text(kEmptyDocument));
                prefs.Root()->SetText(Text("a"), Text("new"), false);
                prefs.Save();
            } catch (const std::exception& e) {
                failure = e.what();
            }
        });
        // Opening a pipe normally blocks until its other end is opened, so a careless open would
        // hang here.
        EXPECT_LT(seconds, 2.0);
        EXPECT_NE(failure.find(c.failure ? c.failure : "load preferences failed"), std::string::npos) << failure;
        // symlink_status looks at the link itself; following it would report on /dev/null instead.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(host))) << "the file stays";
        if (c.fileKept) {
            EXPECT_EQ(sandbox.ReadFile(kFile), whole);
        }
    }
    // The lock file's link led here, so the save may neither write through it nor empty its
    // target.
    EXPECT_EQ(sandbox.ReadFile("/Users/tester/victim"), "untouched");
}

TEST_F(PreferencesTest, LockTakenAwayBeforeTheRenameStartsTheSaveOver)
{
    const std::string lockName = sandbox.HostPath(kFile).string() + ".lock";
    const std::function<void()> deleteIt = [&] { EXPECT_EQ(unlink(lockName.c_str()), 0); };
    const std::function<void()> replaceIt = [&] {
        sandbox.WriteFile(std::string(kFile) + ".lock-new", "");
        EXPECT_EQ(rename((lockName + "-new").c_str(), lockName.c_str()), 0);
    };
    const struct {
        const char* name;
        const std::function<void()>& takeTheLock;
    } cases[] = {{"deleted", deleteIt}, {"replaced", replaceIt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sandbox.WriteFile(kFile, Document(""));
        Preferences first(path, Text(kEmptyDocument));
        Preferences second(path, Text(kEmptyDocument));
        first.Root()->SetText(Text("FM70ProBrowseAltMenu"), Text("first"), false);
        // Different keys, so after both saves the two entries can stand side by side and a lost
        // one shows.
        second.Root()->SetText(Text("FM70ProFindAltMenu"), Text("second"), false);
        // The first save has written its new file; its lock file goes, and the second saves
        // under a lock file of its own before the first goes on.
        BeforeTemporarySync([&] {
            // Taken out first, because second.Save() reaches the same point and would otherwise
            // run the hook again.
            BeforeTemporarySync(nullptr);
            c.takeTheLock();
            second.Save();
        });
        // The first save prepared its file before the second one's entry was there. Renaming it
        // into place would drop "second"; starting over reads the file again and merges.
        EXPECT_NO_THROW(first.Save());
        // In case the hook was never reached: it refers to locals of this round.
        BeforeTemporarySync(nullptr);
        const Preferences after(path, Text(kEmptyDocument));
        EXPECT_EQ(TextOf(after, "FM70ProBrowseAltMenu"), "first");
        EXPECT_EQ(TextOf(after, "FM70ProFindAltMenu"), "second");
    }
}

TEST_F(PreferencesTest, LockTakenAwayAtEveryAttemptFailsTheSave)
{
    const std::string lockName = sandbox.HostPath(kFile).string() + ".lock";
    const std::string original = Document("<kestro:text key=\"a\">x</kestro:text>");
    sandbox.WriteFile(kFile, original);
    Preferences prefs(path, Text(kEmptyDocument));
    prefs.Root()->SetText(Text("b"), Text("y"), false);
    // Stays installed, unlike the hook in the test before, so each new attempt loses its lock as
    // well and the save has to give up.
    BeforeTemporarySync([&] { unlink(lockName.c_str()); });
    std::string failure = "(none)";
    try {
        prefs.Save();
    } catch (const std::runtime_error& e) {
        failure = e.what();
    }
    BeforeTemporarySync(nullptr);
    EXPECT_NE(failure.find("Trellium.xml: its lock file was deleted or replaced while the save held it"),
              std::string::npos)
        << failure;
    EXPECT_EQ(sandbox.ReadFile(kFile), original);
    // The hook deleted the lock file too, so nothing but the preferences file is left.
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"Trellium.xml"}) << "no temporary left";
}

TEST_F(PreferencesTest, SaveRefusesANonFilePutInThePlaceAfterTheLoad)
{
    const std::string host = sandbox.HostPath(kFile).string();
    const struct {
        const char* name;
        std::function<void()> make;
        // A plain function pointer is enough, as these lambdas capture nothing.
        bool (*stillThere)(const std::filesystem::file_status&);
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(host.c_str(), 0600), 0); },
         [](const std::filesystem::file_status& s) { return std::filesystem::is_fifo(s); }},
        {"a folder", [&] { sandbox.MakeFolder(kFile); },
         [](const std::filesystem::file_status& s) { return std::filesystem::is_directory(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(sandbox.HostPath(kFolder));
        sandbox.WriteFile(kFile, Document("<kestro:text key=\"a\">x</kestro:text>"));
        // Loaded while a proper file is in place; the swap below is something only the save can
        // discover.
        Preferences prefs(path, Text(kEmptyDocument));
        prefs.Root()->SetText(Text("a"), Text("new"), false);
        std::filesystem::remove(host);
        c.make();
        std::string failure = "(none)";
        try {
            prefs.Save();
        } catch (const std::runtime_error& e) {
            failure = e.what();
        }
        EXPECT_NE(failure.find("Trellium.xml: it is no plain file"), std::string::npos) << failure;
        // A rename would have replaced the pipe, so its type is checked after the failed save,
        // without opening it.
        EXPECT_TRUE(c.stillThere(std::filesystem::symlink_status(host)));
    }
}

TEST_F(PreferencesTest, LockFileReplacedAgainAndAgainIsWaitedForUntilTheFirstDeadlineOnly)
{
    sandbox.MakeFolder(kFolder);
    const std::string host = sandbox.HostPath(kFile).string();
    const std::string lockName = host + ".lock";
    // Longer than the 400 ms a lock file lasts. A wait counted anew for each file would never run
    // out; counted from the start, it ends after 500 ms, during the second file's turn.
    constexpr int kWaitMilliseconds = 500;
    // Every 400 ms another holder's new lock file takes the name and the one before lets go: each
    // lock file is let go before a wait of its own would run out.
    auto holder = std::make_unique<LockHolder>(lockName);
    std::atomic<bool> done{false};
    std::thread replacer([&] {
        while (!done) {
            // Sleeps in steps of 10 ms so that the thread ends soon after done is set.
            for (int slept = 0; slept < 400 && !done; slept += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Locked under the other name before the rename, so the name never leads to a lock
            // file that is free.
            auto next = std::make_unique<LockHolder>(lockName + "-new");
            EXPECT_EQ(rename((lockName + "-new").c_str(), lockName.c_str()), 0);
            // The old holder is destroyed by this assignment, after the new file has taken the
            // name.
            holder = std::move(next);
        }
    });
    // Starts with a state the test doesn't expect, so it can't pass by leaving the variable
    // untouched.
    NativeLockState state = NativeLockState::kHeld;
    const double seconds = SecondsOf([&] { state = NativeFileLock(host, kWaitMilliseconds).State(); });
    done = true;
    // The thread uses holder and done, so it has to end before they go out of scope.
    replacer.join();
    EXPECT_EQ(state, NativeLockState::kBusy);
    // Leaves a second above the 500 ms for a slow machine.
    EXPECT_LT(seconds, 1.5) << "the wait started over with each lock file";
}

} // namespace
