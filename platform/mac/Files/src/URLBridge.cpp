/*
 * Converts between CFURL and FSRef by way of a path in a 4096-byte buffer; a path that doesn't fit
 * makes the conversion fail.
 */
#include <mac/CFURLFSRef.h>

#include <cstring>
#include <vector>

extern "C" {

Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef) {
    if (!url || !fsRef) return false;
    std::vector<UInt8> path(4096);
    // The true argument resolves a relative URL against its base, as FSPathMakeRef needs a full
    // path.
    if (!CFURLGetFileSystemRepresentation(url, true, path.data(), CFIndex(path.size()))) return false;
    return FSPathMakeRef(path.data(), fsRef, nullptr) == noErr;
}

// Returns null on failure; otherwise the caller owns the URL and releases it.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef) {
    std::vector<UInt8> path(4096);
    FSCatalogInfo info;
    if (!fsRef || FSRefMakePath(fsRef, path.data(), UInt32(path.size())) != noErr ||
        FSGetCatalogInfo(fsRef, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr)
        return nullptr;
    // The folder flag comes from the catalog, since the path text alone doesn't show whether the
    // URL needs a trailing slash.
    return CFURLCreateFromFileSystemRepresentation(allocator, path.data(),
                                                   CFIndex(std::strlen(reinterpret_cast<char*>(path.data()))),
                                                   (info.nodeFlags & kFSNodeIsDirectoryMask) != 0);
}

}  // extern "C"
