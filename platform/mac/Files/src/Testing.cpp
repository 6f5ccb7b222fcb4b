// The test-side sandbox: made fresh, filled with the standard folders, removed afterwards.
#include <mac/testing/Files.h>

#include "Attributes.h"
#include "Sandbox.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace mac::testing {

using macfiles::Sandbox;
namespace fs = std::filesystem;

FilesSandbox::FilesSandbox() : FilesSandbox(Options{}) {}

// The folders are made before Sandbox::Open, which needs an existing root.
FilesSandbox::FilesSandbox(const Options& options) : options_(options) {
    std::string pattern = (fs::temp_directory_path() / "kst-files-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make the file sandbox");
    // The temporary folder may be reached through a symbolic link; the canonical form matches the
    // root that Sandbox keeps.
    root_ = fs::canonical(pattern);
    fs::path boot = root_ / options_.bootVolume;
    fs::path home = boot / "Users" / options_.user;
    for (const fs::path& folder : {home / "Desktop", home / "Documents", home / "Library" / "Preferences",
                                   home / "Library" / "Application Support", boot / "Users" / "Shared",
                                   boot / "Applications", boot / "Library", boot / "System" / "Library",
                                   boot / "Volumes"})
        fs::create_directories(folder);
    // Replaces whichever sandbox was current, so references from before stop working.
    Sandbox::Open(root_, options_.bootVolume, options_.user);
    // Errors left over from an earlier test would otherwise strike in this one.
    macfiles::ClearInjectedErrors();
}

FilesSandbox::~FilesSandbox() {
    // The sandbox is closed before its folder goes away. The error code keeps a failed removal
    // from throwing out of the destructor.
    Sandbox::Close();
    macfiles::ClearInjectedErrors();
    std::error_code ec;
    fs::remove_all(root_, ec);
}

// Works on a folder owned by the caller: nothing is created or removed here, and queued errors are
// kept.
void UseSharedFilesSandbox(const fs::path& root, const std::string& bootVolume, const std::string& user) {
    Sandbox::Open(root, bootVolume, user);
}

// Goes through the current sandbox. The item needn't exist; only a path without a leading slash
// throws.
fs::path FilesSandbox::HostPath(std::string_view macPath) const {
    auto host = Sandbox::Current().HostFromPosix(macPath);
    if (!host) throw std::invalid_argument("not a POSIX path: " + std::string(macPath));
    return *host;
}

// A top-level folder is all a volume needs; its number is given when it is first looked up.
void FilesSandbox::AddVolume(std::string_view name) { fs::create_directories(root_ / std::string(name)); }

void FilesSandbox::MakeFolder(std::string_view macPath) { fs::create_directories(HostPath(macPath)); }

// Makes missing parent folders and replaces any earlier contents.
void FilesSandbox::WriteFile(std::string_view macPath, std::string_view data) {
    fs::path host = HostPath(macPath);
    fs::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc).write(data.data(), std::streamsize(data.size()));
}

// A missing file reads as an empty string, just like an empty one; use Exists to tell them apart.
std::string FilesSandbox::ReadFile(std::string_view macPath) const {
    std::ifstream in(HostPath(macPath), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

bool FilesSandbox::Exists(std::string_view macPath) const {
    std::error_code ec;
    // The link itself is examined, so a link with a missing target still exists.
    return fs::symlink_status(HostPath(macPath), ec).type() != fs::file_type::not_found;
}

void FilesSandbox::MakeSymlink(std::string_view linkPath, std::string_view targetPath) {
    fs::path link = HostPath(linkPath);
    // The target is stored relative to the link's folder: a link /a/b/link to /a/c holds ../c.
    fs::create_directory_symlink(HostPath(targetPath).lexically_relative(link.parent_path()), link);
}

bool FilesSandbox::IsLocked(std::string_view macPath) const { return macfiles::IsLocked(HostPath(macPath)); }

// Unlike IsLocked, reports failure by throwing, so a test doesn't go on with the wrong setup.
void FilesSandbox::SetLocked(std::string_view macPath, bool locked) {
    if (macfiles::SetLocked(HostPath(macPath), locked) != noErr) throw std::runtime_error("cannot set the locked flag");
}

// Reads the fork's backing file directly, without FSOpenFork, so it neither creates a fork nor
// uses up an injected error. No fork gives an empty string.
std::string FilesSandbox::ResourceFork(std::string_view macPath) const {
    std::ifstream in(Sandbox::Current().ResourceForkPath(HostPath(macPath)), std::ios::binary);
    std::ostringstream data;
    data << in.rdbuf();
    return data.str();
}

// The file must exist already, because its inode names the fork.
void FilesSandbox::SetResourceFork(std::string_view macPath, std::string_view data) {
    fs::path fork = Sandbox::Current().ResourceForkPath(HostPath(macPath));
    fs::create_directories(fork.parent_path());
    std::ofstream(fork, std::ios::binary | std::ios::trunc).write(data.data(), std::streamsize(data.size()));
}

void FilesSandbox::SetTypeAndCreator(std::string_view macPath, OSType type, OSType creator) {
    // All other fields are zero, so the bytes passed on carry only type and creator and no earlier
    // Finder flags.
    FileInfo info{};
    info.fileType = type;
    info.fileCreator = creator;
    UInt8 bytes[16];
    std::memcpy(bytes, &info, sizeof bytes);
    if (macfiles::SetFinderInfo(HostPath(macPath), bytes) != noErr)
        throw std::runtime_error("cannot set the Finder information");
}

}  // namespace mac::testing
