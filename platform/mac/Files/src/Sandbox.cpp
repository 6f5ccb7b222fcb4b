/*
 * Maps a Mac file system onto one host folder whose top-level folders are the volumes. Paths are
 * translated both ways by splitting off the volume, and references carry a volume number and an
 * inode instead of a path. MakeRef records where each inode was last seen; Resolve and FindNode
 * check that record against the disk and search the volume when it is stale. One sandbox is
 * current at a time, and replacing it makes older references invalid. Injected errors are queued
 * by call name, outside the sandbox, so they outlast it until taken or cleared.
 */
#include "Sandbox.h"

#include "Utf.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

namespace macfiles {

namespace {

// What a reference holds, copied to and from the opaque bytes of FSRef with memcpy. The assertion
// below keeps it within that space.
struct RefData {
    UInt32 magic;
    UInt32 serial;
    FSVolumeRefNum volume;
    UInt16 pad;
    UInt64 inode;
};
constexpr UInt32 kRefMagic = 'FSrf';
static_assert(sizeof(RefData) <= sizeof(FSRef));

std::unique_ptr<Sandbox>& Slot() {
    static std::unique_ptr<Sandbox> sandbox;
    return sandbox;
}

// Each sandbox gets its own number, so a reference made in an earlier one fails in Resolve even if
// volume and inode happen to match.
UInt32 NextSerial() {
    static UInt32 serial = 0;
    return ++serial;
}

// Made once per process and reused whenever a default sandbox is needed again after Close.
fs::path DefaultRoot() {
    static fs::path root;
    if (root.empty()) {
        std::string pattern = (fs::temp_directory_path() / "kst-files-default-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        fs::create_directories(root / "Macintosh HD" / "Users" / "user");
        // Registered after root is constructed, so the handler runs before root is destroyed.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root, ec);
        });
    }
    return root;
}

// lstat gives a symbolic link its own inode, so a link and its target are different items.
std::optional<UInt64> InodeOf(const fs::path& host) {
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) return std::nullopt;
    return UInt64(st.st_ino);
}

}  // namespace

// The root is made canonical because host paths are compared with it as text; it must exist, or
// canonical throws. The start-up volume is entered at once so that it always has its fixed number.
Sandbox::Sandbox(fs::path root, std::string bootName, std::string user)
    : root_(fs::canonical(root)), bootName_(std::move(bootName)), user_(std::move(user)), serial_(NextSerial()) {
    volumes_[bootName_] = kBootVolume;
}

Sandbox& Sandbox::Current() {
    // The constructor is private, which rules out std::make_unique.
    if (!Slot()) Slot().reset(new Sandbox(DefaultRoot(), "Macintosh HD", "user"));
    return *Slot();
}

void Sandbox::Open(const fs::path& root, const std::string& bootVolume, const std::string& user) {
    Slot().reset(new Sandbox(root, bootVolume, user));
}

void Sandbox::Close() { Slot().reset(); }

std::optional<FSVolumeRefNum> Sandbox::VolumeNamed(const std::string& name) {
    // Names with a leading dot are no volumes; this keeps .forks, and the "." that stands for the
    // root itself, from being counted as one.
    if (name.empty() || name[0] == '.') return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(root_ / name, ec)) return std::nullopt;
    auto found = volumes_.find(name);
    if (found != volumes_.end()) return found->second;
    // New volumes count down from the start-up volume: -101, then -102.
    FSVolumeRefNum ref = nextVolume_--;
    volumes_[name] = ref;
    return ref;
}

// Goes by the numbers handed out so far and doesn't look at the disk.
std::optional<std::string> Sandbox::VolumeName(FSVolumeRefNum ref) const {
    for (const auto& [name, number] : volumes_)
        if (number == ref) return name;
    return std::nullopt;
}

std::vector<std::string> Sandbox::VolumeNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name[0] != '.' && it->is_directory()) names.push_back(name);
    }
    return names;
}

// With root /tmp/s, the host path /tmp/s/Data/a is Data/a relative to it, so the volume is Data. A
// path outside the root starts with ".." and has none.
std::optional<FSVolumeRefNum> Sandbox::VolumeOf(const fs::path& host) {
    fs::path relative = host.lexically_relative(root_);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return VolumeNamed(relative.begin()->string());
}

