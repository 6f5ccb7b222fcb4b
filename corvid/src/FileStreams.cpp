/*
 * Opens a C stream by native name; a null mode or failed conversion gives null.
 */
#include "corvid/FileStreams.h"

namespace __Corvid__ {

FILE* OpenCFile(const fmx::FilePath& path, const char* mode)
{
    std::string name;
    if (!mode || !GetNativeFileName(path, name))
        return nullptr;
    return std::fopen(name.c_str(), mode);
}

} // namespace __Corvid__
