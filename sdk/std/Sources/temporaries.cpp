#include "kstd/temporaries.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kstd {

namespace {

bool is_own_regular_file(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Waits for the exclusive lock; a clean-up holds it for a moment at most.
int lock_exclusive(int fd)
{
    int locked;
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    return locked;
}

// Whether the file opened as `fd` is ours, nobody else holds it (it is locked here from now on)
// and the name still stands for it.
bool lock_unheld_temporary(int folder, const char* name, int fd)
{
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 || !is_own_regular_file(opened))
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;  // a live writer's, or no locks to tell
    // Another clean-up may have removed it since it was opened, and a writer made a new one under
    // the same name: that one is not ours to remove.
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, opened);
}

// Not through a link, without waiting for a writer of a pipe, and open for writing where it may
// be: a file system that locks over the network grants an exclusive lock only to a descriptor
// open for writing. A temporary of a read-only file is opened for reading.
int open_candidate(int folder, const char* name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::openat(folder, name, O_RDWR | flags);
    return fd < 0 && errno == EACCES ? ::openat(folder, name, O_RDONLY | flags) : fd;
}

void remove_if_unheld(int folder, const char* name)
{
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !is_own_regular_file(named))
        return;  // nothing of ours to open
    const int fd = open_candidate(folder, name);
    if (fd < 0)
        return;
    if (lock_unheld_temporary(folder, name, fd))
        ::unlinkat(folder, name, 0);
    ::close(fd);  // releases the lock
}

} // namespace

int make_held_temporary(std::string& pattern)
{
    const std::string unmade = pattern;
    for (int attempt = 0; attempt < 8; ++attempt) {
        pattern = unmade;
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat made {};
        if ((lock_exclusive(fd) != 0 && !means_no_locks(errno)) || ::fstat(fd, &made) != 0) {
            const int error = errno;
            ::unlink(pattern.c_str());
            ::close(fd);
            errno = error;
            return -1;
        }
        // A clean-up may have taken it between its making and the lock: then it has no name left.
        if (made.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

void remove_unheld_temporaries(const std::string& folder, const temporary_name_test& is_temporary)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get()))
        if (is_temporary(entry->d_name))
            remove_if_unheld(::dirfd(dir.get()), entry->d_name);
}

bool sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool means_no_locks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

lock_state lock_exclusive_within(int fd, int wait_ms)
{
    const struct timespec pause {0, 1000 * 1000};
    // Bounded both by the clock and by the count of pauses: a pause can last longer than asked on a
    // busy machine, and a test that skips the pauses still ends its wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (int waited = 0;; ++waited) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return lock_state::held;
        if (means_no_locks(errno))
            return lock_state::no_locks;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return lock_state::failed;
        if (waited >= wait_ms || std::chrono::steady_clock::now() >= deadline)
            return lock_state::busy;
        ::nanosleep(&pause, nullptr);
    }
}

mode_t new_file_mode()
{
    const std::unique_ptr<FILE, int (*)(FILE*)> status(std::fopen("/proc/self/status", "re"), std::fclose);
    char line[256];
    while (status && std::fgets(line, sizeof line, status.get()))
        if (std::strncmp(line, "Umask:", 6) == 0)
            return 0666 & ~mode_t(std::strtoul(line + 6, nullptr, 8) & 0777);
    return 0600;
}

} // namespace kstd
