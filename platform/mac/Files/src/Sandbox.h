// The File Manager's world: the sandbox folder, its volumes, the mapping between Mac paths and
// the Linux paths below the sandbox, references, and per-call injected errors.
#pragma once

#include <mac/Files.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace macfiles {

namespace fs = std::filesystem;

class Sandbox {
public:
    // The current sandbox; a default one (removed at exit) is made when no test made one.
    static Sandbox& Current();
    static void Open(const fs::path& root, const std::string& bootVolume, const std::string& user);
    static void Close();

    const fs::path& Root() const { return root_; }
    const std::string& User() const { return user_; }
    const std::string& BootName() const { return bootName_; }
    static constexpr FSVolumeRefNum kBootVolume = -100;

    // Volumes: top-level folders of the sandbox; reference numbers are handed out on first sight.
    std::optional<FSVolumeRefNum> VolumeNamed(const std::string& name);
    std::optional<std::string> VolumeName(FSVolumeRefNum ref) const;
    fs::path VolumeRoot(FSVolumeRefNum ref) const { return root_ / *VolumeName(ref); }
    std::optional<FSVolumeRefNum> VolumeOf(const fs::path& host);

    // Mac POSIX path <-> Linux path; ".." and "." are taken lexically.
    std::optional<fs::path> HostFromPosix(std::string_view posix);
    std::optional<std::string> PosixFromHost(const fs::path& host);

    // The folder /Volumes of the start-up volume shows every volume by name.
    bool IsVolumesFolder(const fs::path& host) const { return host == root_ / bootName_ / "Volumes"; }
    std::vector<std::string> VolumeNames() const;

    // References and folder ids.
    OSErr MakeRef(const fs::path& host, FSRef* ref);
    std::optional<fs::path> Resolve(const FSRef* ref);
    UInt32 NodeId(const fs::path& host);
    std::optional<fs::path> FindNode(FSVolumeRefNum volume, UInt32 id);

    // Resource forks are kept outside the volumes, by inode.
    fs::path ResourceForkPath(const fs::path& host) const;

private:
    Sandbox(fs::path root, std::string bootName, std::string user);
    std::optional<fs::path> Scan(FSVolumeRefNum volume, UInt64 inode, std::optional<UInt32> id);

    fs::path root_;
    std::string bootName_;
    std::string user_;
    UInt32 serial_;
    std::map<std::string, FSVolumeRefNum> volumes_;
    FSVolumeRefNum nextVolume_ = kBootVolume - 1;
    std::map<std::pair<FSVolumeRefNum, UInt64>, fs::path> nodes_;
};

// Non-zero when a test injected an error for this call; consumes it.
OSErr TakeInjectedError(std::string_view call);
void ClearInjectedErrors();

// Maps errno of a failed Linux call to a File Manager result.
OSErr ErrorFromErrno(int error);

// HFS item name (UTF-16) <-> Linux name: HFS allows '/' and forbids ':', a Linux name the
// other way round, so the two are swapped.
std::optional<std::string> HostNameFromHfs(std::u16string_view name);
std::u16string HfsNameFromHost(const std::string& name);

}  // namespace macfiles
