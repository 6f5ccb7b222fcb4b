#include "TemporarySyncHook.h"

#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

std::function<void()> gStep;

bool IsTemporary(int fd)
{
    char target[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    return length > 0 && std::string(target, size_t(length)).find(".tmp-") != std::string::npos;
}

}  // namespace

void BeforeTemporarySync(std::function<void()> step) { gStep = std::move(step); }

// Found before the system's, as RefusedFileLocks.cpp's flock is.
extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync system = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (gStep && IsTemporary(fd)) {
        const std::function<void()> step = gStep;  // the step may clear or replace it
        step();
    }
    return system(fd);
}
