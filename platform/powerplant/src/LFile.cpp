#include "pp/LFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}

// Writes every byte, retrying after interruptions and short writes.
bool WriteFully(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

}  // namespace

std::error_code LFile::ReadAll(std::string* text) const
{
    const int fd = ::open(mPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return LastError();
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const std::error_code error = LastError();
            ::close(fd);
            return error;
        }
        if (got == 0)
            break;
        content.append(buffer, size_t(got));
    }
    ::close(fd);
    *text = std::move(content);
    return {};
}

std::error_code LFile::WriteAll(const std::string& text) const
{
    const std::filesystem::path folder = mPath.has_parent_path() ? mPath.parent_path() : ".";
    std::string pattern = (folder / ("." + mPath.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return LastError();
    struct stat old {};
    const mode_t mode = ::stat(mPath.c_str(), &old) == 0 ? (old.st_mode & 07777) : mode_t(0666 & ~[] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }());
    std::error_code error;
    if (!WriteFully(fd, text.data(), text.size()) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        error = LastError();
    if (::close(fd) != 0 && !error)
        error = LastError();
    if (!error && ::rename(pattern.c_str(), mPath.c_str()) != 0)
        error = LastError();
    if (error)
        ::unlink(pattern.c_str());
    return error;
}
