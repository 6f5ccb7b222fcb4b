// On Windows the system form of a path is its drive or UNC path.
#include "corvid/FileStreams.h"

namespace __Corvid__ {

bool GetNativeFileName(const fmx::FilePath& path, std::string& name)
{
    char buffer[fmx::FilePath::kMaxSystemPathBytes];
    if (!path.GetSystemPathCString(buffer))
        return false;
    name = buffer;
    return true;
}

}  // namespace __Corvid__
