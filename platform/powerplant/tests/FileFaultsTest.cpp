// Saves under faults, with system calls wrapped at link time (-Wl,--wrap): a save killed or failed at
// a chosen byte of its in-place write, or paused before its truncate while another save runs, a
// file put under the document's name during a save, a file system without locks, the order of the
// renames and syncs that make a save last, and another thread's file made while a save runs.
#include "pp/LFile.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file whose writes kill the process once they reach the byte, and that byte (-1: none); or
// fail there with ENOSPC, as on a full disk (-1: none).
struct stat g_killed_file {};
off_t g_kill_at = -1;
off_t g_fail_at = -1;
// Set (>= 0): the truncate of g_killed_file writes a byte to the first descriptor and then waits
// for one (or its end) on the second.
int g_truncate_paused_to = -1, g_truncate_resumed_by = -1;
// Set (>= 0): a lock refused on g_killed_file because another holds it writes a byte to it.
int g_busy_lock_told_to = -1;
// Waits for locks end at once.
bool g_no_sleeps = false;
// Done once, at the next fsync, then cleared.
std::function<void()> g_at_fsync;
// Non-zero: every flock fails with it, as on a file system without locks.
int g_flock_error = 0;
// The renames and syncs in the order they came: "rename <to>", "sync folder <path>", "sync file".
std::vector<std::string> g_calls;
// Set: a file made at every umask call, as another thread would make it meanwhile.
fs::path g_made_meanwhile;
std::vector<mode_t> g_modes_made_meanwhile;

bool IsFile(int fd, const struct stat& file)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == file.st_dev && info.st_ino == file.st_ino;
}

} // namespace

extern "C" {
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
int __real_ftruncate(int fd, off_t size);
int __real_nanosleep(const struct timespec* pause, struct timespec* left);
int __real_fsync(int fd);
int __real_flock(int fd, int operation);
int __real_rename(const char* from, const char* to);
mode_t __real_umask(mode_t mask);

ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset)
{
    if (g_kill_at >= 0 && offset + off_t(size) > g_kill_at && IsFile(fd, g_killed_file)) {
        if (g_kill_at > offset)
            __real_pwrite(fd, data, size_t(g_kill_at - offset), offset);
        ::raise(SIGKILL);
    }
    if (g_fail_at >= 0 && offset + off_t(size) > g_fail_at && IsFile(fd, g_killed_file)) {
        if (g_fail_at > offset)
            return __real_pwrite(fd, data, size_t(g_fail_at - offset), offset);
        errno = ENOSPC;
        return -1;
    }
    return __real_pwrite(fd, data, size, offset);
}

int __wrap_ftruncate(int fd, off_t size)
{
    if (g_truncate_paused_to >= 0 && IsFile(fd, g_killed_file)) {
        char byte = 'p';
        (void)!::write(g_truncate_paused_to, &byte, 1);
        (void)!::read(g_truncate_resumed_by, &byte, 1);
    }
    return __real_ftruncate(fd, size);
}

int __wrap_nanosleep(const struct timespec* pause, struct timespec* left)
{
    return g_no_sleeps ? 0 : __real_nanosleep(pause, left);
}

int __wrap_fsync(int fd)
{
    if (g_at_fsync)
        std::exchange(g_at_fsync, nullptr)();
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        char path[4096] = {};
        const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        g_calls.push_back("sync folder " + std::string(path, size_t(std::max<ssize_t>(length, 0))));
    } else {
        g_calls.push_back("sync file");
    }
    return __real_fsync(fd);
}

int __wrap_flock(int fd, int operation)
{
    if (g_flock_error != 0) {
        errno = g_flock_error;
        return -1;
    }
    const int locked = __real_flock(fd, operation);
    if (locked != 0 && errno == EWOULDBLOCK && g_busy_lock_told_to >= 0 && IsFile(fd, g_killed_file)) {
        char byte = 'b';
        (void)!::write(std::exchange(g_busy_lock_told_to, -1), &byte, 1);
        errno = EWOULDBLOCK;
    }
    return locked;
}

int __wrap_rename(const char* from, const char* to)
{
    g_calls.push_back("rename " + std::string(to));
    return __real_rename(from, to);
}

mode_t __wrap_umask(mode_t mask)
{
    const mode_t old = __real_umask(mask);
    if (!g_made_meanwhile.empty()) {
        fs::remove(g_made_meanwhile);
        const int fd = ::open(g_made_meanwhile.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        struct stat info {};
        if (fd >= 0 && ::fstat(fd, &info) == 0)
            g_modes_made_meanwhile.push_back(info.st_mode & 07777);
        ::close(fd);
    }
    return old;
}
}

