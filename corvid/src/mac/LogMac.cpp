// The log's Mac bodies: the wall clock of CoreFoundation, cutting a file through its fork, and the
// lock that processes sharing the file take.
#include "corvid/Log.h"
#include "corvid/LogStream.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "mac/CFDate.h"
#include "mac/Files.h"

namespace __Corvid__ {

const char* LogSystemName() { return "MacOS X"; }

std::time_t LogClockNow()
{
    return std::time_t(std::floor(CFAbsoluteTimeGetCurrent() + kCFAbsoluteTimeIntervalSince1970));
}

bool TruncateFile(const fmx::FilePath& path, int64_t length)
{
    FSRef ref;
    if (!path.GetFSRef(ref))
        return false;
    HFSUniStr255 fork;
    FSGetDataForkName(&fork);
    FSIORefNum refNum = 0;
    if (FSOpenFork(&ref, fork.length, fork.unicode, fsWrPerm, &refNum) != noErr)
        return false;
    OSErr err = FSSetForkSize(refNum, fsFromStart, length);
    OSErr closeErr = FSCloseFork(refNum);
    return err == noErr && closeErr == noErr;
}

// The fork may be opened for writing beside the open file.
bool CutOpenFile(std::FILE* file, const fmx::FilePath& path, int64_t length)
{
    return std::fflush(file) == 0 && TruncateFile(path, length);
}

// A lock of the whole file through a descriptor of its own that shares the file's open
// description: closing the file's stream then leaves it held.
OpenFileLock::OpenFileLock(std::FILE* file, int waitMilliseconds)
{
    const int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle_ = fd;
            state_ = kHeld;
            return;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            break;  // no locks on this file system
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = kBusy;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    close(fd);
}

OpenFileLock::~OpenFileLock()
{
    if (state_ == kHeld)
        close(int(handle_));  // the last descriptor of the open description: the lock goes with it
}

}  // namespace __Corvid__
