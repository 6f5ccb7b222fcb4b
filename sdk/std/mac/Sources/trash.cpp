#include "path_text.h"

#include <mac/CFDate.h>
#include <mac/CFTimeZone.h>
#include <mac/Folders.h>

using namespace kstd_mac;

namespace {

constexpr size_t kMaxTrashName = 250;
constexpr int kMaxAttempts = 64;

// " hh-mm-ss" of the current time in the system's time zone.
MacPath TimeStamp() {
    CFTimeZoneRef zone = CFTimeZoneCopySystem();
    CFGregorianDate now = CFAbsoluteTimeGetGregorianDate(CFAbsoluteTimeGetCurrent(), zone);
    if (zone) CFRelease(zone);
    static const unsigned short kFormat[] = {' ', '%', '.', '2', 'd', '-', '%', '.', '2', 'd', '-', '%', '.', '2', 'd', 0};
    MacPath stamp;
    stamp.assignf(kFormat, SInt32(now.hour), SInt32(now.minute), SInt32(now.second));
    return stamp;
}

// The name with the time stamp before its extension, its stem cut so that it stays short.
MacPath StampedName(const MacPath& name) {
    MacPath stem, extension, stamp = TimeStamp();
    SplitExtension(name, stem, extension);
    if (stamp.size() + name.size() > kMaxTrashName) {
        size_t excess = stamp.size() + name.size() - kMaxTrashName;
        stem.resize(stem.size() > excess ? stem.size() - excess : 0);
    }
    return stem + stamp + extension;
}

// The file name of the first free path for name in folder.
int FreeName(const MacPath& folder, MacPath& name) {
    MacPath candidate;
    ComposeFullPath(folder, name, candidate, true);
    if (int code = GenerateUniqueFileNameEx(candidate, true)) return code;
    return GetFileNameFromPathEx(candidate, true, name);
}

// The item's name is taken in the trash: it goes there under a stamped name, renamed in place
// first. Whatever fails after the renaming gives the item its own name back.
int MoveRenamedToTrash(const FSRef& item, const MacPath& path, const FSRef& trash) {
    MacPath original, folder, trashPath;
    if (GetFileNameFromPathEx(path, true, original) || GetParentFolderFromPathEx(path, true, folder) ||
        !GetFullPath(trash, true, trashPath))
        return kMacErrBadParam;
    if (folder.empty()) folder = Text("/");
    MacPath name = StampedName(original);
    bool renamed = false;
    int result = kMacErrOther;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if ((result = FreeName(trashPath, name))) break;
        OSErr err = RenameItem(item, SwapSeparators(name));
        if (err == dupFNErr) {
            if ((result = FreeName(folder, name))) break;
            continue;
        }
        if (err) {
            result = GetErrorFromSystemErrorCode(err);
            break;
        }
        renamed = true;
        err = FSMoveObject(&item, &trash, nullptr);
        if (err == dupFNErr) continue;
        result = GetErrorFromSystemErrorCode(err);
        if (err == noErr) return result;
        break;
    }
    if (renamed) RenameItem(item, SwapSeparators(original));
    return result;
}

}  // namespace

int MoveToTrash(const MacPath& path) {
    FSRef item;
    MacPath missing;
    if (!GetFSRefFromFullPath(path, true, &item, &missing, nullptr)) return kMacErrBadParam;
    if (!missing.empty()) return kMacErrNotFound;  // never the folder of a missing item
    FSCatalogInfo info;
    if (OSErr err = FSGetCatalogInfo(&item, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr))
        return GetErrorFromSystemErrorCode(err);
    FSRef trash;
    if (OSErr err = FSFindFolder(info.volume, kTrashFolderType, kCreateFolder, &trash))
        return GetErrorFromSystemErrorCode(err);
    OSErr err = FSMoveObject(&item, &trash, nullptr);
    if (err != dupFNErr) return GetErrorFromSystemErrorCode(err);
    return MoveRenamedToTrash(item, path, trash);
}