namespace {

class FileFaults : public TestFolder {
protected:
    FileFaults() : TestFolder("pp-faults-") {}
    void TearDown() override
    {
        g_kill_at = -1;
        g_fail_at = -1;
        g_no_sleeps = false;
        g_at_fsync = nullptr;
        g_flock_error = 0;
        g_calls.clear();
        g_made_meanwhile.clear();
        TestFolder::TearDown();
    }

    static std::string Content(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A document with a second hard link, holding `text`.
    fs::path HardLinkedDocument(const std::string& text)
    {
        const fs::path document = folder / "bar.trmb";
        Write(document, text);
        fs::create_hard_link(document, folder / "also.trmb");
        return document;
    }
    // Whether the child ended within the time, with its status; a child still running then is
    // killed, so that a hung save fails the test instead of hanging it.
    static bool EndedWithin(pid_t child, std::chrono::seconds time, int* status)
    {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (::waitpid(child, status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, status, 0);
                return false;
            }
            ::usleep(10000);
        }
        return true;
    }
    // Whether the descriptor has a byte to read, or its end, within the time.
    static bool ReadableWithin(int fd, std::chrono::seconds time)
    {
        struct pollfd wait {fd, POLLIN, 0};
        return ::poll(&wait, 1, int(std::chrono::milliseconds(time).count())) == 1;
    }
    // Whether the child ended within a few seconds with exit status 0.
    static bool EndedWell(pid_t child)
    {
        int status = 0;
        return EndedWithin(child, std::chrono::seconds(10), &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// A save killed at any byte of its in-place write leaves, under the document's name, the old or
// the new content whole, or else a whole copy of the new one that the next save keeps and that
// the document names as left by an unfinished save.
TEST_F(FileFaults, ASaveKilledWhileWritingInPlaceLeavesAWholeCopyTheDocumentNames)
{
    const std::string oldText(3 * 1024 * 1024 + 17, 'o');
    std::string newText(2 * 1024 * 1024 + 5, 'n');
    newText.front() = 'N';
    newText.back() = 'E';
    for (const off_t at : {off_t(0), off_t(1), off_t(4096), off_t(newText.size() / 2), off_t(newText.size() - 1)}) {
        SCOPED_TRACE("killed at byte " + std::to_string(at));
        const fs::path document = HardLinkedDocument(oldText);
        ASSERT_EQ(::stat(document.c_str(), &g_killed_file), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            g_kill_at = at;
            LFile(document).WriteAll(newText);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";

        const std::string left = Content(document);
        const std::vector<fs::path> copies = LFile(document).CopiesOfUnfinishedSaves();
        if (left != oldText && left != newText) {
            ASSERT_EQ(copies.size(), 1u) << "the document is torn and no whole copy is named";
            EXPECT_EQ(Content(copies[0]), newText);
            const std::string name = copies[0].filename().string();
            EXPECT_EQ(name.rfind("bar (unfinished save ", 0), 0u) << name;
            ASSERT_FALSE(LFile(document).WriteAll("third"));
            EXPECT_EQ(LFile(document).CopiesOfUnfinishedSaves(), copies) << "the next save removed the copy";
            EXPECT_EQ(Content(copies[0]), newText);
            EXPECT_EQ(Content(folder / "also.trmb"), "third");
        }
        for (const fs::path& copy : copies)
            EXPECT_EQ(Content(copy), newText);
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

// At the longest name a folder holds, of single bytes or of two-byte characters: the temporary of
// a save killed before its rename goes at the next save, and the whole copy that a save killed while
// writing a hard-linked document in place left is named by the document, its name cut between
// characters.
TEST_F(FileFaults, KilledSavesOfTheLongestNamesAreFoundAgain)
{
    std::string accents;
    for (int i = 0; i < 125; ++i)
        accents += "\xC3\xA9";  // é
    const struct {
        const char* kind;
        std::string stem;
    } stems[] = {{"single bytes", std::string(250, 'n')}, {"two-byte characters", accents}};
    for (const auto& [kind, stem] : stems) {
        const std::string name = stem + ".trmb";
        ASSERT_EQ(name.size(), 255u);
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(kind + std::string(linked ? ", two links" : ", one link"));
            const fs::path document = folder / name;
            Write(document, "old");
            if (linked)
                fs::create_hard_link(document, folder / "also.trmb");
            ASSERT_EQ(::stat(document.c_str(), &g_killed_file), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                if (linked)
                    g_kill_at = 1;
                else
                    g_at_fsync = [] { ::raise(SIGKILL); };  // the temporary's
                LFile(document).WriteAll("new");
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
            ASSERT_EQ(Names().size(), linked ? 3u : 2u) << "the killed save left nothing";

            const std::vector<fs::path> copies = LFile(document).CopiesOfUnfinishedSaves();
            ASSERT_FALSE(LFile(document).WriteAll("next"));
            EXPECT_EQ(Content(document), "next");
            if (linked) {
                ASSERT_EQ(copies.size(), 1u);
                EXPECT_EQ(Content(copies[0]), "new");
                const std::string copyName = copies[0].filename().string();
                EXPECT_EQ(std::count(copyName.begin(), copyName.end(), '\xC3'),
                          std::count(copyName.begin(), copyName.end(), '\xA9'))
                    << "a character was cut in two";
                EXPECT_EQ(Names().size(), 3u) << "the copy went";
            } else {
                EXPECT_TRUE(copies.empty());
                EXPECT_EQ(Names(), std::vector<std::string>{name}) << "the killed save's temporary stays";
            }
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
    }
}

// A file renamed over the document while it is saved in place is left alone: the save fails at
// once with its reason (a pipe blocks nothing), the file stays as it came and the other link
// keeps the old content.
TEST_F(FileFaults, AFilePutInTheDocumentsPlaceDuringASaveIsLeftAlone)
{
    const struct {
        const char* kind;
        void (*make)(const fs::path& at);
        bool (*isAsMade)(const fs::path& at);
    } rows[] = {
        {"a pipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, [](const fs::path& at) { return fs::is_fifo(at); }},
        {"a regular file", [](const fs::path& at) { Write(at, "another's"); },
         [](const fs::path& at) { return Content(at) == "another's"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        const fs::path document = HardLinkedDocument("old");
        const pid_t child = ::fork();
        if (child == 0) {
            // Between the check of the document and its opening for the in-place write.
            g_at_fsync = [&] {
                row.make(folder / "other");
                ::rename((folder / "other").c_str(), document.c_str());
            };
            const auto start = std::chrono::steady_clock::now();
            const std::error_code error = LFile(document).WriteAll("new");
            const bool quick = std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
            ::_exit(error == make_error_code(LFileError::kReplaced) && quick ? 0 : 1);
        }
        EXPECT_TRUE(EndedWell(child)) << "the save hung or did not fail at once with its reason";
        EXPECT_TRUE(row.isAsMade(document));
        EXPECT_EQ(Content(folder / "also.trmb"), "old");
        EXPECT_EQ(Names(), (std::vector<std::string>{"also.trmb", "bar.trmb"})) << "a copy or temporary was left";
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    EXPECT_FALSE(make_error_code(LFileError::kReplaced).message().empty());
}

// Two saves of one hard-linked document at once, the first paused before its truncate: the
// second waits for it, and the document holds one save's bytes whole. Both are told so truly.
TEST_F(FileFaults, TwoInPlaceSavesAtOnceLeaveOneSaveWhole)
{
    const fs::path document = HardLinkedDocument("old");
    ASSERT_EQ(::stat(document.c_str(), &g_killed_file), 0);
    const std::string first(4000000, 'a'), second(2000000, 'b');
    int paused[2], resumed[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resumed), 0);
    const pid_t firstSave = ::fork();
    if (firstSave == 0) {
        g_truncate_paused_to = paused[1];
        g_truncate_resumed_by = resumed[0];
        ::close(resumed[1]);
        ::_exit(LFile(document).WriteAll(first) ? 1 : 0);
    }
    ::close(paused[1]);
    ::close(resumed[0]);
    ASSERT_TRUE(ReadableWithin(paused[0], std::chrono::seconds(10))) << "the first save did not reach its truncate";

    int waiting[2];
    ASSERT_EQ(::pipe(waiting), 0);
    const pid_t secondSave = ::fork();
    if (secondSave == 0) {
        g_busy_lock_told_to = waiting[1];
        ::close(resumed[1]);
        ::_exit(LFile(document).WriteAll(second) ? 1 : 0);
    }
    ::close(waiting[1]);
    // The second save either waits for the first one's lock, and says so, or ends.
    EXPECT_TRUE(ReadableWithin(waiting[0], std::chrono::seconds(10)));
    EXPECT_EQ(::write(resumed[1], "g", 1), 1);  // the first save goes on
    ::close(resumed[1]);

    EXPECT_TRUE(EndedWell(firstSave)) << "the first save failed";
    EXPECT_TRUE(EndedWell(secondSave)) << "the second save failed";
    ::close(paused[0]);
    ::close(waiting[0]);
    const std::string left = Content(folder / "also.trmb");
    EXPECT_TRUE(left == second) << left.size() << " bytes, not the second save's 2000000 whole";
    EXPECT_TRUE(LFile(document).CopiesOfUnfinishedSaves().empty());
}

// A save that waited all its time for another's lock fails untouched: the document and its
// other link keep their content, and no copy is left.
TEST_F(FileFaults, ASaveThatWaitedOutAnothersLockFailsUntouched)
{
    const fs::path document = HardLinkedDocument("old");
    const int other = ::open(document.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    g_no_sleeps = true;

    fs::path unfinished = "stale";
    EXPECT_EQ(LFile(document).WriteAll("new", &unfinished), make_error_code(LFileError::kBusy));

    ::close(other);
    EXPECT_TRUE(unfinished.empty());
    EXPECT_EQ(Content(folder / "also.trmb"), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"also.trmb", "bar.trmb"}));
    EXPECT_FALSE(make_error_code(LFileError::kBusy).message().empty());
}

// A save that fails after its first byte was written over the document (a full disk) names the
// whole copy it leaves, as the document's next look for copies does.
TEST_F(FileFaults, ASaveFailedPartWayNamesItsWholeCopy)
{
    const std::string newText(100000, 'n');
    for (const off_t at : {off_t(1), off_t(newText.size() / 2)}) {
        SCOPED_TRACE("failed at byte " + std::to_string(at));
        const fs::path document = HardLinkedDocument(std::string(200000, 'o'));
        ASSERT_EQ(::stat(document.c_str(), &g_killed_file), 0);
        g_fail_at = at;

        fs::path unfinished;
        EXPECT_EQ(LFile(document).WriteAll(newText, &unfinished), std::make_error_code(std::errc::no_space_on_device));

        g_fail_at = -1;
        EXPECT_EQ(LFile(document).CopiesOfUnfinishedSaves(), std::vector<fs::path>{unfinished});
        EXPECT_EQ(Content(unfinished), newText);
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

// Where the file system has no locks, documents are saved without them and no temporary stays.
TEST_F(FileFaults, WhereTheFileSystemHasNoLocksDocumentsAreSaved)
{
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}) {
        SCOPED_TRACE(error);
        g_flock_error = error;
        const fs::path plain = folder / "plain.trmb";
        Write(plain, "old");
        const fs::path linked = HardLinkedDocument("old");

        EXPECT_FALSE(LFile(plain).WriteAll("new plain"));
        EXPECT_FALSE(LFile(linked).WriteAll("new linked"));
        EXPECT_FALSE(LFile(folder / "fresh.trmb").WriteAll("new fresh"));

        EXPECT_EQ(Content(plain), "new plain");
        EXPECT_EQ(Content(folder / "also.trmb"), "new linked");
        EXPECT_EQ(Content(folder / "fresh.trmb"), "new fresh");
        EXPECT_EQ(Names(), (std::vector<std::string>{"also.trmb", "bar.trmb", "fresh.trmb", "plain.trmb"}));
        g_flock_error = 0;
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
}

// A save answered done has its rename on disk: the folder is synced after it. The copy kept while
// a hard-linked document is written in place is on disk before the document is touched.
TEST_F(FileFaults, SavesSyncTheFolderAfterChangingIt)
{
    const fs::path plain = folder / "plain.trmb";
    Write(plain, "old");
    ASSERT_FALSE(LFile(plain).WriteAll("new"));
    const auto rename = std::find(g_calls.begin(), g_calls.end(), "rename " + plain.string());
    ASSERT_NE(rename, g_calls.end());
    EXPECT_NE(std::find(rename, g_calls.end(), "sync folder " + folder.string()), g_calls.end())
        << "no folder sync after the rename";

    g_calls.clear();
    const fs::path linked = HardLinkedDocument("old");
    ASSERT_FALSE(LFile(linked).WriteAll("new"));
    // The temporary's sync, the folder's (the kept copy), and the document's own.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"sync file", "sync folder " + folder.string(), "sync file"}));
}

// A new document gets the mode the user's umask gives, and the save leaves the mask alone
// meanwhile: a file another thread makes during the save gets its usual mode.
TEST_F(FileFaults, ANewDocumentFollowsTheUmaskWithoutChangingIt)
{
    const mode_t before = ::umask(027);
    g_made_meanwhile = folder / "other thread's";
    ASSERT_FALSE(LFile(folder / "fresh.trmb").WriteAll("x"));
    g_made_meanwhile.clear();
    ::umask(before);

    struct stat info {};
    ASSERT_EQ(::stat((folder / "fresh.trmb").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    for (const mode_t mode : g_modes_made_meanwhile)
        EXPECT_EQ(mode, 0640u) << "another thread's file was made with the mask changed";
    g_modes_made_meanwhile.clear();
}

} // namespace
