// The Windows bodies of the file locations: the host's executable, the plug-in's module and the
// shell's per-user folders.
#include <windows.h>
#include <shlobj.h>

#include <string>


#include "../FileLocationRecord.h"
#include "fmx/Plugin.h"

namespace __Corvid__ {

namespace {

bool ModuleRecord(HMODULE module, LocationRecord& record)
{
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 1)
        return false;
    fmx::FilePath path;
    return path.AssignSystemPath(name, length) && record.Set(path);
}

}  // namespace

// GetHostExecutablePath: the host's executable, kept once read.
bool HostAppRecord(LocationRecord& record) { return record.built || ModuleRecord(nullptr, record); }

// GetPluginFilePath: the plug-in's module file, kept once read.
bool PlugInRecord(LocationRecord& record)
{
    if (record.built)
        return true;
    auto module = static_cast<HMODULE>(fmx::Plugin::GetInstanceHandle());
    return module && ModuleRecord(module, record);
}

// With the shared GetUserFolder, which adds the plug-in's own folder, this is
// GetPreferencesFolderPath.
bool SystemUserFolder(int32_t kind, fmx::FilePath& folder)
{
    // Preferences live in the roaming application data, documents in the user's documents, the
    // rest in the local application data. A folder the shell cannot give is a failure: no
    // stand-in folder is made up.
    const int csidl = kind == 0 ? CSIDL_APPDATA : kind == 1 ? CSIDL_PERSONAL : CSIDL_LOCAL_APPDATA;
    char path[MAX_PATH + 1] = {};
    if (!SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE) || !path[0])
        return false;
    fmx::FilePath item;
    if (!item.AssignSystemPath(path))
        return false;
    return AsFolderPath(item, folder);
}

}  // namespace __Corvid__
