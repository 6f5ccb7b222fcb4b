// The Mac bodies of the file locations: the process's bundle, the plug-in's bundle and the
// Folder Manager's user folders.
#include <string>


#include "../FileLocationRecord.h"
#include "fmx/Plugin.h"
#include "mac/CFBundle.h"
#include "mac/CFURLFSRef.h"
#include "mac/Folders.h"
#include "mac/Processes.h"

namespace __Corvid__ {

bool HostAppRecord(LocationRecord& record)
{
    if (record.built)
        return true;
    ProcessSerialNumber psn;
    FSRef ref;
    fmx::FilePath path;
    return GetCurrentProcess(&psn) == noErr && GetProcessBundleLocation(&psn, &ref) == noErr &&
           path.AssignFSRef(ref) && record.Set(path);
}

bool PlugInRecord(LocationRecord& record)
{
    if (record.built)
        return true;
    auto bundle = static_cast<CFBundleRef>(fmx::Plugin::GetInstanceHandle());
    if (!bundle)
        return false;
    CFURLRef url = CFBundleCopyBundleURL(bundle);
    if (!url)
        return false;
    FSRef ref;
    fmx::FilePath path;
    bool ok = CFURLGetFSRef(url, &ref) && path.AssignFSRef(ref) && record.Set(path);
    CFRelease(url);
    return ok;
}

bool SystemUserFolder(int32_t kind, fmx::FilePath& folder)
{
    static const OSType kTypes[] = {kPreferencesFolderType, kDocumentsFolderType, kApplicationSupportFolderType};
    FSRef ref;
    if (FSFindFolder(kUserDomain, kTypes[kind], kCreateFolder, &ref) != noErr)
        return false;
    fmx::FilePath item;
    if (!item.AssignFSRef(ref))
        return false;
    return AsFolderPath(item, folder);
}

}  // namespace __Corvid__
