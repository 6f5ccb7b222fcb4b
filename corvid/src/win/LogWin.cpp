// The log's Windows bodies: the C library's wall clock and cutting a file to a length.
#include "corvid/Log.h"
#include "corvid/LogStream.h"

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

}  // namespace __Corvid__
