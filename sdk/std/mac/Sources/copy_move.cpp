#include "path_text.h"

#include <mac/CopyObject.h>

using namespace kstd_mac;

namespace {

// A destination path split into its folder's reference and the item's name.
struct Destination {
    FSRef folder{};
    MacPath name;
};

// The folder must exist; a destination directly under the root has the root as its folder.
bool FindDestinationFolder(const MacPath& destination, Destination& out) {
    MacPath folder, name;
    if (GetParentFolderFromPathEx(destination, true, folder) != kMacNoErr ||
        GetFileNameFromPathEx(destination, true, name) != kMacNoErr || name.empty())
        return false;
    if (folder.empty()) folder = Text("/");
    MacPath missing;
    bool isFolder = false;
    if (!GetFSRefFromFullPath(folder, true, &out.folder, &missing, &isFolder) || !missing.empty() || !isFolder)
        return false;
    out.name = SwapSeparators(name);
    return true;
}

OSErr ForwardProgress(UInt64 chunkBytes, void* refCon) {
    return OSErr(reinterpret_cast<MacCopyProgressProc>(refCon)(chunkBytes));
}

// Moves an item into a folder under a new name. When the renaming fails the item goes back,
// so that a failure leaves the item where it was.
OSErr MoveAndRename(const FSRef& item, const Destination& to) {
    FSRef origin;
    HFSUniStr255 originalName;
    if (OSErr err = FSGetCatalogInfo(&item, kFSCatInfoNone, nullptr, &originalName, nullptr, &origin)) return err;
    if (OSErr err = FSMoveObject(&item, &to.folder, nullptr)) return err;
    OSErr err = RenameItem(item, to.name);
    if (err != noErr) FSMoveObject(&item, &origin, nullptr);
    return err;
}

}  // namespace

int CopyFile(const MacPath& source, const MacPath& destination, MacCopyProgressProc progress, bool replace) {
    FSRef from;
    MacPath missing;
    if (!GetFSRefFromFullPath(source, true, &from, &missing, nullptr) || !missing.empty()) return kMacErrBadParam;
    Destination to;
    if (!FindDestinationFolder(destination, to)) return kMacErrBadParam;
    HFSUniStr255 name;
    name.length = UInt16(to.name.size());
    std::copy(to.name.begin(), to.name.end(), name.unicode);
    OSErr err = FSCopyObject(&from, &to.folder, &name, replace ? kDupeActionReplace : kDupeActionStandard,
                             progress ? ForwardProgress : nullptr, reinterpret_cast<void*>(progress), nullptr);
    return err == userCanceledErr ? kMacErrCancelled : GetErrorFromSystemErrorCode(err);
}

int MoveFile(const MacPath& source, const MacPath& destination, MacCopyProgressProc, bool replace) {
    FSRef from;
    MacPath missing;
    if (!GetFSRefFromFullPath(source, true, &from, &missing, nullptr) || !missing.empty()) return kMacErrNotFound;
    Destination to;
    if (!FindDestinationFolder(destination, to)) return kMacErrNotFound;
    FSRef existing;
    bool existingIsFolder = false;
    if (!GetFSRefFromFullPath(destination, true, &existing, &missing, &existingIsFolder)) return kMacErrBadParam;
    if (!missing.empty()) return GetErrorFromSystemErrorCode(MoveAndRename(from, to));
    if (FSCompareFSRefs(&from, &existing) == noErr) return kMacNoErr;  // already there
    if (!replace) return kMacErrExists;

    // A folder in the way is removed first: only an empty one can be. If the move then fails,
    // an empty folder takes its place again.
    if (existingIsFolder) {
        if (OSErr err = FSDeleteObject(&existing)) return GetErrorFromSystemErrorCode(err);
        OSErr err = MoveAndRename(from, to);
        if (err != noErr)
            FSCreateDirectoryUnicode(&to.folder, to.name.size(), to.name.data(), kFSCatInfoNone, nullptr, nullptr,
                                     nullptr, nullptr);
        return GetErrorFromSystemErrorCode(err);
    }
    // A file in the way steps aside under a free name and comes back if the move fails.
    MacPath aside = destination;
    if (GenerateUniqueFileNameEx(aside, true) != kMacNoErr) return kMacErrBadParam;
    MacPath asideName;
    GetFileNameFromPath(aside, true, asideName);
    if (OSErr err = RenameItem(existing, SwapSeparators(asideName))) return GetErrorFromSystemErrorCode(err);
    OSErr err = MoveAndRename(from, to);
    if (err != noErr) {
        RenameItem(existing, to.name);
        return GetErrorFromSystemErrorCode(err);
    }
    return GetErrorFromSystemErrorCode(FSDeleteObject(&existing));
}
