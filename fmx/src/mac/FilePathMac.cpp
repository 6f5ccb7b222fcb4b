// The Mac bodies of the path's system operations: POSIX paths, file system references, volumes
// and folder creation through the File Manager.
#include "fmx/FilePath.h"
#include "fmx/FmObjects.h"

#include "PathBuilder.h"

#include <kstd/auto_buffer.h>
#include <kstd/utf_compare.h>
#include <kstd/utf_convert.h>
#include <mac/Files.h>

#include <cstring>
#include <string>
#include <vector>

namespace fmx {

namespace {

constexpr size_t kMaxPosixPath = 1024;
// The node ID the File Manager gives to the root folder of a volume; ItemName compares with it to
// recognise roots.
constexpr UInt32 kVolumeRootID = 2;

// Succeeds only for an item that exists, so it also serves as an existence test. isFolder is
// written on success alone.
bool MakeRef(const std::string& posix, FSRef& ref, bool* isFolder = nullptr)
{
    Boolean folder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(posix.c_str()), &ref, &folder) != noErr)
        return false;
    if (isFolder)
        *isFolder = folder;
    return true;
}

// The name of the item (for a volume's root: the volume's name) and whether it is a root.
bool ItemName(const FSRef& ref, std::string& name, bool& isVolumeRoot)
{
    FSCatalogInfo info;
    HFSUniStr255 unicode;
    if (FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, &unicode, nullptr, nullptr) != noErr)
        return false;
    kstd::auto_buffer<char, 256> utf8;
    kstd::utf16_to_utf8(utf8, unicode.unicode, unicode.length, false);
    name.assign(utf8.data(), utf8.size());
    isVolumeRoot = info.nodeID == kVolumeRootID;
    return true;
}

bool BootVolumeName(std::string& name)
{
    // "/" is the root of the boot volume, and the catalog name of a volume's root is the volume's
    // name.
    FSRef root;
    bool isRoot = false;
    return MakeRef("/", root) && ItemName(root, name, isRoot);
}

bool SameName(const std::string& a, const std::string& b)
{
    return kstd::utf_memicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

// "%00" unescapes to a NUL, which no POSIX path can hold: cut there, it would name another item.
bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// The POSIX path of the root of the volume named by an escaped folder component, with a
// trailing "/"; empty when the name holds a NUL.
std::string VolumeRootPath(std::string_view escapedVolume)
{
    // The component is unescaped in two forms: here with '/' for comparing with the volume's own
    // name, further down with ':' for the POSIX path.
    std::string hfsName;
    AppendUnescaped(hfsName, escapedVolume, '/');
    if (HasNul(hfsName))
        return {};
    std::string boot;
    if (BootVolumeName(boot) && SameName(boot, hfsName))
        return "/";
    std::string posixName;
    AppendUnescaped(posixName, escapedVolume, ':');
    std::string candidate = "/Volumes/" + posixName;
    FSRef ref;
    std::string name;
    bool isRoot = false;
    UInt8 rootPath[kMaxPosixPath];
    // An ordinary folder under /Volumes is not enough: the item must be a volume's root, and then
    // the system's own path for it is used. Otherwise the plain candidate is returned, so a volume
    // that is not mounted still gets a path, such as "/Volumes/Data/".
    if (MakeRef(candidate, ref) && ItemName(ref, name, isRoot) && isRoot &&
        FSRefMakePath(&ref, rootPath, sizeof rootPath) == noErr) {
        std::string path = reinterpret_cast<const char*>(rootPath);
        if (path.empty() || path.back() != '/')
            path += '/';
        return path;
    }
    return candidate + "/";
}

// The folder components after the volume, in POSIX form (each followed by "/").
std::vector<std::string> PosixComponentsAfterVolume(const PathString& folder)
{
    std::vector<std::string> parts;
    // "/Disk/a/b/" loses its first slash, then "Disk/", and the loop takes "a" and "b". The folder
    // text must begin and end with "/", since slash + 1 steps past the separator behind each
    // component.
    std::string_view rest(folder.data(), folder.size());
    rest.remove_prefix(1);
    rest.remove_prefix(std::min(rest.size(), rest.find('/') + 1));  // the volume
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string part;
        AppendUnescaped(part, rest.substr(0, slash), ':');
        parts.push_back(part);
        rest.remove_prefix(slash + 1);
    }
    return parts;
}

std::string_view VolumeComponent(const PathString& folder)
{
    // From "/Disk/a/" this gives "Disk"; the view points into folder, which must outlive it.
    std::string_view rest(folder.data(), folder.size());
    rest.remove_prefix(1);
    return rest.substr(0, rest.find('/'));
}

} // namespace

