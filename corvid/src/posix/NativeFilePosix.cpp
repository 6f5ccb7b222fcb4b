#include "NativeFile.h"

#include <kstd/links.h>
#include <kstd/temporaries.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace __Corvid__ {

namespace {

const char kTemporaryInfix[] = ".tmp-";
const size_t kTemporaryUniqueLength = 6;  // mkstemp's XXXXXX
constexpr std::chrono::seconds kLockWait(10);

std::string FolderOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// After a rename the folder's entry is what must reach the disk.
bool SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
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
    fchmod(fd, stat(beside.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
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
    return std::rename(from.c_str(), to.c_str()) == 0 && SyncFolder(FolderOf(to));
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

NativeFileLock::NativeFileLock(const std::string& name)
{
    fDescriptor = open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fDescriptor < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (flock(fDescriptor, LOCK_EX | LOCK_NB) == 0) {
            fHeld = true;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
