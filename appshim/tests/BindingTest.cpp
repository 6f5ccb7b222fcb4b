// The plug-in's binding of libappshim in a simulated host: the library beside the plug-in's
// executable (KST_APPSHIM=full), one that lacks the application-menu exports (partial), or none
// (absent). Whatever is missing answers nothing, false or null, and the rest keeps working.
#include <appkit/testing/AppKit.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostFixture.h"
#include "fmx/AppShim.h"
#include "fmx/FmObjects.h"
#include "mac/CFBundle.h"
#include "mac/MacWindows.h"

namespace fmx::testing {
namespace {

namespace fs = std::filesystem;

std::string Variant()
{
    const char* mode = std::getenv("KST_APPSHIM");
    return mode ? mode : "full";
}
bool WindowsThere() { return Variant() != "absent"; }
bool MenusThere() { return Variant() == "full"; }

CFBundleRef MakePluginBundle(const fs::path& root)
{
    fs::path macos = root / "Trellium.fmplugin" / "Contents" / "MacOS";
    fs::create_directories(macos);
    std::ofstream(root / "Trellium.fmplugin" / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>Trellium</string></dict></plist>\n";
    std::ofstream(macos / "Trellium") << "executable";
    if (Variant() != "absent")
        fs::copy_file(Variant() == "full" ? FULL_SHIM : PARTIAL_SHIM, macos / "libappshim.dylib",
                      fs::copy_options::overwrite_existing);
    std::string path = (root / "Trellium.fmplugin").string();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           CFIndex(path.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    return bundle;
}

// The host's side of its AppKit application menu.
struct HostApp : appkit::NSObject, appkit::NSMenuDelegate {
    std::vector<std::string> actions;
    bool performSelector(const std::string& selector, appkit::NSObject*) override
    {
        actions.push_back(selector);
        return true;
    }
};

class BindingTest : public HostTest {
protected:
    static void SetUpTestSuite()
    {
        HostTest::SetUpTestSuite();
        appkit::testing::LoadCarbonMenuLookup();
        root_ = fs::temp_directory_path() / ("kst-appshim-binding-" + std::to_string(getpid()));
        fs::remove_all(root_);
        bundle_ = MakePluginBundle(root_);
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
        appkit::testing::ResetAppKit();
        applMenu_ = appkit::testing::InstallHostApplicationMenu({"FileMaker Pro", &app_, &app_});
    }
    void TearDown() override
    {
        ShimUninitApplMenu();
        applMenu_.reset();
        appkit::testing::ResetAppKit();
        HostTest::TearDown();
    }

    HostApp app_;
    std::shared_ptr<appkit::NSMenu> applMenu_;
    static fs::path root_;
    static CFBundleRef bundle_;
};

fs::path BindingTest::root_;
CFBundleRef BindingTest::bundle_ = nullptr;

TEST_F(BindingTest, ExportsAreBoundByName)
{
    EXPECT_EQ(Variant() != "absent", ShimLibraryLoaded());
    for (const char* name : {"SecureCocoaWindow", "GetFrontCollapsableCocoaWindow", "GetCocoaWindowScrollPosition",
                             "SubclassCocoaWindows"})
        EXPECT_EQ(WindowsThere(), ShimFunctionBound(name)) << name;
    for (const char* name : {"InitApplMenu", "CopyMenuItemsToAppleMenu", "GetCarbonAppleMenu", "GetCarbonSubmenu",
                             "RunFMMenuItem", "GetEXIFInfo"})
        EXPECT_EQ(MenusThere(), ShimFunctionBound(name)) << name;
}

TEST_F(BindingTest, WindowsSecuredFound)
{
    ::host::Database& db = Host().OpenDatabase("Secure.fmp12");
    ::host::HostWindow& hw = Objects().OpenWindow(db, "Secure");
    auto window = appkit::NSWindow::Make(hw.window, appkit::NSTitledWindowMask | appkit::NSClosableWindowMask |
                                                        appkit::NSMiniaturizableWindowMask, "Secure");
    auto scroll = std::make_shared<appkit::NSScrollView>();
    scroll->scrollTo({7, 120});
    window->contentView().addSubview(scroll);

    const WindowAttributes controls = kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute;
    FmWindow::GetFront().SetSecure(true);
    bool throughLibrary = V() >= 52;
    bool secured = throughLibrary && WindowsThere();
    EXPECT_EQ(!secured, window->standardWindowButton(appkit::NSWindowCloseButton)->isEnabled());
    EXPECT_EQ(!secured, window->standardWindowButton(appkit::NSWindowZoomButton)->isEnabled());
    WindowAttributes attributes = 0;
    GetWindowAttributes(hw.window, &attributes);
    EXPECT_EQ(throughLibrary ? controls : 0u, attributes & controls) << "Carbon attributes only before 52";
    FmWindow::GetFront().SetSecure(false);
    EXPECT_TRUE(window->standardWindowButton(appkit::NSWindowMiniaturizeButton)->isEnabled());

    EXPECT_EQ(WindowsThere() ? hw.window : nullptr, ShimGetFrontCollapsableCocoaWindow());
    int16_t position[2] = {0, 0};
    ShimGetCocoaWindowScrollPosition(hw.window, position);
    EXPECT_EQ(WindowsThere() ? 120 : 0, position[0]);
    EXPECT_EQ(WindowsThere() ? 7 : 0, position[1]);
    Objects().CloseWindow(hw);
}

TEST_F(BindingTest, ApplicationMenuCallsAnswerNothingWithoutTheirExports)
{
    void* hook = ShimInitApplMenu(1, nullptr);
    EXPECT_EQ(MenusThere(), hook != nullptr);
    EXPECT_EQ(MenusThere(), ShimDeleteCocoaMenuItemsFromAppleMenu(0, 2) != 0);
    ShimResetSpecificApplMenuItems();
    EXPECT_EQ(11, applMenu_->numberOfItems());
    EXPECT_EQ(MenusThere(), ShimRunFMMenuItem(4) != 0);
    EXPECT_EQ(MenusThere() ? std::vector<std::string>{"cmdQuit:"} : std::vector<std::string>{}, app_.actions);
    EXPECT_EQ(0, ShimRunFMMenuItem(2));
    void* data = nullptr;
    EXPECT_EQ(0, ShimGetApplMenuItemData(0, &data));
    EXPECT_EQ(nullptr, data);
    MenuRef apple = ShimGetCarbonAppleMenu();
    EXPECT_EQ(MenusThere() ? appkit::testing::CarbonMenu(*applMenu_) : nullptr, apple);
    const uint16_t past[] = {9, 0};
    EXPECT_EQ(nullptr, ShimGetCarbonSubmenu(past));
    ShimUninitApplMenu();
    EXPECT_EQ(0, ShimRunFMMenuItem(4)) << "no hook: nothing ran";
}

}  // namespace
}  // namespace fmx::testing
