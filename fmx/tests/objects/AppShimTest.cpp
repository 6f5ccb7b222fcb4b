// libappshim beside the plug-in's executable, present (KST_APPSHIM=present) or absent.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PluginBundleFixture.h"
#include "fmx/AppShim.h"
#include "mac/MacWindows.h"

namespace fmx::testing {
namespace {

namespace fs = std::filesystem;

// An unset variable counts as absent, and so does each value other than "present".
bool ShimPresent()
{
    const char* mode = std::getenv("KST_APPSHIM");
    return mode && std::string(mode) == "present";
}

class AppShimTest : public PluginBundleTest {
protected:
    static void SetUpTestSuite() { SetUpHostAndBundle("kst-appshim-", ShimPresent() ? RECORDING_SHIM : nullptr); }

    static WindowAttributes Attributes(WindowRef w)
    {
        // Stays 0, no attributes, if the call fails without writing.
        WindowAttributes a = 0;
        GetWindowAttributes(w, &a);
        return a;
    }
};

TEST_F(AppShimTest, WindowsAreSecuredThroughTheLibraryFromVersion52)
{
    ::host::Database& db = Host().OpenDatabase("Secure.fmp12");
    ::host::HostWindow& w = Objects().OpenWindow(db, "Secure");
    const WindowAttributes controls = kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute;
    FmWindow window = FmWindow::GetFront();
    window.SetSecure(true);
    bool throughLibrary = V() >= 52;
    // From version 52 the window keeps its three controls even when the library is absent, because
    // the layer then leaves the attributes alone. Before 52 it removes them itself.
    EXPECT_EQ(Attributes(w.window) & controls, throughLibrary ? controls : 0u);
    const std::vector<std::string>& calls = Host().Log().Topic("appshim");
    if (throughLibrary && ShimPresent()) {
        char expected[64];
        // The last word is the secure flag. The pointer is printed with %p because the expected
        // text is compared whole with the logged line.
        std::snprintf(expected, sizeof expected, "SecureCocoaWindow %p 1", static_cast<void*>(w.window));
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), expected);
    } else {
        EXPECT_TRUE(calls.empty());
    }
    window.SetSecure(false);
    EXPECT_EQ(Attributes(w.window) & controls, controls);
    Objects().CloseWindow(w);
}

TEST_F(AppShimTest, CallsReachTheLibraryOnlyWhenItIsThere)
{
    EXPECT_EQ(ShimLibraryLoaded(), ShimPresent());
    for (const char* name : {"SecureCocoaWindow", "GetCarbonAppleMenu", "RunFMMenuItem", "GetEXIFInfo"})
        EXPECT_EQ(ShimFunctionBound(name), ShimPresent()) << name;
    EXPECT_FALSE(ShimFunctionBound("LoadFunctions"));  // exported, never bound
    size_t before = Host().Log().Topic("appshim").size();
    // Null and 0 are the answers with and without the library, so only the growth of the log, one
    // entry for each of the three calls, shows whether they got there.
    EXPECT_EQ(ShimGetCarbonAppleMenu(), nullptr);
    EXPECT_EQ(ShimRunFMMenuItem(0x107), 0);
    const uint16_t path[] = {2, 1, 0};
    EXPECT_EQ(ShimGetCarbonSubmenu(path), nullptr);
    EXPECT_EQ(Host().Log().Topic("appshim").size(), before + (ShimPresent() ? 3 : 0));
}

TEST_F(AppShimTest, TheLoadIsAttemptedOnce)
{
    // Uses up the one attempt, whatever earlier tests in this process did. A library copied into
    // place afterwards must therefore not be picked up by the second call.
    LoadShimLibrary();
    fs::path library = root_ / "Trellium.fmplugin" / "Contents" / "MacOS" / "libappshim.dylib";
    bool before = ShimLibraryLoaded();
    if (!before)
        fs::copy_file(RECORDING_SHIM, library, fs::copy_options::overwrite_existing);
    LoadShimLibrary();
    EXPECT_EQ(ShimLibraryLoaded(), before);
}

TEST_F(AppShimTest, ACallBeforeTheRegistryExistsDoesNotUseUpTheLoad)
{
    // The load state is process-wide: check it in a fresh copy of this program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process exits with 0 only if the question asked without a registry answered false
    // and the library is then loaded exactly when it is present. Had the early question spent the
    // single attempt, the later load would be missing in the run with the library.
    EXPECT_EXIT(
        {
            DestroyManagers();
            bool early = ShimLibraryLoaded();
            CreateManagers(bundle_);
            std::exit(!early && ShimLibraryLoaded() == ShimPresent() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fmx::testing
