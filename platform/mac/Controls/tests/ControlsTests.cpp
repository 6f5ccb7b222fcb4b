// The Control Manager's contract as the plug-in relies on it: scroll bars found by a point of the
// window's content, their values clamped.
#include <gtest/gtest.h>

#include "mac/Controls.h"
#include "mac/MacWindows.h"
#include "mac/testing/Controls.h"

namespace {

// Puts scroll bars on a window made by the fixture and checks hit testing, clamping, disposal and
// refused arguments. The control list is shared, so TearDown empties it, before the window goes,
// and later tests count from zero.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Top, left, bottom, right on the screen: a content 300 high and 500 wide. The bars and
        // points below count from its top-left corner instead.
        Rect content{40, 0, 340, 500};
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &content, &window_), noErr);
    }
    void TearDown() override
    {
        mac::testing::DisposeAllControls();
        DisposeWindow(window_);
    }
    WindowRef window_ = nullptr;
};

TEST_F(ControlsTest, ScrollBarsAreFoundByContentPoints)
{
    // The bars run along the bottom and right edges and leave the 15 by 15 corner between them
    // free.
    Rect horizontal{285, 0, 300, 485}, vertical{0, 485, 285, 500};
    ControlRef h = nullptr, v = nullptr;
    ASSERT_EQ(CreateScrollBarControl(window_, &horizontal, 30, 0, 100, 10, true, nullptr, &h), noErr);
    ASSERT_EQ(CreateScrollBarControl(window_, &vertical, 500, 0, 200, 10, true, nullptr, &v), noErr);
    EXPECT_EQ(GetControl32BitValue(h), 30);
    EXPECT_EQ(GetControl32BitValue(v), 200) << "clamped to the maximum";
    SetControl32BitValue(v, -5);
    EXPECT_EQ(GetControl32BitValue(v), 0);

    const struct {
        Point where;
        ControlRef want;
    } cases[] = {
        {{288, 315}, h}, {{150, 488}, v}, {{300, 10}, nullptr} /* bottom edge excluded */,
        {{10, 10}, nullptr}, {{285, 484}, h},
    };
    for (const auto& c : cases) {
        // Neither part code, so the check also proves that a miss writes kControlNoPart.
        ControlPartCode part = 77;
        EXPECT_EQ(FindControlUnderMouse(c.where, window_, &part), c.want) << c.where.v << "," << c.where.h;
        EXPECT_EQ(part, c.want ? kControlIndicatorPart : kControlNoPart);
    }
    HideControl(h);
    EXPECT_EQ(FindControlUnderMouse(Point{288, 315}, window_, nullptr), nullptr) << "hidden controls are not hit";
    DisposeControl(v);
    EXPECT_EQ(FindControlUnderMouse(Point{150, 488}, window_, nullptr), nullptr);
    EXPECT_EQ(GetControl32BitValue(v), 0) << "a disposed control reads as 0";
    // The hidden bar still exists; disposal took only the vertical one off the list.
    EXPECT_EQ(mac::testing::ControlCount(), 1u);
}

TEST_F(ControlsTest, InvalidWindowsAndArguments)
{
    Rect r{0, 0, 10, 10};
    // Starts non-null to show that a refused creation clears the output.
    ControlRef c = reinterpret_cast<ControlRef>(1);
    EXPECT_EQ(CreateScrollBarControl(nullptr, &r, 0, 0, 1, 1, false, nullptr, &c), errInvalidWindowRefForControl);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(CreateScrollBarControl(window_, nullptr, 0, 0, 1, 1, false, nullptr, &c), paramErr);
    EXPECT_EQ(FindControlUnderMouse(Point{1, 1}, nullptr, nullptr), nullptr);
}

}  // namespace
