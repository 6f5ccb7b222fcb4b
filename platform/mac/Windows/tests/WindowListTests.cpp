/*
 * Checks the window calls against real sequences of creating, showing, reordering, moving and
 * disposing windows, through GoogleTest. The window tests share one process-wide front-to-back
 * list, so they run on a fixture that empties it after each test; the point-in-rectangle test
 * needs no windows and stands alone. A test builds its windows, changes them, then reads the
 * result back through other calls, so a setter is judged by what a getter answers. Output
 * variables often start with a marker value, which shows whether a call wrote them or left them
 * alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "mac/MacWindows.h"
#include "mac/testing/MacWindows.h"
#include "mac/testing/Memory.h"

namespace {

class WindowListTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends a test early. Without it leftover windows would reach the next
    // test and upset checks such as the one that nothing follows the last window.
    void TearDown() override { mac::testing::DisposeAllWindows(); }

    // The content is 100 high and 200 wide, with its top at 10 and its left at 20; the region and
    // attribute tests rely on these numbers.
    WindowRef Make(WindowClass c, bool visible = true, WindowAttributes attrs = kWindowStandardDocumentAttributes)
    {
        Rect r{10, 20, 110, 220};
        WindowRef w = reinterpret_cast<WindowRef>(0x1);  // garbage: the call must write it
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can't be used in a
        // function that returns a value.
        EXPECT_EQ(CreateNewWindow(c, attrs, &r, &w), noErr);
        // A new window starts hidden, so leaving out this call is enough to get an invisible one.
        if (visible)
            ShowWindow(w);
        return w;
    }
};

TEST_F(WindowListTest, NewWindowsGoInFrontAndLieBelow4GB)
{
    WindowRef doc = Make(kDocumentWindowClass);
    WindowRef floating = Make(kFloatingWindowClass);
    EXPECT_TRUE(mac::testing::IsLowMemory(doc));
    EXPECT_EQ(FrontWindow(), floating);
    EXPECT_EQ(GetNextWindow(floating), doc);
    EXPECT_EQ(GetNextWindow(doc), nullptr);
    // The floating window is in front here, so the class search has to pass over it.
    EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, true), doc);
    // Selecting both reorders the list and moves the highlight, which is why the floating window
    // must lose its own.
    SelectWindow(doc);
    EXPECT_EQ(FrontWindow(), doc);
    EXPECT_TRUE(IsWindowHilited(doc));
    EXPECT_FALSE(IsWindowHilited(floating));
}

TEST_F(WindowListTest, ClassWalksHonourVisibility)
{
    WindowRef back = Make(kDocumentWindowClass);
    WindowRef hidden = Make(kDocumentWindowClass, false);
    WindowRef front = Make(kDocumentWindowClass);
    EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, false), front);
    EXPECT_EQ(GetNextWindowOfClass(front, kDocumentWindowClass, false), hidden);
    // From front to back the list is front, hidden, back. Asking for visible windows only steps
    // over the hidden one.
    EXPECT_EQ(GetNextWindowOfClass(front, kDocumentWindowClass, true), back);
    HideWindow(front);
    EXPECT_EQ(FrontWindow(), back);
    // A null second argument means behind all others. The window is last already, so the order
    // stays front, hidden, back; the next call makes it hidden, front, back.
    SendBehind(back, nullptr);
    SendBehind(front, hidden);
    EXPECT_EQ(GetFrontWindowOfClass(kAllWindowClasses, false), hidden);
    EXPECT_EQ(GetNextWindow(hidden), front);
}

TEST_F(WindowListTest, KeepsEachWindowsState)
{
    WindowRef w = Make(kDocumentWindowClass);
    SetWindowKind(w, 10);
    SetWRefCon(w, reinterpret_cast<SRefCon>(0x1234));
    CFStringRef title = CFStringCreateWithCString(nullptr, "Invoices", kCFStringEncodingUTF8);
    EXPECT_EQ(SetWindowTitleWithCFString(w, title), noErr);
    // Released before the title is read back, so the window can't depend on the caller's
    // reference.
    CFRelease(title);
    CollapseWindow(w, true);
    mac::testing::SetWindowZoomed(w, true);
    mac::testing::SetWindowIsDialog(w, true);
    EXPECT_EQ(GetWindowKind(w), 10);
    EXPECT_EQ(GetWRefCon(w), reinterpret_cast<SRefCon>(0x1234));
    EXPECT_TRUE(IsWindowCollapsed(w));
    EXPECT_TRUE(IsWindowInStandardState(w, nullptr, nullptr));
    EXPECT_NE(GetDialogFromWindow(w), nullptr);
    CFStringRef copy = nullptr;
    ASSERT_EQ(CopyWindowTitleAsCFString(w, &copy), noErr);
    char buf[32];
    CFStringGetCString(copy, buf, sizeof buf, kCFStringEncodingUTF8);
    EXPECT_STREQ(buf, "Invoices");
    // The Copy call hands its caller a reference, which has to be released here.
    CFRelease(copy);
    // The kind prints in decimal, the refcon and attributes in hexadecimal without a prefix. A
    // collapsed window still counts as visible.
    EXPECT_EQ(mac::testing::DumpWindowList(),
              "\"Invoices\" class 6 kind 10 refcon 1234 visible collapsed zoomed dialog attrs 1F\n");
}

TEST_F(WindowListTest, AttributesChangeByMask)
{
    WindowRef w = Make(kDocumentWindowClass);
    WindowAttributes a = 0xDEAD;
    // The second argument holds the bits to set, the third those to clear. Clearing 0F from the
    // standard 1F leaves 10, the resizable bit; setting 0F again restores 1F.
    EXPECT_EQ(ChangeWindowAttributes(w, 0, 15), noErr);
    EXPECT_EQ(GetWindowAttributes(w, &a), noErr);
    EXPECT_EQ(a, kWindowResizableAttribute);
    EXPECT_EQ(ChangeWindowAttributes(w, 15, 0), noErr);
    GetWindowAttributes(w, &a);
    EXPECT_EQ(a, kWindowStandardDocumentAttributes);
    // The same bit can't be set and cleared in one call.
    EXPECT_EQ(ChangeWindowAttributes(w, 1, 1), paramErr);
    Rect r{}, wanted{1, 2, 3, 4};
    EXPECT_EQ(SetWindowBounds(w, kWindowStructureRgn, &wanted), noErr);
    EXPECT_EQ(GetWindowBounds(w, kWindowStructureRgn, &r), noErr);
    EXPECT_EQ(r.right, 4);
}

bool SameRect(const Rect& a, const Rect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The title bar lies above the content, as tall as the class's title bar; the structure spans both.
TEST_F(WindowListTest, RegionBoundsFollowTheTitleBarOfTheClass)
{
    struct Row {
        WindowClass windowClass;
        SInt16 titleBar;
    } rows[] = {
        {kDocumentWindowClass, 22}, {kMovableModalWindowClass, 22}, {kFloatingWindowClass, 16},
        {kUtilityWindowClass, 16},  {kPlainWindowClass, 0},         {kModalWindowClass, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.windowClass);
        WindowRef w = Make(row.windowClass);  // content {10, 20, 110, 220}
        // For a 22 high title bar the top is 10 - 22 = -12, so coordinates may be negative. A
        // class without a title bar gives 10, and its title bar region is an empty rectangle, not
        // an error.
        const SInt16 top = static_cast<SInt16>(10 - row.titleBar);
        Rect r{-1, -1, -1, -1};
        ASSERT_EQ(GetWindowBounds(w, kWindowTitleBarRgn, &r), noErr);
        EXPECT_TRUE(SameRect(r, Rect{top, 20, 10, 220}));
        EXPECT_EQ(r.bottom - r.top, row.titleBar);
        r = Rect{-1, -1, -1, -1};
        ASSERT_EQ(GetWindowBounds(w, kWindowDragRgn, &r), noErr);
        EXPECT_TRUE(SameRect(r, Rect{top, 20, 10, 220}));
        ASSERT_EQ(GetWindowBounds(w, kWindowStructureRgn, &r), noErr);
        EXPECT_TRUE(SameRect(r, Rect{top, 20, 110, 220}));
        ASSERT_EQ(GetWindowBounds(w, kWindowContentRgn, &r), noErr);
        EXPECT_TRUE(SameRect(r, Rect{10, 20, 110, 220}));

        // Moving by the structure puts the content below the title bar.
        Rect structure{100, 0, 300, 200};
        ASSERT_EQ(SetWindowBounds(w, kWindowStructureRgn, &structure), noErr);
        GetWindowBounds(w, kWindowContentRgn, &r);
        // With the structure's top at 100 the content starts at 122, 116 or 100, depending on the
        // class.
        EXPECT_EQ(r.top, 100 + row.titleBar);
        DisposeWindow(w);
    }
}

TEST_F(WindowListTest, UnknownRegionCodesAreRefused)
{
    WindowRef w = Make(kDocumentWindowClass);
    Rect r{-1, -1, -1, -1};
    EXPECT_EQ(GetWindowBounds(w, 99, &r), errWindowRegionCodeInvalid);
    EXPECT_EQ(r.top, -1);
    Rect wanted{1, 2, 3, 4};
    // The title bar's bounds can be read but not set, and the refused call must leave the window
    // where it was.
    EXPECT_EQ(SetWindowBounds(w, kWindowTitleBarRgn, &wanted), errWindowRegionCodeInvalid);
    GetWindowBounds(w, kWindowContentRgn, &r);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(GetWindowBounds(w, kWindowTitleBarRgn, nullptr), paramErr);
}

// The part under a global point: the menu bar, the front visible window's content or title bar, or
// the desk; hidden and collapsed windows take no clicks.
TEST_F(WindowListTest, FindWindowAnswersThePartUnderThePoint)
{
    // These are content bounds. The 22 high title bars add rows 78 to 99 above back and 178 to 199
    // above front; the two contents overlap in rows 200 to 299, columns 300 to 399.
    Rect backBounds{100, 100, 300, 400}, frontBounds{200, 300, 400, 600}, hiddenBounds{500, 0, 600, 100};
    WindowRef back = nullptr, front = nullptr, hidden = nullptr, collapsed = nullptr;
    CreateNewWindow(kDocumentWindowClass, 0, &backBounds, &back);
    CreateNewWindow(kDocumentWindowClass, 0, &frontBounds, &front);
    CreateNewWindow(kDocumentWindowClass, 0, &hiddenBounds, &hidden);
    Rect collapsedBounds{600, 0, 700, 100};
    CreateNewWindow(kDocumentWindowClass, kWindowCollapseBoxAttribute, &collapsedBounds, &collapsed);
    ShowWindow(back);
    ShowWindow(front);
    ShowWindow(collapsed);
    CollapseWindow(collapsed, true);
    SelectWindow(front);

    struct Row {
        const char* name;
        // Points give the vertical coordinate first, so {90, 150} is row 90, column 150.
        Point where;
        WindowPartCode part;
        WindowRef window;
    } rows[] = {
        {"menu bar", {5, 150}, inMenuBar, nullptr},
        {"below the menu bar, on the desk", {22, 150}, inDesk, nullptr},
        {"back content", {150, 150}, inContent, back},
        {"back title bar", {90, 150}, inDrag, back},
        {"back title bar's top edge", {78, 150}, inDrag, back},
        {"above the back title bar", {77, 150}, inDesk, nullptr},
        {"overlap goes to the front", {250, 350}, inContent, front},
        {"front title bar over back content", {190, 350}, inDrag, front},
        {"right edge excluded", {150, 400}, inDesk, nullptr},
        {"bottom edge excluded", {300, 150}, inDesk, nullptr},
        {"hidden window", {550, 50}, inDesk, nullptr},
        {"collapsed window", {650, 50}, inDesk, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WindowRef found = reinterpret_cast<WindowRef>(0x1);  // garbage: the call must write it
        EXPECT_EQ(FindWindow(row.where, &found), row.part);
        EXPECT_EQ(found, row.window);
    }
    // The window output is optional; the part is still answered without it.
    EXPECT_EQ(FindWindow(Point{150, 150}, nullptr), inContent);
    ShowWindow(hidden);
    WindowRef found = nullptr;
    EXPECT_EQ(FindWindow(Point{550, 50}, &found), inContent);
    EXPECT_EQ(found, hidden);
}

TEST(PtInRectTest, EdgesAndEmptyRectangles)
{
    const Rect r{10, 20, 30, 40};
    // Top equals bottom, so no row is both at or below 10 and above 10: even the corner is
    // outside.
    const Rect empty{10, 20, 10, 40};
    struct Row {
        Point pt;
        const Rect* rect;
        bool inside;
    } rows[] = {
        {{10, 20}, &r, true},  {{29, 39}, &r, true},   {{30, 25}, &r, false}, {{15, 40}, &r, false},
        {{9, 25}, &r, false},  {{15, 19}, &r, false},  {{10, 20}, &empty, false}, {{10, 20}, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pt.v) + "," + std::to_string(row.pt.h));
        EXPECT_EQ(PtInRect(row.pt, row.rect) != 0, row.inside);
    }
}

TEST_F(WindowListTest, StaleAndBadReferencesAreRefused)
{
    WindowRef w = Make(kDocumentWindowClass);
    DisposeWindow(w);
    WindowRef stale = w;
    // A marker that must survive the refused call.
    WindowClass c = 77;
    Rect r{};
    EXPECT_FALSE(IsValidWindowPtr(stale));
    EXPECT_FALSE(IsValidWindowPtr(nullptr));
    EXPECT_EQ(GetWindowClass(stale, &c), errInvalidWindowRef);
    EXPECT_EQ(c, 77u);
    // Calls that return a value instead of a status answer null for a stale window.
    EXPECT_EQ(GetWRefCon(stale), nullptr);
    EXPECT_EQ(GetNextWindow(stale), nullptr);
    EXPECT_EQ(ChangeWindowAttributes(stale, 1, 0), errInvalidWindowRef);
    DisposeWindow(stale);  // nothing happens
    WindowRef out = nullptr;
    EXPECT_EQ(CreateNewWindow(99, 0, &r, &out), errUnrecognizedWindowClass);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, nullptr, &out), paramErr);
}

}  // namespace
