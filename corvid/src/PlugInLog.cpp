// Where the framework starts the log: beside the plug-in, else in the plug-in's folder of the
// user's application data (Application Support on the Mac, local application data on Windows).
#include <string>

#include <kstd/auto_buffer.h>

#include "corvid/FileLocations.h"
#include "corvid/Log.h"
#include "corvid/PlugIn.h"
#include "fmx/Plugin.h"

namespace __Corvid__ {

namespace {

bool StartIn(fmx::FilePath& folder, const std::string& name, int32_t mode, int32_t limit, bool stamps)
{
    return folder.SetFileName(name.c_str(), name.size()) &&
           ::__Corvid__::StartLog(folder, mode, limit, stamps, true);
}

std::string InfoBytes(uint32_t index)
{
    char text[512] = {};
    fmx::Plugin::GetInfoStringBytes(index, text, sizeof text);
    return text;
}

}  // namespace

bool PlugIn::StartLogAt(int32_t mode, int32_t limit, bool stamps)
{
    kstd::auto_buffer<char, 256> fileName;
    if (!AppendPlugInFileName(fileName, true))
        return false;
    const std::string name = std::string(fileName.data(), fileName.size()) + ".log";
    fmx::FilePath path;
    bool started = GetPlugInFolder(path) && StartIn(path, name, mode, limit, stamps);
    if (!started)
        started = GetUserFolder(kUserAppSupport, path, true) && StartIn(path, name, mode, limit, stamps);
    if (!started)
        return false;
    LogPrintf("%s v%s (%s)", InfoBytes(fmx::Plugin::kInfoProduct).c_str(), InfoBytes(fmx::Plugin::kInfoVersion).c_str(),
              LogSystemName());
    return true;
}

bool PlugIn::StopLog() { return ::__Corvid__::StopLog(true); }

}  // namespace __Corvid__
