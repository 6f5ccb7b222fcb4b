// The front-window queries and script runs against the simulated host of one profile.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "PluginOfProfile.h"
#include "TRHostState.h"
#include "fmx/Plugin.h"
#include "mac/MacWindows.h"

namespace {

using fmx::testing::HostTest;
using fmx::testing::TheProfile;
using fmx::testing::V;
using trellium::testing::PluginOfProfile;

// Gives each test a plug-in and an open database with one layout and one logging script, but no
// window; tests that need one call Open.
class HostStateTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        PluginOfProfile::Make();
        // The inner dot matters: the file is reported as "My.Data", so only the last part may be
        // taken off as the extension.
        db_ = &Host().OpenDatabase("My.Data.fp7");
        Host().AddLayout(*db_, "Entry");
        Host().AddScript(*db_, "Log", {{::host::ScriptStep::kLog, "ran"}});
    }
    void TearDown() override
    {
        // Windows are closed while the plug-in and the host still exist; the rest goes in the
        // reverse order of SetUp.
        for (::host::HostWindow* w : Objects().Windows())
            Objects().CloseWindow(*w);
        PluginOfProfile::Destroy();
        HostTest::TearDown();
    }
    ::host::HostWindow& Open(uint8_t mode = 0)
    {
        return Objects().OpenWindow(*db_, "My.Data", &db_->layouts.front(), mode);
    }

    ::host::Database* db_ = nullptr;
};

TEST_F(HostStateTest, WithoutAWindowEveryQueryFails)
{
    // Marker values, which show at the end that failed queries leave their outputs untouched.
    std::string name = "kept";
    int32_t mode = -1;
    EXPECT_EQ(GetFrontWindowRef(), nullptr);
    EXPECT_FALSE(TRGetCurrentFMMode(mode));
    EXPECT_FALSE(GetCurrentLayoutName(name));
    EXPECT_FALSE(GetCurrentFileName(name));
    EXPECT_FALSE(GetFileNameOfWindow(nullptr, name));
    EXPECT_FALSE(IsStatusAreaVisible());
    EXPECT_FALSE(IsFormattingBarVisible());
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(mode, -1);
}

TEST_F(HostStateTest, FrontWindowFileLayoutAndMode)
{
    ::host::HostWindow& w = Open(2);
    std::string file, layout;
    int32_t mode = 0;
    EXPECT_EQ(GetFrontWindowRef(), w.window);
    ASSERT_TRUE(GetCurrentFileName(file));
    EXPECT_EQ(file, "My.Data");
    ASSERT_TRUE(GetCurrentLayoutName(layout));
    EXPECT_EQ(layout, "Entry");
    ASSERT_TRUE(TRGetCurrentFMMode(mode));
    // The window was opened with the host's mode 2, which the query reports as 3.
    EXPECT_EQ(mode, 3);
    // Cleared so that the next check can't pass on the earlier value.
    file.clear();
    EXPECT_TRUE(GetFileNameOfWindow(w.window, file));
    EXPECT_EQ(file, "My.Data");

    // The window stays in front without a layout, so the layout name alone is lost.
    Objects().SetLayout(w, nullptr);
    EXPECT_FALSE(GetCurrentLayoutName(layout));
    HideWindow(w.window);
    EXPECT_FALSE(GetCurrentFileName(file)) << "a hidden front window has no current file";
    // Hiding takes away the current file but not the mode, so callers can't infer one from the
    // other.
    EXPECT_TRUE(TRGetCurrentFMMode(mode));
}

TEST_F(HostStateTest, ToolbarsAndTheFormattingBarFromVersion54)
{
    ::host::HostWindow& w = Open();
    Objects().SetToolbars(w, true, true);
    EXPECT_TRUE(IsStatusAreaVisible());
    // Both bars are switched on here, yet versions below 54 must still report no formatting bar.
    EXPECT_EQ(IsFormattingBarVisible(), V() >= 54);
    Objects().SetToolbars(w, false, false);
    EXPECT_FALSE(IsStatusAreaVisible());
    EXPECT_FALSE(IsFormattingBarVisible());
}

TEST_F(HostStateTest, WindowsAndScriptsOfAFileByNameWithOrWithoutExtension)
{
    ::host::HostWindow& w = Open();
    // The name matches with or without the extension, and upper and lower case are treated alike.
    for (const char* name : {"My.Data", "My.Data.fp7", "my.data.FP7"}) {
        fmx::WindowList windows;
        ASSERT_TRUE(GetFileWindowList(name, windows)) << name;
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows.front().window, w.window);
    }
    fmx::WindowList none;
    EXPECT_FALSE(GetFileWindowList("Other", none));
    // An empty name must not act as a wildcard.
    EXPECT_FALSE(GetFileWindowList("", none));

    auto runs = [] { return Host().Log().Topic("script").size(); };
    size_t before = runs();
    {
        // The script is requested during a simulated idle call; the braces end that call before
        // the log is counted again.
        __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, fmx::kCallIdle);
        EXPECT_TRUE(PerformScriptInFile("My.Data", "Log"));
    }
    EXPECT_GT(runs(), before);
    // Two different failures: an open file without that script, and a file that isn't open.
    EXPECT_FALSE(PerformScriptInFile("My.Data", "No such script"));
    EXPECT_FALSE(PerformScriptInFile("Closed", "Log"));
}

TEST_F(HostStateTest, ApplicationMenuCommandsFromVersion55)
{
    const struct {
        int32_t command;
        uint16_t index;
    } cases[] = {{140, 0}, {151, 1}, {150, 2}, {139, 3}, {38, 4}, {141, 0xFFFF}, {0, 0xFFFF}};
    for (const auto& c : cases) {
        // 0xFFFF stands for a command outside the application menu. Command 150 gives 2 from
        // version 55 on and 0xFFFF before; 141 and 0 give 0xFFFF in all versions.
        uint16_t want = V() >= 55 ? c.index : 0xFFFF;
        EXPECT_EQ(GetApplMenuItemIndex(c.command), want) << c.command;
        EXPECT_EQ(IsApplMenuCommand(c.command), want != 0xFFFF) << c.command;
    }
}

}  // namespace
