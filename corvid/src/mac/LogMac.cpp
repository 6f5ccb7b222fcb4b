// The log's Mac bodies: the wall clock of CoreFoundation, cutting a file through its fork, and the
// lock that processes sharing the file take.
#include "corvid/Log.h"
#include "corvid/LogStream.h"

#include <cmath>
#include <fcntl.h>
#include <kstd/temporaries.h>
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
    switch (kstd::lock_exclusive_within(fd, waitMilliseconds)) {
    case kstd::lock_state::held:
        handle_ = fd;
        state_ = kHeld;
        return;
    case kstd::lock_state::busy:
        state_ = kBusy;
        break;
    case kstd::lock_state::no_locks:
    case kstd::lock_state::failed:
        break;  // the records go without a lock, as on a file system that has none
    }
    close(fd);
}

OpenFileLock::~OpenFileLock()
{
    if (state_ == kHeld)
        close(int(handle_));  // the last descriptor of the open description: the lock goes with it
}

}  // namespace __Corvid__
