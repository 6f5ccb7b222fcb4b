/*
 * Checks, changes and removes single items named by path. The operations start from one lookup
 * that tells apart an unresolvable path, a missing item in an existing folder and an existing
 * item, and then choose a library code or make the system call. System results are translated to
 * library codes in the "Ex" forms.
 */
#include "path_text.h"

#include <limits>

using namespace kstd_mac;

namespace {

// The item at a path: whether the path resolves, and if so its reference (or the folder's
// reference when nothing exists there), whether something exists and whether it is a folder.
struct Item {
    bool resolved = false;
    bool exists = false;
    bool folder = false;
    FSRef ref{};
    MacPath name;
};

Item Lookup(const MacPath& path, bool posix) {
    Item item;
    item.resolved = GetFSRefFromFullPath(path, posix, &item.ref, &item.name, &item.folder);
    // A leftover name means that ref is the parent folder, not the item, so exists must be checked
    // before ref is used as the item.
    item.exists = item.resolved && item.name.empty();
    return item;
}

}  // namespace

bool FileExists(const MacPath& path, bool posix, bool& exists) {
    Item item = Lookup(path, posix);
    // On failure exists is left as the caller set it.
    if (!item.resolved) return false;
    exists = item.exists;
    return true;
}

int GetFileSizeEx(const MacPath& path, bool posix, UInt64& size) {
    Item item = Lookup(path, posix);
    if (!item.exists) return kMacErrNotFound;
    if (item.folder) return kMacErrIsFolder;
    FSCatalogInfo info;
    OSErr err = FSGetCatalogInfo(&item.ref, kFSCatInfoDataSizes | kFSCatInfoRsrcSizes, &info, nullptr, nullptr, nullptr);
    if (err != noErr) return GetErrorFromSystemErrorCode(err);
    // The size covers both the data and the resource fork: 1000 and 200 bytes give 1200.
    size = info.dataLogicalSize + info.rsrcLogicalSize;
    return kMacNoErr;
}

bool GetFileSize(const MacPath& path, bool posix, UInt32& size) {
    UInt64 full = 0;
    // A size beyond 32 bits is refused rather than cut.
    if (GetFileSizeEx(path, posix, full) != kMacNoErr || full > std::numeric_limits<UInt32>::max()) return false;
    size = UInt32(full);
    return true;
}

bool MakeFileReadOnly(const MacPath& path, bool posix, bool readOnly) {
    Item item = Lookup(path, posix);
    if (!item.exists || item.folder) return false;
    FSCatalogInfo info;
    if (FSGetCatalogInfo(&item.ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr) return false;
    // The flags read above are changed in the lock bit alone and written back, so the others keep
    // their values.
    info.nodeFlags = readOnly ? UInt16(info.nodeFlags | kFSNodeLockedMask) : UInt16(info.nodeFlags & ~kFSNodeLockedMask);
    return FSSetCatalogInfo(&item.ref, kFSCatInfoNodeFlags, &info) == noErr;
}

int RenameFileEx(const MacPath& path, const MacPath& newName, bool posix) {
    Item item = Lookup(path, posix);
    // Folders are not refused here, so this renames them too.
    if (!item.exists) return kMacErrNotFound;
    return GetErrorFromSystemErrorCode(RenameItem(item.ref, newName));
}

bool RenameFile(const MacPath& path, const MacPath& newName, bool posix) {
    return RenameFileEx(path, newName, posix) == kMacNoErr;
}

int RemoveFileEx(const MacPath& path, bool posix) {
    Item item = Lookup(path, posix);
    if (!item.resolved) return kMacErrNotFound;
    // Removing what is already gone counts as success, provided its folder exists: with /a present
    // and /a/b missing, /a/b gives kMacNoErr, but /a/b/c gives kMacErrNotFound.
    if (!item.exists) return kMacNoErr;
    // A symbolic link to a folder does not count as a folder, so it passes and the link itself is
    // deleted.
    if (item.folder) return kMacErrIsFolder;
    return GetErrorFromSystemErrorCode(FSDeleteObject(&item.ref));
}

bool RemoveFile(const MacPath& path, bool posix) { return RemoveFileEx(path, posix) == kMacNoErr; }

int CreateFolderEx(const MacPath& path, bool posix) {
    constexpr size_t kMaxFolderPath = 1024;
    if (path.size() > kMaxFolderPath) return kMacErrBadParam;
    Item item = Lookup(path, posix);
    if (!item.resolved) return kMacErrNotFound;
    if (item.exists) return kMacErrExists;
    // Nothing exists at the path here, so ref is the parent and name the new folder's name. One
    // level is made; missing parents were refused above.
    return GetErrorFromSystemErrorCode(FSCreateDirectoryUnicode(&item.ref, item.name.size(), item.name.data(),
                                                                kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr));
}

// The plain form takes an HFS path, with ':' as separator.
bool CreateFolder(const MacPath& path) { return CreateFolderEx(path, false) == kMacNoErr; }

int RemoveFolderEx(const MacPath& path, bool posix) {
    Item item = Lookup(path, posix);
    if (!item.resolved) return kMacErrNotFound;
    if (!item.exists) return kMacNoErr;
    if (!item.folder) return kMacErrNotFolder;
    // The deletion does not descend into the folder, so one that still has contents is refused by
    // the system.
    return GetErrorFromSystemErrorCode(FSDeleteObject(&item.ref));
}

bool RemoveFolder(const MacPath& path) { return RemoveFolderEx(path, false) == kMacNoErr; }
