/*
 * Turns a small integer kind into a folder path through the Folder Manager, asking it to create a
 * missing folder. The result ends with a separator, so the temporary name builder can append a
 * file name directly. Output paths are written only on success.
 */
#include "path_text.h"

#include <mac/Folders.h>

using namespace kstd_mac;

namespace {

// Folder type of each kind; 0 where the kind has none.
constexpr OSType kFolderTypes[] = {
    kDesktopFolderType, kTemporaryFolderType, kDocumentsFolderType, kCurrentUserFolderType, kPreferencesFolderType,
    0, kSystemFolderType, kFontsFolderType, kApplicationsFolderType, kVolumeRootFolderType,
    0, 0, 0, 0, kSharedUserDataFolderType,
};

}  // namespace

int GetUserFolderEx(int kind, MacPath& path, bool posix) {
    // The range test must precede the indexing. Kinds 5 and 10 to 13 hold 0 and are refused like
    // those out of range.
    if (kind < 0 || kind >= int(std::size(kFolderTypes)) || kFolderTypes[kind] == 0) return kMacErrUnsupported;
    OSType type = kFolderTypes[kind];
    FSRef folder;
    if (OSErr err = FSFindFolder(kOnSystemDisk, type, kCreateFolder, &folder)) return GetErrorFromSystemErrorCode(err);
    // The root is looked up again with the real volume number of the folder just found, in place
    // of kOnSystemDisk.
    if (type == kVolumeRootFolderType) {
        FSCatalogInfo info;
        if (OSErr err = FSGetCatalogInfo(&folder, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr))
            return GetErrorFromSystemErrorCode(err);
        if (OSErr err = FSFindFolder(info.volume, type, kCreateFolder, &folder)) return GetErrorFromSystemErrorCode(err);
    }
    MacPath found;
    if (!GetFullPath(folder, posix, found)) return kMacErrBadParam;
    if (found.empty() || found.back() != Separator(posix)) found.push_back(Separator(posix));
    path = found;
    return kMacNoErr;
}

bool GetUserFolder(int kind, MacPath& path, bool posix) { return GetUserFolderEx(kind, path, posix) == kMacNoErr; }

bool GetTemporaryFileName(const MacPath& name, const MacPath& suffix, MacPath& path, bool posix) {
    MacPath folder;
    // Kind 1 is the temporary folder's index in kFolderTypes.
    if (GetUserFolderEx(1, folder, posix) != kMacNoErr) return false;
    return GetUniqueFileNameEx(folder + name, suffix, path, posix);
}
