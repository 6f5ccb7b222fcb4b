/*
 * Keeps an item's locked flag and Finder information on the host item itself, so they stay with it
 * across a rename. The l-variants of the calls address a symbolic link, not its target. Readers
 * turn a missing or unreadable value into unlocked or zeros, while writers report failure through
 * ErrorFromErrno.
 */
#include "Attributes.h"

#include "Sandbox.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

namespace macfiles {

namespace {
constexpr const char* kLockedAttribute = "user.kst.locked";
constexpr const char* kFinderInfoAttribute = "user.kst.finderinfo";
}  // namespace

bool IsLocked(const std::filesystem::path& host) {
    char value = 0;
    return lgetxattr(host.c_str(), kLockedAttribute, &value, 1) == 1 && value == '1';
}

OSErr SetLocked(const std::filesystem::path& host, bool locked) {
    if (!locked) {
        // ENODATA means the flag was not set, so unlocking an unlocked item succeeds.
        if (lremovexattr(host.c_str(), kLockedAttribute) != 0 && errno != ENODATA) return ErrorFromErrno(errno);
        return noErr;
    }
    return lsetxattr(host.c_str(), kLockedAttribute, "1", 1, 0) == 0 ? OSErr(noErr) : ErrorFromErrno(errno);
}

std::array<UInt8, 16> FinderInfo(const std::filesystem::path& host) {
    std::array<UInt8, 16> info{};
    // A value shorter than 16 bytes counts as none; fill wipes what was already read.
    if (lgetxattr(host.c_str(), kFinderInfoAttribute, info.data(), info.size()) != ssize_t(info.size())) info.fill(0);
    return info;
}

OSErr SetFinderInfo(const std::filesystem::path& host, const UInt8* info) {
    return lsetxattr(host.c_str(), kFinderInfoAttribute, info, 16, 0) == 0 ? OSErr(noErr) : ErrorFromErrno(errno);
}

}  // namespace macfiles
