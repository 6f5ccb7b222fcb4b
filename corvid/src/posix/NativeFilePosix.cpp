#include "NativeFile.h"

#include <kstd/links.h>
#include <kstd/temporaries.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace __Corvid__ {

namespace {

const char kTemporaryInfix[] = ".tmp-";
const size_t kTemporaryUniqueLength = 6;  // mkstemp's XXXXXX
const int kLockFileOpenings = 8;

std::string FolderOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// Tries the lock until it is had or the deadline passes; failure gets the reason of kFailed.
NativeLockState LockUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& failure)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    switch (kstd::lock_exclusive_within(fd, static_cast<int>(std::max<long long>(0, left.count())))) {
    case kstd::lock_state::held:
        return NativeLockState::kHeld;
    case kstd::lock_state::no_locks:
        return NativeLockState::kNoLocks;
    case kstd::lock_state::busy:
        return NativeLockState::kBusy;
    case kstd::lock_state::failed:
        break;
    }
    failure = std::strerror(errno);
    return NativeLockState::kFailed;
}

// Whether the open file is still the one under that name: a lock on a file deleted or replaced
// since it was opened keeps out nobody who opens the name now.
bool StillUnderName(int fd, const std::string& name)
{
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

NativeReadResult ReadNativeFile(const std::string& name, std::string& bytes)
{
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? NativeReadResult::kMissing : NativeReadResult::kFailed;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return NativeReadResult::kNotAFile;
    }
    bytes.resize(size_t(info.st_size));
    size_t done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(bytes.size() + 4096);  // the file grew since fstat
        ssize_t got = read(fd, &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            close(fd);
            bytes.clear();
            return NativeReadResult::kFailed;
        }
        if (got == 0)
            break;
        done += size_t(got);
    }
    close(fd);
    bytes.resize(done);
    return NativeReadResult::kRead;
}

bool WriteAndClose(FILE* file, const std::string& bytes)
{
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

FILE* CreateUniqueTemporary(const std::string& beside, std::string& temporaryName)
{
    std::string pattern = beside + kTemporaryInfix + "XXXXXX";
    int fd = kstd::make_held_temporary(pattern);
    if (fd < 0)
        return nullptr;
    // The temporary is made private; the new file takes the mode of the one it replaces.
    struct stat old;
    fchmod(fd, stat(beside.c_str(), &old) == 0 ? (old.st_mode & 07777) : kstd::new_file_mode());
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(pattern.c_str());
        return nullptr;
    }
    temporaryName = pattern;
    return file;
}

std::string ResolveLinks(const std::string& name)
{
    // A chain of links past the system's limit is followed as far as it goes: the save then
    // replaces the link it stopped at.
    std::string target;
    kstd::follow_links(name, target);
    return target;
}

bool ReplaceNativeFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 && kstd::sync_folder(FolderOf(to));
}

bool NativeFileExists(const std::string& name)
{
    struct stat info;
    return lstat(name.c_str(), &info) == 0;
}

bool IsPlainNativeFile(const std::string& name)
{
    struct stat info;
    return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void RemoveNativeFile(const std::string& name)
{
    unlink(name.c_str());
}

std::string LastNativeError() { return std::strerror(errno); }

NativeFileLock::NativeFileLock(const std::string& name, int waitMilliseconds) : fLockName(name + ".lock")
{
    const std::string& lockName = fLockName;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    // A lock file replaced while it was waited for is opened again; one replaced under every lock
    // keeps the lock from being had, as a busy one does.
    for (int opening = 0; opening < kLockFileOpenings; ++opening) {
        // Not through a link, and without waiting for a writer should a pipe stand there.
        fDescriptor = open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fDescriptor < 0) {
            fFailure = std::strerror(errno);
            return;
        }
        struct stat info;
        if (fstat(fDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
            fFailure = "not a plain file";
            return;
        }
        fState = LockUntil(fDescriptor, deadline, fFailure);
        if (fState != NativeLockState::kHeld || StillUnderName(fDescriptor, lockName))
            return;
        close(fDescriptor);  // releases a lock that keeps nobody out
        fDescriptor = -1;
    }
    fState = NativeLockState::kBusy;
}

bool NativeFileLock::StillHeld() const
{
    return fState != NativeLockState::kHeld || StillUnderName(fDescriptor, fLockName);
}

NativeFileLock::~NativeFileLock()
{
    if (fDescriptor >= 0)
        close(fDescriptor);  // releases the lock
}

void RemoveStaleTemporaries(const std::string& beside)
{
    const size_t slash = beside.rfind('/');
    const std::string prefix = (slash == std::string::npos ? beside : beside.substr(slash + 1)) + kTemporaryInfix;
    kstd::remove_unheld_temporaries(FolderOf(beside), [&](const std::string& entry) {
        return entry.size() == prefix.size() + kTemporaryUniqueLength && entry.compare(0, prefix.size(), prefix) == 0;
    });
}

} // namespace __Corvid__
