// The temporaries of saves, with flock wrapped at link time (-Wl,--wrap) so that the test can act
// between the making of a temporary and its lock, and between the clean-up's open of one and its
// unlink, and can play file systems whose locks differ from the local ones; geteuid is wrapped so
// that a plain user can play the owner of files that another user owns.
#include "kstd/temporaries.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Done once, at the next flock, then cleared.
std::function<void()> g_at_flock;
// Non-zero: every flock fails with it, as on a file system without locks.
int g_flock_error = 0;
// Exclusive locks only for descriptors open for writing, as over the network.
bool g_locks_over_network = false;
// Set: the effective user that geteuid answers.
std::optional<uid_t> g_euid;
} // namespace

extern "C" {
int __real_flock(int fd, int operation);
uid_t __real_geteuid();

int __wrap_flock(int fd, int operation)
{
    if (g_at_flock)
        std::exchange(g_at_flock, nullptr)();
    if (g_flock_error != 0) {
        errno = g_flock_error;
        return -1;
    }
    if (g_locks_over_network && (operation & LOCK_EX) && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return __real_flock(fd, operation);
}

uid_t __wrap_geteuid()
{
    return g_euid ? *g_euid : __real_geteuid();
}
}

namespace {

const char kTemporary[] = "doc.tmp-AbC123";

bool IsTemporary(const std::string& name)
{
    return name == kTemporary;
}

std::string Content(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Temporaries : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kstd-temporaries-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        folder = pattern;
    }
    void TearDown() override
    {
        g_at_flock = nullptr;
        g_flock_error = 0;
        g_locks_over_network = false;
        g_euid.reset();
        fs::remove_all(folder);
    }
    size_t FilesInFolder() const
    {
        return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path folder;
};

TEST_F(Temporaries, OneACleanUpTookBeforeItWasLockedIsMadeAgain)
{
    std::string pattern = (folder / "doc.tmp-XXXXXX").string();
    g_at_flock = [&] {
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove(entry.path());
    };

    const int fd = kstd::make_held_temporary(pattern);

    ASSERT_GE(fd, 0);
    EXPECT_FALSE(g_at_flock) << "the first one was taken before its lock";
    struct stat held {}, named {};
    ASSERT_EQ(::fstat(fd, &held), 0);
    ASSERT_EQ(::stat(pattern.c_str(), &named), 0) << pattern;
    EXPECT_EQ(held.st_ino, named.st_ino) << "the name given is the file held";
    EXPECT_EQ(named.st_mode & 07777, 0600u);
    const int other = ::open(pattern.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "held by its writer";
    ::close(other);
    ::close(fd);
}

TEST_F(Temporaries, OneMadeUnderTheNameAfterItWasOpenedStays)
{
    const fs::path temporary = folder / kTemporary;
    std::ofstream(temporary) << "killed save's";
    // Meanwhile another clean-up removes the old file and a new save's writer, not holding its
    // lock yet, makes its temporary under the same name.
    g_at_flock = [&] {
        fs::remove(temporary);
        std::ofstream(temporary) << "new save's";
    };

    kstd::remove_unheld_temporaries(folder.string(), IsTemporary);

    EXPECT_FALSE(g_at_flock) << "the clean-up took the lock";
    EXPECT_EQ(Content(temporary), "new save's");
}

TEST_F(Temporaries, WhatIsNoRegularFileStays)
{
    const fs::path temporary = folder / kTemporary;
    const struct {
        const char* kind;
        void (*make)(const fs::path& at);
    } rows[] = {
        {"link to an unheld file",
         [](const fs::path& at) {
             std::ofstream(at.parent_path() / "target") << "kept";
             fs::create_symlink("target", at);
         }},
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        row.make(temporary);
        kstd::remove_unheld_temporaries(folder.string(), IsTemporary);
        EXPECT_TRUE(fs::exists(fs::symlink_status(temporary)));
        fs::remove(temporary);
    }
    EXPECT_EQ(Content(folder / "target"), "kept");
}

// Where the file system has no locks, the temporary is made without one, as before saves took
// locks: one file, the caller's to remove, and no clean-up takes it for a killed save's.
TEST_F(Temporaries, WhereTheFileSystemHasNoLocksOneIsMadeUnheld)
{
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}) {
        SCOPED_TRACE(error);
        g_flock_error = error;
        std::string pattern = (folder / "doc.tmp-XXXXXX").string();

        const int fd = kstd::make_held_temporary(pattern);

        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(FilesInFolder(), 1u) << "no other temporary is left";
        struct stat held {}, named {};
        ASSERT_EQ(::fstat(fd, &held), 0);
        ASSERT_EQ(::stat(pattern.c_str(), &named), 0) << pattern;
        EXPECT_EQ(held.st_ino, named.st_ino);
        kstd::remove_unheld_temporaries(folder.string(), [](const std::string&) { return true; });
        EXPECT_TRUE(fs::exists(pattern)) << "a live writer's cannot be told from a killed one's";
        ::close(fd);
        fs::remove(pattern);
    }
}

// A lock refused for another reason than a file system without locks fails the making, and the
// file made for it goes again: no temporary that nobody writes is left behind.
TEST_F(Temporaries, OneWhoseLockFailsOtherwiseIsRemoved)
{
    g_flock_error = EBADF;
    std::string pattern = (folder / "doc.tmp-XXXXXX").string();

    const int fd = kstd::make_held_temporary(pattern);
    const int error = errno;

    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, EBADF) << "the lock's reason is told";
    EXPECT_EQ(FilesInFolder(), 0u) << "the made file stays";
}

