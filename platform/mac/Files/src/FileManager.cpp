// References, catalog information and the changes of items: create, delete, rename, move.
#include "Attributes.h"
#include "Sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace macfiles;

namespace {

// A macro because it must return from the calling function. It stands first in each call, so an
// injected error comes back before arguments are checked or anything changes.
#define INJECTED(call)                                          \
    if (OSErr injected = TakeInjectedError(call); injected != 0) \
    return injected

// lstat looks at the link itself, so a symbolic link with a missing target still counts as
// existing and its name as taken.
bool Exists(const fs::path& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0;
}

// A symbolic link to a folder is not a folder here, again because of lstat.
bool IsFolder(const fs::path& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Volumes are the direct children of the sandbox root. Delete, rename and move use this test to
// refuse a whole volume.
bool IsVolumeRoot(const fs::path& host) {
    return host.parent_path() == Sandbox::Current().Root();
}

// The child of a resolved folder named by an HFS name.
OSErr ChildOf(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, fs::path* child) {
    auto parent = Sandbox::Current().Resolve(parentRef);
    if (!parent) return errFSBadFSRef;
    if (!IsFolder(*parent)) return dirNFErr;
    // A null name is accepted only with length 0, where the view built below reads nothing.
    if (!name && nameLength) return paramErr;
    auto hostName = HostNameFromHfs(std::u16string_view(reinterpret_cast<const char16_t*>(name), nameLength));
    if (!hostName) return bdNamErr;
    Sandbox& sandbox = Sandbox::Current();
    *child = *parent / *hostName;
    // An item really present in the Volumes folder wins; the volume of that name is tried only
    // when there is none.
    if (sandbox.IsVolumesFolder(*parent) && !Exists(*child) && sandbox.VolumeNamed(*hostName))
        *child = sandbox.Root() / *hostName;  // a volume seen through /Volumes
    return noErr;
}

UTCDateTime UtcFromUnix(time_t seconds) {
    // Seconds from the start of 1904, where Mac time begins, to the start of 1970. Unix time 0
    // gives high 0 and low 2082844800; the high part becomes 1 at Unix time 2212122496, when the
    // sum reaches 2^32.
    constexpr UInt64 kFrom1904 = 2082844800ull;
    UInt64 mac = UInt64(seconds) + kFrom1904;
    return UTCDateTime{UInt16(mac >> 32), UInt32(mac), 0};
}

void FillSpec(const fs::path& host, FSSpec* spec) {
    Sandbox& sandbox = Sandbox::Current();
    std::memset(spec, 0, sizeof *spec);
    spec->vRefNum = sandbox.VolumeOf(host).value_or(0);
    // A volume's root has no enclosing folder in the sandbox's volumes, so it gets the fixed
    // parent id 1 rather than the id of the sandbox folder.
    spec->parID = IsVolumeRoot(host) ? 1 : SInt32(sandbox.NodeId(host.parent_path()));
    std::string name = host.filename().string();
    for (char& c : name)
        if (c == ':') c = '/';
    // Str63 holds a length byte and 63 more, so the limit counts UTF-8 bytes, not characters.
    size_t length = std::min<size_t>(name.size(), 63);
    spec->name[0] = UInt8(length);
    std::memcpy(spec->name + 1, name.data(), length);
}

// Applies just the two settable parts and ignores other bits. Finder information goes first, so if
// setting the lock fails, the new Finder information is already stored.
OSErr ApplyCatalogInfo(const fs::path& host, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* info) {
    if (!info) return noErr;
    if (whichInfo & kFSCatInfoFinderInfo)
        if (OSErr err = SetFinderInfo(host, info->finderInfo)) return err;
    if (whichInfo & kFSCatInfoNodeFlags)
        if (OSErr err = SetLocked(host, info->nodeFlags & kFSNodeLockedMask)) return err;
    return noErr;
}

OSErr CreateItem(const fs::path& host, bool folder, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* info,
                 FSRef* newRef, FSSpec* newSpec) {
    if (Exists(host)) return dupFNErr;
    if (folder) {
        if (mkdir(host.c_str(), 0755) != 0) return ErrorFromErrno(errno);
    } else {
        // O_EXCL makes the open fail if the name was taken after the check above, instead of
        // opening the other item.
        int fd = open(host.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        if (fd < 0) return ErrorFromErrno(errno);
        close(fd);
    }
    if (OSErr err = ApplyCatalogInfo(host, whichInfo, info)) return err;
    if (newSpec) FillSpec(host, newSpec);
    return Sandbox::Current().MakeRef(host, newRef);
}

// Shared by both path functions; call carries the public name, so that an error can be injected
// into one of them alone.
OSErr PathMakeRef(const char* call, const UInt8* path, bool follow, FSRef* ref, Boolean* isDirectory) {
    INJECTED(call);
    if (!path) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.HostFromPosix(reinterpret_cast<const char*>(path));
    if (!host) return fnfErr;
    if (follow) {
        std::error_code ec;
        // canonical resolves the links of the whole path and fails when an item is missing, so a
        // link with no target gives fnfErr.
        fs::path real = fs::canonical(*host, ec);
        if (ec) return fnfErr;
        // A link can lead out of the sandbox; a target on none of its volumes is reported as not
        // found.
        if (!sandbox.VolumeOf(real)) return fnfErr;
        host = real;
    }
    // Needed for the case without following, where nothing has yet looked at the disk. A link at
    // the end is then found as itself.
    if (!Exists(*host)) return fnfErr;
    if (isDirectory) *isDirectory = IsFolder(*host);
    return sandbox.MakeRef(*host, ref);
}

}  // namespace

extern "C" {

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
    return PathMakeRef("FSPathMakeRef", path, true, ref, isDirectory);
}

OSStatus FSPathMakeRefWithOptions(const UInt8* path, FSPathMakeRefOptions options, FSRef* ref, Boolean* isDirectory) {
    bool follow = !(options & kFSPathMakeRefDoNotFollowLeafSymlink);
    return PathMakeRef("FSPathMakeRefWithOptions", path, follow, ref, isDirectory);
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
    INJECTED("FSRefMakePath");
    if (!path) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.Resolve(ref);
    if (!host) return errFSBadFSRef;
    auto posix = sandbox.PosixFromHost(*host);
    if (!posix) return errFSBadFSRef;
    // The NUL counts too: "/Users/tester" has 13 bytes and needs a maxPathSize of 14. A smaller
    // buffer is left untouched.
    if (posix->size() + 1 > maxPathSize) return buffersTooSmall;
    std::memcpy(path, posix->c_str(), posix->size() + 1);
    return noErr;
}

OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                         TextEncoding textEncodingHint, FSRef* newRef) {
    INJECTED("FSMakeFSRefUnicode");
    fs::path child;
    if (OSErr err = ChildOf(parentRef, nameLength, name, &child)) return err;
    if (!Exists(child)) return fnfErr;
    return Sandbox::Current().MakeRef(child, newRef);
}

OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
    INJECTED("FSCompareFSRefs");
    Sandbox& sandbox = Sandbox::Current();
    auto first = sandbox.Resolve(ref1);
    auto second = sandbox.Resolve(ref2);
    if (!first || !second) return errFSBadFSRef;
    // Tested before the items are compared, so references on two volumes give diffVolErr and not
    // errFSRefsDifferent.
    if (sandbox.VolumeOf(*first) != sandbox.VolumeOf(*second)) return diffVolErr;
    struct stat a, b;
    if (lstat(first->c_str(), &a) != 0 || lstat(second->c_str(), &b) != 0) return fnfErr;
    // Identity is the inode number, not the path. As lstat is used, a symbolic link and its target
    // differ.
    return a.st_ino == b.st_ino ? OSErr(noErr) : OSErr(errFSRefsDifferent);
}

