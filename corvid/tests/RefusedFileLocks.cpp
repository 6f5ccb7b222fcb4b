#include "RefusedFileLocks.h"

#include <cerrno>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

int gRefusal = 0;

bool IsLockFile(int fd)
{
    char target[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    return length > 5 && std::string(target, size_t(length)).compare(size_t(length) - 5, 5, ".lock") == 0;
}

}  // namespace

void RefuseFileLocks(int error) { gRefusal = error; }

// Found before the system's: by the program's own code, and by the modules it loads when the
// program exports its symbols.
extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const Flock system = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (gRefusal && IsLockFile(fd)) {
        errno = gRefusal;
        return -1;
    }
    return system(fd, operation);
}
