// The log's Mac bodies: the wall clock of CoreFoundation and cutting a file through its fork.
#include "corvid/Log.h"
#include "corvid/LogStream.h"

#include <cmath>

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

}  // namespace __Corvid__
