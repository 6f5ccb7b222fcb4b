/*
 * Translates a Mac POSIX path through the current sandbox; null or relative paths give an empty
 * string.
 */
#include <mac/SystemFiles.h>

#include "Sandbox.h"

std::string MacPosixPathToHostPath(const char* posixPath)
{
    if (!posixPath)
        return std::string();
    auto host = macfiles::Sandbox::Current().HostFromPosix(posixPath);
    return host ? host->string() : std::string();
}
