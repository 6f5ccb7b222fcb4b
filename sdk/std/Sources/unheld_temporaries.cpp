#include "kstd/unheld_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kstd {

namespace {

// Closes the descriptor when it goes.
class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool is_own_regular_file(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void remove_if_unheld(int folder, const char* name)
{
    // Not through a link, and without waiting for a writer of a pipe.
    const descriptor fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {}, named {};
    if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || !is_own_regular_file(opened))
        return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;  // a live writer's
    // Another clean-up may have removed it since it was opened, and a writer made a new one under
    // the same name: that one is not ours to remove.
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(named, opened))
        ::unlinkat(folder, name, 0);
}

} // namespace

void remove_unheld_temporaries(const std::string& folder, const temporary_name_test& is_temporary)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get()))
        if (is_temporary(entry->d_name))
            remove_if_unheld(::dirfd(dir.get()), entry->d_name);
}

} // namespace kstd
