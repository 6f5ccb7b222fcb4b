// Saves under faults, with system calls wrapped at link time (-Wl,--wrap): a save killed at a chosen
// byte of its in-place write, a pipe put under the file's name during a save, a file system without
// locks, the order of the renames and syncs that make a save last, and another thread's file made
// while a save runs.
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
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The file whose writes kill the process once they reach the byte, and that byte (-1: none).
struct stat g_killed_file {};
off_t g_kill_at = -1;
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
    return __real_pwrite(fd, data, size, offset);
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
    return __real_flock(fd, operation);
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

// A pipe renamed over the document while it is saved in place blocks nothing: the save fails at
// once with its reason, the pipe stays and the other link keeps the old content.
TEST_F(FileFaults, APipePutInTheDocumentsPlaceDuringASaveFailsItAtOnce)
{
    const fs::path document = HardLinkedDocument("old");
    const pid_t child = ::fork();
    if (child == 0) {
        // Between the check of the document and its opening for the in-place write.
        g_at_fsync = [&] {
            ::mkfifo((folder / "pipe").c_str(), 0600);
            ::rename((folder / "pipe").c_str(), document.c_str());
        };
        const auto start = std::chrono::steady_clock::now();
        const std::error_code error = LFile(document).WriteAll("new");
        const bool quick = std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
        ::_exit(error == make_error_code(LFileError::kReplaced) && quick ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    for (int tenth = 0; tenth < 100 && ended == 0; ++tenth) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            ::usleep(100000);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the save hung";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail at once with its reason";
    EXPECT_TRUE(fs::is_fifo(document));
    EXPECT_EQ(Content(folder / "also.trmb"), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"also.trmb", "bar.trmb"})) << "a copy or temporary was left";
    EXPECT_FALSE(make_error_code(LFileError::kReplaced).message().empty());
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
