// On the Mac the system form of a path is its POSIX path.
#include "corvid/FileStreams.h"

#include <kstd/auto_buffer.h>
#include <mac/SystemFiles.h>

namespace __Corvid__ {

bool GetNativeFileName(const fmx::FilePath& path, std::string& name)
{
    kstd::auto_buffer<char, 1024> posix;
    if (path.GetSystemPath(posix) == 0)
        return false;
    name = MacPosixPathToHostPath(posix.data());
    return !name.empty();
}

} // namespace __Corvid__
