// The front document window and the content offset of layout coordinates, per host version.
#include <string>

#include "HostFixture.h"
#include "PluginOfProfile.h"
#include "TRHostWindows.h"
#include "mac/Controls.h"
#include "mac/MacWindows.h"
#include "mac/Printing.h"
#include "mac/testing/Controls.h"
#include "mac/testing/Printing.h"

namespace {

using fmx::testing::HostTest;
using fmx::testing::V;
using trellium::testing::PluginOfProfile;

// SetUp makes the plug-in object before the database, and TearDown goes back the other way:
// controls, printing state and windows first, then the plug-in, then the base fixture. A window
// opened through Open is closed there; one that a test creates itself is not.
class HostWindowsTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        PluginOfProfile::Make();
        db_ = &Host().OpenDatabase("Invoices.fp7");
        Host().AddLayout(*db_, "Entry");
    }
    void TearDown() override
    {
        mac::testing::DisposeAllControls();
        mac::testing::ResetPrinting();
        EXPECT_EQ(mac::testing::LivePrintingObjects(), 0u);
        for (::host::HostWindow* w : Objects().Windows())
            Objects().CloseWindow(*w);
        PluginOfProfile::Destroy();
        HostTest::TearDown();
    }
    ::host::HostWindow& Open(uint8_t hostMode = 0)
    {
        return Objects().OpenWindow(*db_, "Invoices", &db_->layouts.front(), hostMode);
    }
    // The host's scroll bars along the content's bottom and right edges, scrolled by (v, h).
    static void AddScrollBars(WindowRef window, SInt32 v, SInt32 h)
    {
        Rect content{};
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(GetWindowBounds(window, kWindowContentRgn, &content), noErr);
        const SInt16 w = SInt16(content.right - content.left), t = SInt16(content.bottom - content.top);
        // Rect members run top, left, bottom, right. For content 400 wide and 300 high the bars
        // are {285, 0, 300, 385} and {0, 385, 285, 400}: strips 15 thick that leave the corner
        // between them free.
        Rect horizontal{SInt16(t - 15), 0, t, SInt16(w - 15)}, vertical{0, SInt16(w - 15), SInt16(t - 15), w};
        ControlRef bar = nullptr;
        ASSERT_EQ(CreateScrollBarControl(window, &horizontal, h, 0, 1000, 100, true, nullptr, &bar), noErr);
        ASSERT_EQ(CreateScrollBarControl(window, &vertical, v, 0, 1000, 100, true, nullptr, &bar), noErr);
    }
    static Point Offset(WindowRef window, int32_t mode)
    {
        // Starting values that no test expects, so a call that returns true without writing the
        // offset fails instead of passing as 0.
        Point offset{-999, -999};
        EXPECT_TRUE(GetWindowContentOffset(window, mode, offset));
        return offset;
    }

    ::host::Database* db_ = nullptr;
};

TEST_F(HostWindowsTest, ToolbarsGiveTheOffsetByVersion)
{
    ::host::HostWindow& w = Open();
    // The offsets add up: from 54 on the status area gives 80 and the bar 25, together 105, all
    // vertical. Before 54 the status area gives 70 horizontally and the bar nothing.
    const struct {
        bool status, bar;
        SInt16 v, h;  // from version 54 on
        SInt16 oldV, oldH;  // before
    } cases[] = {
        {false, false, 0, 0, 0, 0},
        {true, false, 80, 0, 0, 70},
        {false, true, 25, 0, 0, 0},
        {true, true, 105, 0, 0, 70},
    };
    for (const auto& c : cases) {
        Objects().SetToolbars(w, c.status, c.bar);
        Point offset = Offset(w.window, 1);
        EXPECT_EQ(offset.v, V() >= 54 ? c.v : c.oldV) << c.status << c.bar;
        EXPECT_EQ(offset.h, V() >= 54 ? c.h : c.oldH) << c.status << c.bar;
    }
}

TEST_F(HostWindowsTest, CarbonScrollBarsCountBeforeVersion55)
{
    ::host::HostWindow& w = Open();
    Objects().SetToolbars(w, false, false);
    // Unequal values, so swapped axes would show. The expected offset is the negated scroll
    // position.
    AddScrollBars(w.window, 45, 30);
    Point offset = Offset(w.window, 1);
    EXPECT_EQ(offset.v, V() < 55 ? -45 : 0);
    EXPECT_EQ(offset.h, V() < 55 ? -30 : 0);
}

TEST_F(HostWindowsTest, PreviewTakesOffThePageMargins)
{
    ::host::HostWindow& w = Open(3);
    Objects().SetToolbars(w, false, false);
    // The mode passed in decides: for the same window, 4 takes off the margins and 1 gives 0.
    Point offset = Offset(w.window, 4);
    EXPECT_EQ(offset.v, -18);
    EXPECT_EQ(offset.h, -18);
    EXPECT_EQ(Offset(w.window, 1).v, 0) << "margins only in Preview";

    // The margin is the gap between the paper's origin and the page's, 30.75 and 12.5, cut toward
    // zero to -30 and -12. Taking the floor would give -31 and -13.
    mac::testing::SetDefaultPaper({-30.75, -12.5, 800, 600}, {0, 0, 760, 580});
    offset = Offset(w.window, 4);
    EXPECT_EQ(offset.v, -30) << "margins are truncated";
    EXPECT_EQ(offset.h, -12);

    // Makes one call of the chain fail per round. The paper set above would give -30 and -12, so a
    // 0 comes from the failure, and whatever was created before the failing call must still be
    // released.
    for (const char* call : {"PMCreatePageFormat", "PMCreateSession", "PMSessionDefaultPageFormat",
                             "PMGetUnadjustedPaperRect", "PMGetUnadjustedPageRect"}) {
        mac::testing::FailNextPrintingCall(call, -30870);
        offset = Offset(w.window, 4);
        EXPECT_EQ(offset.v, 0) << call;
        EXPECT_EQ(offset.h, 0) << call;
        EXPECT_EQ(mac::testing::LivePrintingObjects(), 0u) << call;
    }
}

TEST_F(HostWindowsTest, FrontDocumentWindowByVersion)
{
    ::host::HostWindow& w = Open();
    // A visible document window of no host file, with a collapse box, in front of the host's.
    Rect bounds{50, 50, 150, 150};
    WindowRef other = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCollapseBoxAttribute, &bounds, &other), noErr);
    ShowWindow(other);
    WindowRef front = GetFrontDocumentWindowRef();
    // Three answers to the same window order: up to 51 the host's own window although another is
    // in front, from 52 to 54 the frontmost one with a collapse box, from 55 on none.
    if (V() <= 51)
        EXPECT_EQ(front, w.window);
    else if (V() <= 54)
        EXPECT_EQ(front, other);
    else
        EXPECT_EQ(front, nullptr) << "libappshim answers from 55 on (none here)";

    // The second argument sets attributes and the third clears them, so this takes the collapse
    // box away.
    ChangeWindowAttributes(other, 0, kWindowCollapseBoxAttribute);
    if (V() > 51 && V() <= 54) {
        EXPECT_EQ(GetFrontDocumentWindowRef(), w.window) << "windows without a collapse box are skipped";
    }
    // The host's window list does not hold this window, so TearDown would not close it.
    DisposeWindow(other);
}

}  // namespace
