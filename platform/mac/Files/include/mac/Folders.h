// Folder Manager: the special folders of the system, the user and each volume.
#pragma once

#include <mac/Files.h>

// Where to look: a volume reference number or one of these domains.
enum : SInt16 {
    kOnSystemDisk = -32768,
    kOnAppropriateDisk = -32767,
    kSystemDomain = -32766,
    kLocalDomain = -32765,
    kNetworkDomain = -32764,
    kUserDomain = -32763,
};

enum : Boolean { kDontCreateFolder = 0, kCreateFolder = 1 };

enum : OSType {
    kDesktopFolderType = 'desk',
    kTemporaryFolderType = 'temp',
    kDocumentsFolderType = 'docs',
    kCurrentUserFolderType = 'cusr',
    kPreferencesFolderType = 'pref',
    kSystemFolderType = 'macs',
    kFontsFolderType = 'font',
    kApplicationsFolderType = 'apps',
    kVolumeRootFolderType = 'root',
    kSharedUserDataFolderType = 'shdf',
    kTrashFolderType = 'trsh',
    kApplicationSupportFolderType = 'asup',
    kDomainLibraryFolderType = 'dlib',
};

extern "C" {

// The folder of that type in the volume or domain; fnfErr when it is missing and not to be
// created, or when the type has no folder there.
OSErr FSFindFolder(SInt16 vRefNum, OSType folderType, Boolean createFolder, FSRef* foundRef);

}  // extern "C"
