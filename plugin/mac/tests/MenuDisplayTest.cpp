// Pop-up menus shown from a script's code and context menus for a remembered click, without a
// host window (the simulated host's end-to-end tests show them in real windows).
#include "ManagerFixture.h"
#include "TRDynamicItems.h"
#include "TRMenuMgr.h"

namespace {

// Calls the manager directly to show a pop-up or context menu, then checks its answer against the
// simulated system's record of pop-ups. A refused request must leave that record as it was, and a
// shown one must add one entry at the requested point.
const char kPopup[] = "FM_POPUPMENU() { FM_MENUSCRIPTITEM(\"One\", \"S1\") FM_MENUSCRIPTITEM(\"Two\", \"S2\") }";

struct MenuDisplay : ManagerFixture {
    std::string Popup(const std::string& code, int32_t x, int32_t y, bool global)
    {
        fmx::DataAutoPtr result;
        mgr->ShowPopupMenu(code, x, y, global, *result);
        return ResultText(*result);
    }
};

TEST_F(MenuDisplay, PopupAnswersItsStatusAndShowsOnlyWhenItCan)
{
    const struct {
        const char* what;
        const char* code;
        int32_t x, y;
        bool global;
        const char* status;
        bool shown;
    } cases[] = {
        {"global point", kPopup, 120, 40, true, "000 (OK)", true},
        {"layout point without a front window", kPopup, 10, 10, false, "-005 (Generic error)", false},
        {"syntax error", "FM_POPUPMENU() {\nFM_MENUITEM(\"x\", NO_SUCH)\n}", 1, 1, true, "ERROR (Syntax error, line 2)",
         false},
        {"point past 16 bits", kPopup, 70000, 1, true, "-002 (Incorrect parameter)", false},
    };
    for (const auto& c : cases) {
        // The record grows from case to case, so each case compares with its own starting count.
        // The ASSERT below also keeps back() from reading an empty record.
        size_t before = mac::testing::PopUps().size();
        EXPECT_EQ(Popup(c.code, c.x, c.y, c.global), c.status) << c.what;
        ASSERT_EQ(mac::testing::PopUps().size(), before + (c.shown ? 1 : 0)) << c.what;
        if (c.shown) {
            EXPECT_EQ(mac::testing::PopUps().back().top, c.y) << c.what;
            EXPECT_EQ(mac::testing::PopUps().back().left, c.x) << c.what;
        }
        EXPECT_FALSE(mgr->IsTrackingPopup()) << c.what;
    }
    EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size());
}

TEST_F(MenuDisplay, ContextMenuWithoutAClickedWindowShowsNothing)
{
    fmx::DataAutoPtr result;
    ASSERT_TRUE(mgr->BuildAltContextMenu("FM_CONTEXTMENU() { FM_MENUSCRIPTITEM(\"A\", \"A\") }", "Alt", kTRModeAny,
                                         *result));
    size_t before = mac::testing::PopUps().size();
    EXPECT_FALSE(mgr->ShowContextMenuAt(Point{5, 5}, Point{5, 5}, nullptr, true));
    EXPECT_EQ(before, mac::testing::PopUps().size());
}

}  // namespace
