// Alias records hold the POSIX path of their item after the record header.
#include <mac/Aliases.h>
#include <mac/Memory.h>

#include <cstring>
#include <string>

namespace {

// Stamped into userType when a record is made; FSResolveAlias refuses a record without it.
constexpr OSType kRecordKind = 'kals';

}  // namespace

extern "C" {

OSErr FSNewAlias(const FSRef* fromFile, const FSRef* target, AliasHandle* inAlias) {
    if (!target || !inAlias) return paramErr;
    UInt8 path[1024];
    if (OSStatus err = FSRefMakePath(target, path, sizeof path)) return OSErr(err);
    size_t length = std::strlen(reinterpret_cast<char*>(path));
    // The path goes in without its NUL, since the handle's size marks its end:
    // "/Users/tester/a.txt" adds 19 bytes to the header.
    Size size = Size(sizeof(AliasRecord) + length);
    Handle handle = NewHandle(size);
    if (!handle) return memFullErr;
    AliasRecord header{kRecordKind, UInt16(size)};
    std::memcpy(*handle, &header, sizeof header);
    std::memcpy(*handle + sizeof header, path, length);
    *inAlias = reinterpret_cast<AliasHandle>(handle);
    return noErr;
}

OSErr NewAlias(const FSSpec* fromFile, const FSSpec* target, AliasHandle* newAlias) {
    if (!target) return paramErr;
    FSRef ref;
    // The target must exist: a specification that names no item fails here, before a handle is
    // allocated.
    if (OSErr err = FSpMakeFSRef(target, &ref)) return err;
    return FSNewAlias(nullptr, &ref, newAlias);
}

OSErr FSResolveAlias(const FSRef* fromFile, AliasHandle alias, FSRef* target, Boolean* wasChanged) {
    if (!alias || !*alias || !target) return paramErr;
    Size size = GetHandleSize(reinterpret_cast<Handle>(alias));
    AliasRecord header;
    if (size < Size(sizeof header)) return paramErr;
    std::memcpy(&header, *alias, sizeof header);
    // aliasSize must still equal the handle's size, so a record cut or grown after it was made is
    // refused.
    if (header.userType != kRecordKind || header.aliasSize != size) return paramErr;
    std::string path(reinterpret_cast<const char*>(*alias) + sizeof header, size - sizeof header);
    if (wasChanged) *wasChanged = false;
    // The stored path is looked up afresh with symbolic links followed, so the result is whatever
    // item stands there now.
    return OSErr(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), target, nullptr));
}

}  // extern "C"
