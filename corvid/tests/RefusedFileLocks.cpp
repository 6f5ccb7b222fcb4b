#include "RefusedFileLocks.h"

#include <cerrno>
#include <dlfcn.h>

namespace {

int gRefusal = 0;

}  // namespace

void RefuseFileLocks(int error) { gRefusal = error; }

// Found before the system's: by the program's own code, and by the modules it loads when the
// program exports its symbols.
extern "C" int flock(int fd, int operation)
{
    using Flock = int (*)(int, int);
    static const Flock system = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (gRefusal) {
        errno = gRefusal;
        return -1;
    }
    return system(fd, operation);
}
