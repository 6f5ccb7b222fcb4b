/*
 * Turns a path of either style into a File Manager reference and a reference back into a path.
 * Resolution first brings the path to UTF-8 POSIX form, then looks up its folder, and last the
 * item by its HFS name in that folder. An item that does not exist still resolves if its folder
 * does: the caller then gets the folder's reference and the missing name.
 */
#include "path_text.h"

#include <vector>

using namespace kstd_mac;

namespace {

constexpr size_t kMaxPathBytes = 4096;

bool IsFolderRef(const FSRef& ref) {
    FSCatalogInfo info;
    return FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) == noErr &&
           (info.nodeFlags & kFSNodeIsDirectoryMask);
}

bool ResolveWhole(const std::string& posix, FSRef* ref, MacPath* name, bool* isFolder) {
    FSRef found;
    Boolean folder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(posix.c_str()), &found, &folder) != noErr) return false;
    if (ref) *ref = found;
    if (name) name->clear();
    if (isFolder) *isFolder = folder;
    return true;
}

}  // namespace

bool GetFSRefFromFullPath(const MacPath& path, bool posix, FSRef* ref, MacPath* name, bool* isFolder) {
    auto whole = PosixPath(path, posix);
    if (!whole) return false;
    std::string full = *whole;
    // One trailing slash goes, so "/a/b/" gives the leaf "b" and not an empty one; "/" itself
    // stays.
    if (full.size() > 1 && full.back() == '/') full.pop_back();
    size_t slash = full.rfind('/');
    std::string leaf = full.substr(slash + 1);
    // The root, "." and ".." have no name to look up in a parent folder, so the system resolves
    // the path as a whole.
    if (full == "/" || leaf == "." || leaf == "..") return ResolveWhole(full, ref, name, isFolder);

    // The last component is looked up in its folder, so that a symbolic link is the link itself.
    std::string parentPath = slash == 0 ? "/" : full.substr(0, slash);
    FSRef parent;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(parentPath.c_str()), &parent, nullptr) != noErr) return false;
    MacPath hfsName = SwapSeparators(FromUtf8(leaf));
    // An empty name also stands for a leaf that was not valid UTF-8; 255 units is the longest HFS
    // name.
    if (hfsName.empty() || hfsName.size() > 255) return false;
    FSRef item;
    OSErr err = FSMakeFSRefUnicode(&parent, hfsName.size(), hfsName.data(), kTextEncodingUnknown, &item);
    if (err == noErr) {
        if (ref) *ref = item;
        if (name) name->clear();
        if (isFolder) *isFolder = IsFolderRef(item);
        return true;
    }
    if (err != fnfErr || !IsFolderRef(parent)) return false;
    // A filled name tells the caller that the item is missing and that ref is its folder; for an
    // existing item the name is cleared.
    if (ref) *ref = parent;
    if (name) *name = hfsName;
    if (isFolder) *isFolder = false;
    return true;
}

bool GetFullPath(const FSRef& ref, bool posix, MacPath& path) {
    std::vector<UInt8> buffer(kMaxPathBytes);
    if (FSRefMakePath(&ref, buffer.data(), UInt32(buffer.size())) != noErr) return false;
    std::string text(reinterpret_cast<const char*>(buffer.data()));
    if (posix) {
        path = FromUtf8(text);
        return !path.empty();
    }
    auto hfs = HfsFromPosix(text);
    if (!hfs) return false;
    path = *hfs;
    return true;
}
