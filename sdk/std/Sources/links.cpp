#include "kstd/links.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace kstd {

namespace {

constexpr int kMaxLinks = 40;

// The folder a relative link's text is read from: the folder of the link itself.
std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool is_link(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

bool follow_links(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        char text[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), text, sizeof text);
        if (length < 0)
            return true;  // no link (or nothing): the chain ends here
        if (size_t(length) == sizeof text) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string link(text, size_t(length));
        target = link[0] == '/' ? link : folder_of(target) + "/" + link;
    }
    if (!is_link(target))
        return true;
    errno = ELOOP;
    return false;
}

} // namespace kstd