std::optional<fs::path> Sandbox::HostFromPosix(std::string_view posix) {
    if (posix.empty() || posix[0] != '/') return std::nullopt;
    // A Linux path inside the sandbox (a bundle a test placed there) names the same item.
    std::string prefix = root_.string() + "/";
    // The slash at the end of prefix keeps /tmp/s2 from passing as part of /tmp/s. Because ".."
    // may lead out again, the normalised path is checked once more; if it has no volume, the text
    // is read as a Mac path.
    if (posix.substr(0, prefix.size()) == prefix) {
        fs::path host = fs::path(posix).lexically_normal();
        if (VolumeOf(host)) return host;
    }
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= posix.size()) {
        size_t end = posix.find('/', start);
        if (end == std::string_view::npos) end = posix.size();
        std::string part(posix.substr(start, end - start));
        // At the top ".." has nothing to remove and is dropped. Empty parts from doubled or
        // trailing slashes are skipped as well.
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    fs::path host = root_ / bootName_;
    size_t first = 0;
    // /Volumes/Data/a becomes Data/a below the root. If Data is no volume, the path stays an
    // ordinary one inside the start-up volume's Volumes folder.
    if (parts.size() >= 2 && parts[0] == "Volumes" && VolumeNamed(parts[1])) {
        host = root_ / parts[1];
        first = 2;
    }
    for (size_t i = first; i < parts.size(); ++i) host /= parts[i];
    return host;
}

std::optional<std::string> Sandbox::PosixFromHost(const fs::path& host) {
    auto volume = VolumeOf(host);
    if (!volume) return std::nullopt;
    fs::path relative = host.lexically_relative(root_);
    // Start-up volume paths lose the volume name, as in /Users/user, and others gain a prefix, as
    // in /Volumes/Data/a. The start-up root leaves out empty, which becomes "/".
    std::string out = *volume == kBootVolume ? "" : "/Volumes/" + relative.begin()->string();
    for (auto it = std::next(relative.begin()); it != relative.end(); ++it)
        if (!it->empty() && *it != ".") out += "/" + it->string();
    return out.empty() ? "/" : out;
}

// The item must exist. A null ref is allowed and only records the path.
OSErr Sandbox::MakeRef(const fs::path& host, FSRef* ref) {
    auto volume = VolumeOf(host);
    auto inode = InodeOf(host);
    if (!volume || !inode) return fnfErr;
    nodes_[{*volume, *inode}] = host;
    if (ref) {
        RefData data{kRefMagic, serial_, *volume, 0, *inode};
        std::memset(ref, 0, sizeof *ref);
        std::memcpy(ref->hidden, &data, sizeof data);
    }
    return noErr;
}

std::optional<fs::path> Sandbox::Resolve(const FSRef* ref) {
    if (!ref) return std::nullopt;
    RefData data;
    std::memcpy(&data, ref->hidden, sizeof data);
    if (data.magic != kRefMagic || data.serial != serial_ || !VolumeName(data.volume)) return std::nullopt;
    auto known = nodes_.find({data.volume, data.inode});
    // The remembered path counts only while the same inode is still there. After a move within the
    // volume the scan finds the item at its new place, so references survive renaming.
    if (known != nodes_.end() && InodeOf(known->second) == data.inode) return known->second;
    return Scan(data.volume, data.inode, std::nullopt);
}

UInt32 Sandbox::NodeId(const fs::path& host) {
    auto volume = VolumeOf(host);
    // A volume's root has the fixed id 2, whatever its inode.
    if (volume && host.lexically_relative(root_) == fs::path(*VolumeName(*volume))) return 2;
    UInt32 id = UInt32(InodeOf(host).value_or(0));
    // Moves 0, 1 and 2 out of the way: inode 2 becomes 0x80000002 and can't be taken for a
    // volume's root.
    return id <= 2 ? id + 0x80000000u : id;
}

