/*
 * Converts path text between UTF-16 and UTF-8 and between the colon and slash styles. Both
 * directions split the path into parts, swap '/' and ':' inside the names, and join the parts with
 * the other separator. The start-up volume is asked for by name on each conversion that needs it,
 * because POSIX paths leave it out while other volumes sit under "/Volumes". Failure is an empty
 * optional, except in FromUtf8, where it is an empty path.
 */
#include "path_text.h"

#include "kstd/auto_buffer.h"
#include "kstd/utf_convert.h"

#include <mac/Folders.h>

#include <vector>

namespace kstd_mac {

MacPath Text(const char* ascii) {
    MacPath text;
    // The cast to unsigned char keeps a byte above 0x7F from being sign-extended into a unit such
    // as 0xFF80.
    for (; *ascii; ++ascii) text.push_back(static_cast<unsigned char>(*ascii));
    return text;
}

MacPath FromUtf8(const std::string& text) {
    kstd::auto_buffer<unsigned short, 256> units;
    try {
        kstd::utf8_to_utf16(units, text.data(), text.size(), false);
    } catch (const std::invalid_argument&) {
        // Malformed UTF-8 gives an empty path, which callers here treat as a failure.
        return MacPath();
    }
    return MacPath(units.data(), units.size());
}

std::string ToUtf8(const MacPath& path) {
    kstd::auto_buffer<char, 512> bytes;
    kstd::utf16_to_utf8(bytes, path.data(), path.size(), false);
    return std::string(bytes.data(), bytes.size());
}

MacPath SwapSeparators(const MacPath& name) {
    MacPath swapped = name;
    // The swap is its own inverse, so the same function serves both directions: "a/b" becomes
    // "a:b" and back.
    for (auto& c : swapped) c = c == '/' ? ':' : c == ':' ? '/' : c;
    return swapped;
}

OSErr RenameItem(const FSRef& item, const MacPath& hfsName) {
    return FSRenameUnicode(&item, hfsName.size(), hfsName.data(), kTextEncodingUnknown, nullptr);
}

namespace {

// Name of the start-up volume.
std::optional<MacPath> BootVolumeName() {
    FSRef root;
    HFSUniStr255 name;
    if (FSFindFolder(kOnSystemDisk, kVolumeRootFolderType, kDontCreateFolder, &root) != noErr ||
        FSGetCatalogInfo(&root, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != noErr)
        return std::nullopt;
    return MacPath(name.unicode, name.length);
}

// Keeps empty parts, which the HFS side needs to see "::": "a::b" gives "a", "" and "b". The
// result has at least one part, even for an empty path.
std::vector<MacPath> SplitAt(const MacPath& path, unsigned short separator) {
    std::vector<MacPath> parts;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(separator, start);
        parts.push_back(path.substr(start, end == MacPath::npos ? MacPath::npos : end - start));
        if (end == MacPath::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::optional<std::string> PosixFromHfs(const MacPath& hfs) {
    if (hfs.empty() || hfs[0] == ':') return std::nullopt;  // relative HFS paths name no item
    std::vector<MacPath> parts = SplitAt(hfs, ':');
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();  // "Folder:" names the folder
    auto boot = BootVolumeName();
    if (!boot) return std::nullopt;
    std::vector<MacPath> items;
    // parts[0] is the volume. For "Disk:a:b::c" the items grow to a, b, the empty part removes b,
    // and c follows, giving "a" and "c". Climbing stops at the volume.
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!parts[i].empty())
            items.push_back(parts[i]);
        else if (!items.empty())
            items.pop_back();  // "::" climbs one folder
    }
    std::string posix = parts[0] == *boot ? "" : "/Volumes/" + ToUtf8(SwapSeparators(parts[0]));
    for (const MacPath& item : items) posix += "/" + ToUtf8(SwapSeparators(item));
    // The start-up volume alone leaves the text empty, which stands for the root.
    return posix.empty() ? "/" : posix;
}

std::optional<MacPath> HfsFromPosix(const std::string& posix) {
    MacPath path = FromUtf8(posix);
    if (path.empty() || path[0] != '/') return std::nullopt;
    std::vector<MacPath> parts;
    for (MacPath& part : SplitAt(path, '/'))
        if (!part.empty()) parts.push_back(std::move(part));
    MacPath hfs;
    size_t first = 0;
    // "/Volumes/Backup/x" gives "Backup:x". "/Volumes" alone has no volume name after it, so it is
    // taken as a folder on the start-up volume.
    if (parts.size() >= 2 && parts[0] == Text("Volumes")) {
        hfs = SwapSeparators(parts[1]);
        first = 2;
    } else {
        auto boot = BootVolumeName();
        if (!boot) return std::nullopt;
        hfs = *boot;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        hfs.push_back(':');
        hfs += SwapSeparators(parts[i]);
    }
    return hfs;
}

std::optional<std::string> PosixPath(const MacPath& path, bool posix) {
    // The system takes paths as C strings: a NUL inside would silently name another item.
    if (path.find(static_cast<unsigned short>(0)) != MacPath::npos) return std::nullopt;
    if (!posix) return PosixFromHfs(path);
    if (path.empty() || path[0] != '/') return std::nullopt;
    return ToUtf8(path);
}

void SplitExtension(const MacPath& name, MacPath& stem, MacPath& extension) {
    size_t dot = name.rfind('.');
    if (dot == MacPath::npos) {
        stem = name;
        extension.clear();
    } else {
        // Only the last dot counts: "a.tar.gz" splits into "a.tar" and ".gz", and ".profile" into
        // "" and ".profile". The name is read again after stem is set, so stem must not be the
        // same object.
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
}

}  // namespace kstd_mac