bool FilePath::AssignSystemPath(const char* posixPath, size_t length)
{
    if (!posixPath)
        return false;
    // A length of 0 means that the text ends at its NUL.
    std::string_view text(posixPath, length ? length : std::strlen(posixPath));
    if (text.empty() || text[0] != '/')
        return false;

    // Offsets of the first two components.
    size_t firstEnd = text.find('/', 1);
    // In "/Volumes/Data/x/y" the ends are 8 and 13: the candidate is "/Volumes/Data" and the rest
    // "x/y". Without a second slash the candidate is the whole text.
    size_t secondEnd = firstEnd == std::string_view::npos ? firstEnd : text.find('/', firstEnd + 1);
    std::string volumeName;
    std::string_view rest = text.substr(1);
    bool onVolume = false;
    if (firstEnd != std::string_view::npos && firstEnd + 1 < text.size()) {
        std::string candidate(text.substr(0, secondEnd));
        FSRef ref;
        bool isRoot = false;
        std::string name;
        if (MakeRef(candidate, ref)) {
            // A candidate that exists but is no root, such as a folder "/Users/me", is counted to
            // the boot volume, and rest keeps the whole path without its first slash.
            if (ItemName(ref, name, isRoot) && isRoot) {
                volumeName = name;
                onVolume = true;
            }
        } else if (candidate.size() > 9 && kstd::utf_memicmp(candidate.data(), 9, "/Volumes/", 9) == 0) {
            // Not mounted: the name after /Volumes/ is taken as the volume's (":" in a POSIX
            // name is "/" in the volume's own name).
            volumeName = candidate.substr(9);
            for (char& c : volumeName)
                if (c == ':')
                    c = '/';
            onVolume = true;
        }
        if (onVolume)
            rest = secondEnd == std::string_view::npos ? std::string_view() : text.substr(secondEnd + 1);
    }
    if (!onVolume && !BootVolumeName(volumeName))
        return false;

    // The path is built aside and moved in at the end, so a failure leaves this object as it was.
    FilePath built;
    built.fKind = kFileMac;
    built.fFolder.assign("/");
    AppendEscaped(built.fFolder, volumeName, '/');
    built.fFolder += '/';
    PathBuilderFromSysPath builder(built);
    if (!builder.Build(rest.data(), rest.size(), true))
        return false;
    *this = std::move(built);
    return true;
}

// The reference gives the path of an existing item; name, when present, is appended as a component
// below it. A nameLength of 0 means up to the NUL.
bool FilePath::AssignFSRef(const FSRef& ref, const char* name, size_t nameLength)
{
    UInt8 buffer[kMaxPosixPath + 1];
    if (FSRefMakePath(&ref, buffer, kMaxPosixPath) != noErr)
        return false;
    std::string path = reinterpret_cast<const char*>(buffer);
    if (name) {
        if (path.empty() || path.back() != '/')
            path += '/';
        path.append(name, nameLength ? nameLength : std::strlen(name));
    }
    if (path.size() > kMaxPosixPath)
        return false;
    return AssignSystemPath(path.c_str(), path.size());
}

// Returns the length and leaves a NUL just behind the text: it is appended, then cut off from the
// size, so that data() serves as a C string. 0 means failure, since a real path has at least "/".
size_t FilePath::GetSystemPath(kstd::basic_buffer<char>& out) const
{
    out.resize(0);
    if (fKind != kFileMac) {
        out.append('\0');
        out.resize(0);
        return 0;
    }
    std::string path = VolumeRootPath(VolumeComponent(fFolder));
    if (path.empty()) {
        out.append('\0');
        out.resize(0);
        return 0;
    }
    for (const std::string& component : PosixComponentsAfterVolume(fFolder))
        path += component + "/";
    AppendUnescaped(path, std::string_view(fName.data(), fName.size()), ':');
    // One test on the joined path covers the folders and the file name; the volume's name was
    // tested in VolumeRootPath.
    if (HasNul(path)) {
        out.append('\0');
        out.resize(0);
        return 0;
    }
    out.append(path.data(), path.size());
    out.append('\0');
    out.resize(path.size());
    return path.size();
}

bool FilePath::GetFSRef(FSRef& ref) const
{
    kstd::auto_buffer<char, kMaxPosixPath> path;
    return GetSystemPath(path) != 0 && MakeRef(path.data(), ref);
}

bool FilePath::Exists() const
{
    // These two kinds are not looked up on disk: the answer depends on IsOpenDatabase alone.
    if (fKind == kFmNet || fKind == kFmName)
        return IsOpenDatabase(*this);
    FSRef ref;
    return fKind == kFileMac && GetFSRef(ref);
}

// Walks down from the volume's root and makes the folders that are lacking; the file name plays no
// part. The volume itself must be present already. Folders made before a failure stay.
bool FilePath::CreateFolders() const
{
    if (fKind != kFileMac)
        return false;
    std::string path = VolumeRootPath(VolumeComponent(fFolder));
    FSRef parent;
    bool isFolder = false;
    if (path.empty() || !MakeRef(path, parent, &isFolder) || !isFolder)
        return false;
    std::string_view rest(fFolder.data(), fFolder.size());
    rest.remove_prefix(1);
    rest.remove_prefix(rest.find('/') + 1);
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest.remove_prefix(slash + 1);
        std::string posixName;
        AppendUnescaped(posixName, component, ':');
        if (HasNul(posixName))
            return false;
        path += posixName + "/";
        FSRef item;
        // An existing folder becomes the parent for the next step: with "a" present and "b"
        // lacking, only b is made, inside a.
        if (MakeRef(path, item, &isFolder)) {
            if (!isFolder)
                return false;  // a file (or a link to one) stands where a folder should be
            parent = item;
            continue;
        }
        // Creation takes a single name below parent, not a path, and in the volume's own form,
        // with '/' where the POSIX name has ':'.
        std::string hfsName;
        AppendUnescaped(hfsName, component, '/');
        kstd::auto_buffer<unsigned short, 256> unicode;
        kstd::utf8_to_utf16(unicode, hfsName.data(), hfsName.size(), false);
        if (FSCreateDirectoryUnicode(&parent, unicode.size(), unicode.data(), kFSCatInfoNone, nullptr, &item, nullptr,
                                     nullptr) != noErr)
            return false;
        parent = item;
    }
    return true;
}

} // namespace fmx