std::optional<fs::path> Sandbox::FindNode(FSVolumeRefNum volume, UInt32 id) {
    auto name = VolumeName(volume);
    if (!name) return std::nullopt;
    if (id == 2) return root_ / *name;
    // Tries the recorded items first to avoid walking the volume, skipping those whose path now
    // holds another inode.
    for (const auto& [key, host] : nodes_)
        if (key.first == volume && InodeOf(host) == key.second && NodeId(host) == id) return host;
    return Scan(volume, 0, id);
}

// Searches by id when one is given and by inode otherwise; FindNode's inode of 0 is therefore not
// used.
std::optional<fs::path> Sandbox::Scan(FSVolumeRefNum volume, UInt64 inode, std::optional<UInt32> id) {
    fs::path top = VolumeRoot(volume);
    auto matches = [&](const fs::path& host) {
        auto found = InodeOf(host);
        if (!found) return false;
        if (id) return NodeId(host) == *id;
        return *found == inode;
    };
    // The recursive iterator doesn't return its starting folder, so that is tested separately.
    if (matches(top)) return top;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        if (matches(it->path())) {
            auto found = InodeOf(it->path());
            // Recorded so that the next lookup needs no scan.
            nodes_[{volume, *found}] = it->path();
            return it->path();
        }
    }
    return std::nullopt;
}

// Named by inode, so a fork stays with its file when the file is renamed.
fs::path Sandbox::ResourceForkPath(const fs::path& host) const {
    return root_ / ".forks" / std::to_string(InodeOf(host).value_or(0));
}

namespace {

// One queued error, with the number of calls to let through before it strikes.
struct Injection {
    int skip;
    OSErr error;
};

// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::deque<Injection>, std::less<>>& Injections() {
    static std::map<std::string, std::deque<Injection>, std::less<>> injections;
    return injections;
}

}  // namespace

// Only the front entry of a call's queue counts down; later ones wait. With skip 2, two calls get
// noErr, the third gets the error, and the entry is gone.
OSErr TakeInjectedError(std::string_view call) {
    auto found = Injections().find(call);
    if (found == Injections().end() || found->second.empty()) return noErr;
    Injection& next = found->second.front();
    if (next.skip > 0) {
        --next.skip;
        return noErr;
    }
    OSErr error = next.error;
    found->second.pop_front();
    return error;
}

void ClearInjectedErrors() { Injections().clear(); }

OSErr ErrorFromErrno(int error) {
    switch (error) {
    case ENOENT: return fnfErr;
    case EEXIST: return dupFNErr;
    case ENOTEMPTY: return fBsyErr;
    case EACCES:
    case EPERM:
    case EROFS: return afpAccessDenied;
    case ENOTDIR: return errFSNotAFolder;
    case EXDEV: return diffVolErr;
    case ENAMETOOLONG: return bdNamErr;
    case ENOSPC: return dskFulErr;
    case EINVAL: return paramErr;
    case EBUSY: return fBsyErr;
    default: return ioErr;
    }
}

// The 255 limit counts UTF-16 units. "." and ".." have a special meaning on the host and a zero
// character would end the path early, so all are refused.
std::optional<std::string> HostNameFromHfs(std::u16string_view name) {
    if (name.empty() || name.size() > 255) return std::nullopt;
    auto utf8 = ToUtf8(name);
    if (!utf8 || *utf8 == "." || *utf8 == ".." || utf8->find('\0') != std::string::npos) return std::nullopt;
    for (char& c : *utf8) {
        // A colon is refused before slashes turn into colons, so "a/b" becomes "a:b" and every
        // result maps back to a single HFS name.
        if (c == ':') return std::nullopt;
        if (c == '/') c = ':';
    }
    return utf8;
}

// The reverse swap. A host name that isn't valid UTF-8 gives an empty name.
std::u16string HfsNameFromHost(const std::string& name) {
    std::string swapped = name;
    for (char& c : swapped)
        if (c == ':') c = '/';
    return ToUtf16(swapped).value_or(u"");
}

}  // namespace macfiles

namespace mac::testing {

void InjectFileError(std::string_view call, OSErr err, int skip) {
    macfiles::Injections()[std::string(call)].push_back({skip, err});
}

void ClearFileErrors() { macfiles::ClearInjectedErrors(); }

}  // namespace mac::testing