// Each output may be null and is then skipped. whichInfo does not narrow the work: a given
// catalogInfo is cleared and filled as a whole.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
    INJECTED("FSGetCatalogInfo");
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.Resolve(ref);
    if (!host) return errFSBadFSRef;
    struct stat st;
    if (lstat(host->c_str(), &st) != 0) return ErrorFromErrno(errno);
    bool folder = S_ISDIR(st.st_mode);
    bool root = IsVolumeRoot(*host);
    if (catalogInfo) {
        std::memset(catalogInfo, 0, sizeof *catalogInfo);
        catalogInfo->nodeFlags = UInt16((folder ? kFSNodeIsDirectoryMask : 0) | (IsLocked(*host) ? kFSNodeLockedMask : 0));
        catalogInfo->volume = *sandbox.VolumeOf(*host);
        catalogInfo->parentDirID = root ? 1 : sandbox.NodeId(host->parent_path());
        catalogInfo->nodeID = sandbox.NodeId(*host);
        catalogInfo->contentModDate = UtcFromUnix(st.st_mtime);
        // Sizes and Finder information are filled for non-folders and valence for folders; the
        // other kind keeps the zeros from memset.
        if (!folder) {
            auto info = macfiles::FinderInfo(*host);
            std::memcpy(catalogInfo->finderInfo, info.data(), info.size());
            catalogInfo->dataLogicalSize = UInt64(st.st_size);
            // Rounds up to whole 4096-byte blocks: 0 stays 0, 1 gives 4096 and 4097 gives 8192.
            catalogInfo->dataPhysicalSize = (UInt64(st.st_size) + 4095) / 4096 * 4096;
            struct stat fork;
            // The resource fork is a host file of its own; when it is missing, both of its sizes
            // stay 0.
            if (stat(sandbox.ResourceForkPath(*host).c_str(), &fork) == 0) {
                catalogInfo->rsrcLogicalSize = UInt64(fork.st_size);
                catalogInfo->rsrcPhysicalSize = (UInt64(fork.st_size) + 4095) / 4096 * 4096;
            }
        } else {
            std::error_code ec;
            // Counts direct entries only, without descending. An error ends the loop with the
            // count reached so far.
            for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
                ++catalogInfo->valence;
        }
        catalogInfo->textEncodingHint = kTextEncodingUnknown;
    }
    if (outName) {
        std::u16string name = HfsNameFromHost(host->filename().string());
        outName->length = UInt16(std::min<size_t>(name.size(), 255));
        std::memcpy(outName->unicode, name.data(), outName->length * sizeof(UniChar));
    }
    if (fsSpec) FillSpec(*host, fsSpec);
    if (parentRef) {
        // There is no parent item to refer to above a volume's root, so the reference is zeroed
        // and the call still succeeds.
        if (root)
            std::memset(parentRef, 0, sizeof *parentRef);
        else
            sandbox.MakeRef(host->parent_path(), parentRef);
    }
    return noErr;
}

OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo) {
    INJECTED("FSSetCatalogInfo");
    if (!catalogInfo) return paramErr;
    auto host = Sandbox::Current().Resolve(ref);
    if (!host) return errFSBadFSRef;
    return ApplyCatalogInfo(*host, whichInfo, catalogInfo);
}

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec) {
    INJECTED("FSCreateFileUnicode");
    fs::path child;
    if (OSErr err = ChildOf(parentRef, nameLength, name, &child)) return err;
    return CreateItem(child, false, whichInfo, catalogInfo, newRef, newSpec);
}

OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                               FSSpec* newSpec, UInt32* newDirID) {
    INJECTED("FSCreateDirectoryUnicode");
    fs::path child;
    if (OSErr err = ChildOf(parentRef, nameLength, name, &child)) return err;
    if (OSErr err = CreateItem(child, true, whichInfo, catalogInfo, newRef, newSpec)) return err;
    // Reached only once the folder exists, as the id is that of the item on disk.
    if (newDirID) *newDirID = Sandbox::Current().NodeId(child);
    return noErr;
}

OSErr FSDeleteObject(const FSRef* ref) {
    INJECTED("FSDeleteObject");
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.Resolve(ref);
    if (!host) return errFSBadFSRef;
    if (IsVolumeRoot(*host)) return fBsyErr;
    // The lock is tested here because the host's rmdir and unlink know nothing of the attribute.
    if (IsLocked(*host)) return fLckdErr;
    if (IsFolder(*host)) return rmdir(host->c_str()) == 0 ? OSErr(noErr) : ErrorFromErrno(errno);
    // The fork's path is taken while the file still exists, and the fork goes last, so a failed
    // unlink of the file leaves both in place. The second unlink's result is ignored because a
    // file need not have a resource fork.
    fs::path fork = sandbox.ResourceForkPath(*host);
    if (unlink(host->c_str()) != 0) return ErrorFromErrno(errno);
    unlink(fork.c_str());
    return noErr;
}

OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name, TextEncoding textEncodingHint,
                      FSRef* newRef) {
    INJECTED("FSRenameUnicode");
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.Resolve(ref);
    if (!host) return errFSBadFSRef;
    if (IsVolumeRoot(*host)) return paramErr;
    if (!name && nameLength) return paramErr;
    auto hostName = HostNameFromHfs(std::u16string_view(reinterpret_cast<const char16_t*>(name), nameLength));
    // The name is judged before the lock, so a bad name on a locked item gives bdNamErr, not
    // fLckdErr.
    if (!hostName) return bdNamErr;
    if (IsLocked(*host)) return fLckdErr;
    fs::path target = host->parent_path() / *hostName;
    // Renaming to the present name succeeds without change; without this test the item would be
    // found as its own duplicate.
    if (target != *host) {
        // The host's rename would silently replace an existing file, so a taken name must be
        // refused first.
        if (Exists(target)) return dupFNErr;
        if (rename(host->c_str(), target.c_str()) != 0) return ErrorFromErrno(errno);
    }
    return sandbox.MakeRef(target, newRef);
}

OSErr FSMoveObject(const FSRef* ref, const FSRef* destDirectory, FSRef* newRef) {
    INJECTED("FSMoveObject");
    Sandbox& sandbox = Sandbox::Current();
    auto host = sandbox.Resolve(ref);
    auto folder = sandbox.Resolve(destDirectory);
    if (!host || !folder) return errFSBadFSRef;
    if (!IsFolder(*folder)) return errFSNotAFolder;
    // This comes before the root test: moving a volume's root to another volume gives diffVolErr,
    // and into its own volume paramErr.
    if (sandbox.VolumeOf(*host) != sandbox.VolumeOf(*folder)) return diffVolErr;
    if (IsVolumeRoot(*host)) return paramErr;
    if (IsLocked(*host)) return fLckdErr;
    // The item keeps its name. If it already lies in that folder, target equals its present path
    // and the move does nothing but make the reference.
    fs::path target = *folder / host->filename();
    if (target != *host) {
        if (Exists(target)) return dupFNErr;
        if (rename(host->c_str(), target.c_str()) != 0) return ErrorFromErrno(errno);
    }
    return sandbox.MakeRef(target, newRef);
}

OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
    INJECTED("FSpMakeFSRef");
    if (!source) return paramErr;
    Sandbox& sandbox = Sandbox::Current();
    // The volume is checked first, so an unknown volume gives nsvErr and a bad folder id on a
    // known one dirNFErr.
    if (!sandbox.VolumeName(source->vRefNum)) return nsvErr;
    auto folder = sandbox.FindNode(source->vRefNum, UInt32(source->parID));
    if (!folder || !IsFolder(*folder)) return dirNFErr;
    std::string name(reinterpret_cast<const char*>(source->name + 1), source->name[0]);
    // Reverses the exchange made in FillSpec: "a/b" becomes the host name "a:b". A colon cannot
    // occur in a Mac name, so it is refused rather than passed on.
    for (char& c : name) {
        if (c == ':') return bdNamErr;
        if (c == '/') c = ':';
    }
    // Appending an empty name would leave a trailing slash and thus a path with no file name, so
    // the folder's path is used as it is.
    fs::path host = name.empty() ? *folder : *folder / name;
    if (!Exists(host)) return fnfErr;
    return sandbox.MakeRef(host, newRef);
}

}  // extern "C"
