// The log's Windows bodies: the C library's wall clock, cutting a file to a length, and the lock
// that processes sharing the file take.
#include "corvid/Log.h"
#include "corvid/LogStream.h"
#include "WinFileLock.h"

#include <io.h>
#include <windows.h>

namespace __Corvid__ {

const char* LogSystemName() { return "Windows"; }

std::time_t LogClockNow() { return std::time(nullptr); }

bool TruncateFile(const fmx::FilePath& path, int64_t length)
{
    char name[fmx::FilePath::kMaxSystemPathBytes];
    if (!path.GetSystemPathCString(name))
        return false;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = length;
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

// Through the open file's own handle: TruncateFile opens the file without sharing, which an open
// file refuses.
bool CutOpenFile(std::FILE* file, const fmx::FilePath&, int64_t length)
{
    if (std::fflush(file) != 0)
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at;
    at.QuadPart = length;
    return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

namespace {

// Far beyond any log: locks on Windows keep others from the bytes they cover.
OVERLAPPED LockedRange()
{
    OVERLAPPED at = {};
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    return at;
}

}  // namespace

// A lock of one byte past any content, through a handle of its own to the file's open object:
// closing the file's stream then leaves it held.
OpenFileLock::OpenFileLock(std::FILE* file, int waitMilliseconds)
{
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))),
                         GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return;
    switch (LockByteWithin(copy, LockedRange(), waitMilliseconds)) {
    case ERROR_SUCCESS:
        handle_ = reinterpret_cast<intptr_t>(copy);
        state_ = kHeld;
        return;
    case ERROR_LOCK_VIOLATION:
        state_ = kBusy;
        break;
    default:
        break;  // no locks on this drive
    }
    CloseHandle(copy);
}

OpenFileLock::~OpenFileLock()
{
    if (state_ != kHeld)
        return;
    HANDLE copy = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED at = LockedRange();
    UnlockFileEx(copy, 0, 1, 0, &at);
    CloseHandle(copy);
}

}  // namespace __Corvid__
