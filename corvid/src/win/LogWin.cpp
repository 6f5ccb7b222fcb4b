// The log's Windows bodies: the C library's wall clock and cutting a file to a length.
#include "corvid/Log.h"
#include "corvid/LogStream.h"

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

}  // namespace __Corvid__
