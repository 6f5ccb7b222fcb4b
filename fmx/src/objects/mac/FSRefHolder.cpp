// The binding layer's holder of a file reference: set, compared, read as a path or a name, and
// turned into a host path through the host's platform file spec.
#include <cstring>

#include <kstd/utf_convert.h>

#include "MacImps.h"
#include "mac/Files.h"

namespace fmx::mac {

namespace {

const FSRef* RefOf(const FSRefHolder& holder) { return reinterpret_cast<const FSRef*>(holder.ref); }

}  // namespace

bool SetFSRefHolder(FSRefHolder& holder, const void* fsRef, bool refuseFolder)
{
    // Clearing the flag first means that each early return below leaves the holder invalid, even
    // when it held a good reference before. The old bytes stay in ref, which is why the readers in
    // this file test valid before they touch it.
    holder.valid = false;
    if (!fsRef)
        return false;
    const FSRef* ref = static_cast<const FSRef*>(fsRef);
    if (refuseFolder) {
        FSCatalogInfo info;
        // The flags are looked at only after the catalog call has succeeded, since info is not
        // initialized before that. A reference whose catalog entry cannot be read is refused just
        // like a folder.
        if (FSGetCatalogInfo(ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr ||
            (info.nodeFlags & kFSNodeIsDirectoryMask))
            return false;
    }
    static_assert(sizeof(FSRef) == sizeof holder.ref, "an FSRef is 80 bytes");
    std::memcpy(holder.ref, ref, sizeof holder.ref);
    holder.valid = true;
    return true;
}

bool FSRefHolderEquals(const FSRefHolder& holder, const void* fsRef)
{
    // An invalid holder equals nothing, and the system is asked only when both references are
    // there.
    return holder.valid && fsRef && FSCompareFSRefs(RefOf(holder), static_cast<const FSRef*>(fsRef)) == noErr;
}

size_t FSRefHolderPosixPath(const FSRefHolder& holder, kstd::basic_buffer<char>& out)
{
    // The size passed includes the closing zero that strlen relies on, so the longest path that
    // fits has 1023 bytes.
    UInt8 path[1024];
    if (!holder.valid || FSRefMakePath(RefOf(holder), path, sizeof path) != noErr)
        return 0;
    const size_t length = std::strlen(reinterpret_cast<const char*>(path));
    return out.assign(reinterpret_cast<const char*>(path), length) ? length : 0;
}

size_t FSRefHolderName(const FSRefHolder& holder, kstd::basic_buffer<char>& out)
{
    // The name comes as counted UTF-16 without a closing zero, so its length field has to go along
    // to the conversion.
    HFSUniStr255 name;
    if (!holder.valid || FSGetCatalogInfo(RefOf(holder), 0, nullptr, &name, nullptr, nullptr) != noErr)
        return 0;
    if (!kstd::utf16_to_utf8(out, reinterpret_cast<const unsigned short*>(name.unicode), name.length, false))
        return 0;
    return out.size();
}

bool HostPathFromFSRefHolder(const FSRefHolder& holder, void* hostPath)
{
    if (!holder.valid || !hostPath)
        return false;
    // The host's platform file spec as the layer builds it: {FSRef, host text}.
    struct PlatformSpec {
        uint8_t ref[80] = {};
        HostText text;
    } spec;
    // The cast relies on the member order above: the reference takes bytes 0 to 79 and the text
    // starts at 80. The HostText member constructs that text and releases it on every return.
    auto* platformSpec = reinterpret_cast<draco::FilePlatformSpec*>(&spec);
    static BoundMember<draco::Error (draco::FilePlatformSpec::*)(const void*)> setSpec;
    draco::Error error =
        (platformSpec->*setSpec.Get(GetSupportLibraryName(), "__ZN5Draco16FilePlatformSpec3SetEPK5FSRef"))(holder.ref);
    // Taking the index also resets the error value, which is then reused for the second host call.
    if (TakeErrorIndex(error) != 0)
        return false;
    static BoundMember<draco::Error (draco::UniversalPath::*)(const draco::FilePlatformSpec&)> setPath;
    error = (static_cast<draco::UniversalPath*>(hostPath)->*setPath.Get(
                GetSupportLibraryName(), "__ZN5Draco13UniversalPath3SetERKNS_16FilePlatformSpecE"))(*platformSpec);
    return TakeErrorIndex(error) == 0;
}

}  // namespace fmx::mac
