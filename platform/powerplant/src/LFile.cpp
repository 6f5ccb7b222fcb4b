#include "pp/LFile.h"

#include <kstd/links.h>
#include <kstd/temporaries.h>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileErrors : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int code) const override
    {
        switch (LFileError(code)) {
        case LFileError::kNotARegularFile: return "It is not a regular file (a device, a pipe or a socket).";
        case LFileError::kTooLarge: return "It is larger than any menu document (16 MB).";
        }
        return "Unknown file error.";
    }
};

std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }
    // Closes now; the error of the close, if any.
    std::error_code Close()
    {
        const int fd = mFd;
        mFd = -1;
        return fd >= 0 && ::close(fd) != 0 ? LastError() : std::error_code();
    }

private:
    int mFd;
};

// Writes every byte from the offset on, retrying after interruptions and short writes.
bool WriteFully(int fd, const char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
        offset += written;
    }
    return true;
}

std::error_code NotARegularFile(const struct stat& info)
{
    if (S_ISDIR(info.st_mode))
        return std::error_code(EISDIR, std::generic_category());
    if (!S_ISREG(info.st_mode))
        return LFileError::kNotARegularFile;
    return {};
}

// The file a path names once its symbolic links are followed; the path itself when it names no
// link (or nothing yet).
std::error_code FollowLinks(const fs::path& path, fs::path* target)
{
    std::string followed;
    if (!kstd::follow_links(path.string(), followed))
        return LastError();
    *target = followed;
    return {};
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The names of this file's temporaries: "." + name + "." + six letters or digits.
bool IsTemporaryOf(const std::string& candidate, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (candidate.size() != prefix.size() + 6 || candidate.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < candidate.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(candidate[i])))
            return false;
    return true;
}

// Temporaries of ours that no writer holds were left by killed saves.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name)
{
    kstd::remove_unheld_temporaries(folder.string(),
                                    [&](const std::string& entry) { return IsTemporaryOf(entry, name); });
}

// A temporary file beside the target, locked for as long as the descriptor stays open.
std::error_code MakeTemporary(const fs::path& target, std::string* name, int* fd)
{
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int made = kstd::make_held_temporary(pattern);
    if (made < 0)
        return LastError();
    *name = pattern;
    *fd = made;
    return {};
}

// Writes the text over the file's own bytes, so that its other hard links see it too. Room is
// taken first, so that a full disk refuses before the file is touched; `touched` tells whether a
// failure came after the first byte was written.
std::error_code WriteInPlace(const fs::path& target, const struct stat& expected, const std::string& text,
                             bool* touched)
{
    *touched = false;
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0)
        return LastError();
    if (info.st_dev != expected.st_dev || info.st_ino != expected.st_ino)
        return std::error_code(EAGAIN, std::generic_category());  // replaced meanwhile
    if (off_t(text.size()) > info.st_size && ::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, off_t(text.size())) != 0 &&
        errno != EOPNOTSUPP)
        return LastError();
    *touched = true;
    if (!WriteFully(fd.Get(), text.data(), text.size(), 0) || ::ftruncate(fd.Get(), off_t(text.size())) != 0 ||
        ::fsync(fd.Get()) != 0)
        return LastError();
    return fd.Close();
}

}  // namespace

const std::error_category& LFileCategory()
{
    static const FileErrors category;
    return category;
}

std::error_code make_error_code(LFileError error)
{
    return std::error_code(int(error), LFileCategory());
}

std::error_code LFile::ReadAll(std::string* text) const
{
    // Without blocking: a pipe nobody writes to opens at once, and is then refused.
    Descriptor fd(::open(mPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0)
        return LastError();
    if (const std::error_code error = NotARegularFile(info))
        return error;
    if (size_t(info.st_size) > kMaxReadSize)
        return LFileError::kTooLarge;
    std::string content;
    content.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError();
        if (got == 0)
            break;
        content.append(buffer, size_t(got));
        if (content.size() > kMaxReadSize)
            return LFileError::kTooLarge;  // it grew while we read
    }
    *text = std::move(content);
    return {};
}

std::error_code LFile::WriteAll(const std::string& text) const
{
    fs::path target;
    if (const std::error_code error = FollowLinks(mPath, &target))
        return error;
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return LastError();
    if (exists) {
        if (const std::error_code error = NotARegularFile(old))
            return error;
    }
    RemoveStaleTemporaries(target.has_parent_path() ? target.parent_path() : ".", target.filename().string());

    std::string temporary;
    int made = -1;
    if (const std::error_code error = MakeTemporary(target, &temporary, &made))
        return error;
    Descriptor fd(made);  // its lock tells other saves that the temporary is in use
    const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
    std::error_code error;
    if (!WriteFully(fd.Get(), text.data(), text.size(), 0) || ::fchmod(fd.Get(), mode) != 0 || ::fsync(fd.Get()) != 0)
        error = LastError();
    if (!error && exists && old.st_nlink > 1) {
        bool touched = false;
        error = WriteInPlace(target, old, text, &touched);
        // Failed half way, the copy stays beside the file, whole; otherwise it goes.
        if (!error || !touched)
            ::unlink(temporary.c_str());
        return error;
    }
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = LastError();
    if (error)
        ::unlink(temporary.c_str());
    return error;
}
