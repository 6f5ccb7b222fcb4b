#include "NativeFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace __Corvid__ {

namespace {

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

FILE* CreateUniqueTemporary(const std::string& near, std::string& temporaryName)
{
    // mkstemp opens with O_CREAT | O_EXCL, which refuses any existing name, a link included.
    std::string pattern = near + ".tmp-XXXXXX";
    int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return nullptr;
    // mkstemp makes the file private; the new file takes the mode of the one it replaces.
    struct stat old;
    fchmod(fd, stat(near.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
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
    std::string current = name;
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
        if (length < 0)
            return current;
        target[length] = '\0';
        current = target[0] == '/' ? std::string(target) : FolderOf(current) + "/" + target;
    }
    return current;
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

} // namespace __Corvid__
