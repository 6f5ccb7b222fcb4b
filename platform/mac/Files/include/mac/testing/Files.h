// Test side of the File and Folder Managers: a fresh sandbox per test, its volumes and items,
// the locked flag and resource fork of its files, and errors injected into single calls.
#pragma once

#include <mac/Files.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace mac::testing {

// A sandbox folder made on construction and removed with all it holds on destruction. Its
// top-level folders are the volumes; the start-up volume has Users/<user> with Desktop,
// Documents, Library/Preferences and Library/Application Support, Users/Shared, Applications,
// Library and System. One sandbox is current at a time; paths below are Mac POSIX paths
// ("/Users/tester/a.txt", "/Volumes/Backup/b"). The Linux path of an item inside the sandbox is
// taken as its Mac path too, so that bundles placed there by tests can be found from their URLs.
class FilesSandbox {
public:
    struct Options {
        std::string bootVolume = "Macintosh HD";
        std::string user = "tester";
    };
    FilesSandbox();
    explicit FilesSandbox(const Options& options);
    ~FilesSandbox();
    FilesSandbox(const FilesSandbox&) = delete;
    FilesSandbox& operator=(const FilesSandbox&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    std::string BootVolume() const { return options_.bootVolume; }
    std::string Home() const { return "/Users/" + options_.user; }
    // Linux path of a Mac POSIX path inside the sandbox.
    std::filesystem::path HostPath(std::string_view macPath) const;

    void AddVolume(std::string_view name);
    void MakeFolder(std::string_view macPath);
    // Writes the data fork, making missing parent folders.
    void WriteFile(std::string_view macPath, std::string_view data);
    std::string ReadFile(std::string_view macPath) const;
    bool Exists(std::string_view macPath) const;
    // A relative symbolic link at linkPath pointing to targetPath.
    void MakeSymlink(std::string_view linkPath, std::string_view targetPath);

    bool IsLocked(std::string_view macPath) const;
    void SetLocked(std::string_view macPath, bool locked);
    std::string ResourceFork(std::string_view macPath) const;
    void SetResourceFork(std::string_view macPath, std::string_view data);
    void SetTypeAndCreator(std::string_view macPath, OSType type, OSType creator);

private:
    Options options_;
    std::filesystem::path root_;
};

// Makes the sandbox that another process made (its root) current here too, without removing it
// later: both processes then see the same items under the same volumes and folder ids.
void UseSharedFilesSandbox(const std::filesystem::path& root, const std::string& bootVolume = "Macintosh HD",
                           const std::string& user = "tester");

// The named File or Folder Manager call ("FSMoveObject") answers err once, without acting,
// after `skip` calls that run normally.
void InjectFileError(std::string_view call, OSErr err, int skip = 0);
void ClearFileErrors();

}  // namespace mac::testing
