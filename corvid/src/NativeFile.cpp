/*
 * Writes, replaces, finds and removes whole files by native name, with separate Windows and POSIX
 * branches.
 */
#include "NativeFile.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace __Corvid__ {

bool WriteAndClose(FILE* file, const std::string& bytes)
{
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& ok" so that it runs even after a failure; the stream is thus
    // closed on every path.
    ok = std::fflush(file) == 0 && ok;
#if defined(_WIN32)
    ok = _commit(_fileno(file)) == 0 && ok;
#else
    ok = fsync(fileno(file)) == 0 && ok;
#endif
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

bool ReplaceNativeFile(const std::string& from, const std::string& to)
{
#if defined(_WIN32)
    // Without the replace flag the move fails when the target exists.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool NativeFileExists(const std::string& name)
{
#if defined(_WIN32)
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat info;
    return stat(name.c_str(), &info) == 0;
#endif
}

void RemoveNativeFile(const std::string& name)
{
    std::remove(name.c_str());
}

} // namespace __Corvid__