// A wait for a file's lock: had at once when free, given up after the wait while another holds
// it, had without a lock where the file system has none, and failed with the reason otherwise.
TEST_F(Temporaries, WaitsForALockEndWithWhatTheyCameTo)
{
    const fs::path file = folder / "doc";
    std::ofstream(file) << "doc";
    const int holder = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const struct {
        const char* kind;
        bool held;
        int error;
        kstd::lock_state state;
    } rows[] = {
        {"free", false, 0, kstd::lock_state::held},
        {"held by another", true, 0, kstd::lock_state::busy},
        {"no locks", true, ENOLCK, kstd::lock_state::no_locks},
        {"refused", false, EBADF, kstd::lock_state::failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        ASSERT_EQ(::flock(holder, row.held ? LOCK_EX : LOCK_UN), 0);
        const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        g_flock_error = row.error;

        errno = 0;
        const kstd::lock_state state = kstd::lock_exclusive_within(fd, 20);
        const int error = errno;

        g_flock_error = 0;
        EXPECT_EQ(int(state), int(row.state));
        if (row.state == kstd::lock_state::failed) {
            EXPECT_EQ(error, row.error);
        }
        const bool heldHere = ::flock(holder, LOCK_EX | LOCK_NB) != 0;
        EXPECT_EQ(heldHere, row.state == kstd::lock_state::held) << "the lock is held while the descriptor is open";
        ::close(fd);
    }
    ::close(holder);
}

// A program started while a save writes inherits neither the temporary nor its lock.
TEST_F(Temporaries, AProgramStartedMeanwhileInheritsNoTemporary)
{
    std::string pattern = (folder / "doc.tmp-XXXXXX").string();
    const int fd = kstd::make_held_temporary(pattern);
    ASSERT_GE(fd, 0);
    const std::string test = "test ! -e /proc/self/fd/" + std::to_string(fd);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", test.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the started program holds the temporary";
    ::close(fd);
}

// What the clean-up takes of an unheld regular file named as a temporary: the user's own, on a
// local file system or one that locks over the network, even one made read-only; never another
// user's.
TEST_F(Temporaries, OnlyTheUsersOwnUnheldTemporariesGo)
{
    const fs::path temporary = folder / kTemporary;
    const struct {
        const char* kind;
        bool overNetwork;
        mode_t mode;
        bool anotherUsers;
        bool removed;
    } rows[] = {
        {"the user's own", false, 0600, false, true},
        {"the user's own, locked over the network", true, 0600, false, true},
        {"the user's own, read-only", false, 0400, false, true},
        {"another user's", false, 0600, true, false},
        {"another user's, locked over the network", true, 0600, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        std::ofstream(temporary) << "killed save's";
        ::chmod(temporary.c_str(), row.mode);
        g_locks_over_network = row.overNetwork;
        if (row.anotherUsers)
            g_euid = ::geteuid() + 1;  // the file's owner is then somebody else

        kstd::remove_unheld_temporaries(folder.string(), IsTemporary);

        g_euid.reset();
        g_locks_over_network = false;
        EXPECT_EQ(!fs::exists(temporary), row.removed);
        fs::remove(temporary);
    }
}

} // namespace
