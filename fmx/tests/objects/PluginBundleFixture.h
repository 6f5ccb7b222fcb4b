// A simulated host whose plug-in is a bundle in a fresh folder (Info.plist, an executable and,
// when the suite names one, libappshim beside it); the layer's managers are built with that
// bundle before each test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostFixture.h"
#include "mac/CFBundle.h"

namespace fmx::testing {

// The bundle Trellium.fmplugin in root, with the library at shim beside its executable (none
// when shim is null).
inline CFBundleRef MakePluginBundle(const std::filesystem::path& root, const char* shim)
{
    namespace fs = std::filesystem;
    fs::path macos = root / "Trellium.fmplugin" / "Contents" / "MacOS";
    fs::create_directories(macos);
    std::ofstream(root / "Trellium.fmplugin" / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>Trellium</string></dict></plist>\n";
    std::ofstream(macos / "Trellium") << "executable";
    if (shim)
        fs::copy_file(shim, macos / "libappshim.dylib", fs::copy_options::overwrite_existing);
    std::string path = (root / "Trellium.fmplugin").string();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           CFIndex(path.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    return bundle;
}

class PluginBundleTest : public HostTest {
protected:
    // For the suite's SetUpTestSuite: the host, then the bundle in a folder named by prefix and
    // the process id.
    static void SetUpHostAndBundle(const std::string& prefix, const char* shim)
    {
        HostTest::SetUpTestSuite();
        root_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()));
        std::filesystem::remove_all(root_);
        bundle_ = MakePluginBundle(root_, shim);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove_all(root_);
        HostTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        DestroyManagers();
        CreateManagers(bundle_);
    }

    static inline std::filesystem::path root_;
    static inline CFBundleRef bundle_ = nullptr;
};

}  // namespace fmx::testing
