// libappshim beside the plug-in's executable, present (KST_APPSHIM=present) or absent.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostFixture.h"
#include "fmx/AppShim.h"
#include "mac/CFBundle.h"
#include "mac/DynamicLoader.h"
#include "mac/MacWindows.h"

namespace fmx::testing {
namespace {

namespace fs = std::filesystem;

bool ShimPresent()
{
    const char* mode = std::getenv("KST_APPSHIM");
    return mode && std::string(mode) == "present";
}

// A plug-in bundle in a fresh folder: Info.plist and an executable, with or without the library.
CFBundleRef MakePluginBundle(const fs::path& root, bool withShim)
{
    fs::path macos = root / "Trellium.fmplugin" / "Contents" / "MacOS";
    fs::create_directories(macos);
    std::ofstream(root / "Trellium.fmplugin" / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>Trellium</string></dict></plist>\n";
    std::ofstream(macos / "Trellium") << "executable";
    if (withShim)
        fs::copy_file(SHIM_STUB, macos / "libappshim.dylib", fs::copy_options::overwrite_existing);
    std::string path = (root / "Trellium.fmplugin").string();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           CFIndex(path.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    return bundle;
}

class AppShimTest : public HostTest {
protected:
    static void SetUpTestSuite()
    {
        HostTest::SetUpTestSuite();
        root_ = fs::temp_directory_path() / ("kst-appshim-" + std::to_string(getpid()));
        fs::remove_all(root_);
        bundle_ = MakePluginBundle(root_, ShimPresent());
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(root_);
        HostTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        DestroyManagers();
        CreateManagers(bundle_);
    }

    static WindowAttributes Attributes(WindowRef w)
    {
        WindowAttributes a = 0;
        GetWindowAttributes(w, &a);
        return a;
    }

    static fs::path root_;
    static CFBundleRef bundle_;
};

fs::path AppShimTest::root_;
CFBundleRef AppShimTest::bundle_ = nullptr;

TEST_F(AppShimTest, WindowsAreSecuredThroughTheLibraryFromVersion52)
{
    ::host::Database& db = Host().OpenDatabase("Secure.fmp12");
    ::host::HostWindow& w = Objects().OpenWindow(db, "Secure");
    const WindowAttributes controls = kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute;
    FmWindow window = FmWindow::GetFront();
    window.SetSecure(true);
    bool throughLibrary = V() >= 52;
    EXPECT_EQ(Attributes(w.window) & controls, throughLibrary ? controls : 0u);
    if (throughLibrary && ShimPresent()) {
        auto calls = reinterpret_cast<int (*)(WindowRef*, uint8_t*)>(
            NSAddressOfSymbol(NSLookupAndBindSymbol("_ShimStubSecureCalls")));
        ASSERT_NE(calls, nullptr);
        WindowRef last = nullptr;
        uint8_t secure = 0;
        EXPECT_EQ(calls(&last, &secure), 1);
        EXPECT_EQ(last, w.window);
        EXPECT_EQ(secure, 1);
    }
    window.SetSecure(false);
    EXPECT_EQ(Attributes(w.window) & controls, controls);
    Objects().CloseWindow(w);
}

TEST_F(AppShimTest, MissingExportsDoNothing)
{
    EXPECT_EQ(ShimLibraryLoaded(), ShimPresent());
    EXPECT_EQ(ShimFunctionBound("SecureCocoaWindow"), ShimPresent());
    EXPECT_FALSE(ShimFunctionBound("GetCarbonAppleMenu"));
    EXPECT_EQ(ShimGetCarbonAppleMenu(), nullptr);
    EXPECT_EQ(ShimGetFrontCollapsableCocoaWindow(), nullptr);
    EXPECT_EQ(ShimCopyMenuItemsToAppleMenu(nullptr, 1, 2, 3), 0);
    EXPECT_EQ(ShimRunFMMenuItem(7), ShimPresent() ? 1 : 0);
    int16_t position[2] = {5, 6};
    ShimGetCocoaWindowScrollPosition(nullptr, position);
    EXPECT_EQ(position[0], 5);
}

TEST_F(AppShimTest, TheLoadIsAttemptedOnce)
{
    LoadShimLibrary();
    fs::path library = root_ / "Trellium.fmplugin" / "Contents" / "MacOS" / "libappshim.dylib";
    bool before = ShimLibraryLoaded();
    if (!before)
        fs::copy_file(SHIM_STUB, library, fs::copy_options::overwrite_existing);
    LoadShimLibrary();
    EXPECT_EQ(ShimLibraryLoaded(), before);
}

}  // namespace
}  // namespace fmx::testing
