#include <gtest/gtest.h>

#include "mac/MacWindows.h"
#include "mac/testing/MacWindows.h"
#include "mac/testing/Memory.h"

namespace {

class WindowListTest : public ::testing::Test {
protected:
    void TearDown() override { mac::testing::DisposeAllWindows(); }

    WindowRef Make(WindowClass c, bool visible = true, WindowAttributes attrs = kWindowStandardDocumentAttributes)
    {
        Rect r{10, 20, 110, 220};
        WindowRef w = reinterpret_cast<WindowRef>(0x1);  // garbage: the call must write it
        EXPECT_EQ(CreateNewWindow(c, attrs, &r, &w), noErr);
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
    EXPECT_EQ(GetFrontWindowOfClass(kDocumentWindowClass, true), doc);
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
    EXPECT_EQ(GetNextWindowOfClass(front, kDocumentWindowClass, true), back);
    HideWindow(front);
    EXPECT_EQ(FrontWindow(), back);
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
    CFRelease(copy);
    EXPECT_EQ(mac::testing::DumpWindowList(),
              "\"Invoices\" class 6 kind 10 refcon 1234 visible collapsed zoomed dialog attrs 1F\n");
}

TEST_F(WindowListTest, AttributesChangeByMask)
{
    WindowRef w = Make(kDocumentWindowClass);
    WindowAttributes a = 0xDEAD;
    EXPECT_EQ(ChangeWindowAttributes(w, 0, 15), noErr);
    EXPECT_EQ(GetWindowAttributes(w, &a), noErr);
    EXPECT_EQ(a, kWindowResizableAttribute);
    EXPECT_EQ(ChangeWindowAttributes(w, 15, 0), noErr);
    GetWindowAttributes(w, &a);
    EXPECT_EQ(a, kWindowStandardDocumentAttributes);
    EXPECT_EQ(ChangeWindowAttributes(w, 1, 1), paramErr);
    Rect r{}, wanted{1, 2, 3, 4};
    EXPECT_EQ(SetWindowBounds(w, kWindowStructureRgn, &wanted), noErr);
    EXPECT_EQ(GetWindowBounds(w, kWindowStructureRgn, &r), noErr);
    EXPECT_EQ(r.right, 4);
}

TEST_F(WindowListTest, StaleAndBadReferencesAreRefused)
{
    WindowRef w = Make(kDocumentWindowClass);
    DisposeWindow(w);
    WindowRef stale = w;
    WindowClass c = 77;
    Rect r{};
    EXPECT_FALSE(IsValidWindowPtr(stale));
    EXPECT_FALSE(IsValidWindowPtr(nullptr));
    EXPECT_EQ(GetWindowClass(stale, &c), errInvalidWindowRef);
    EXPECT_EQ(c, 77u);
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
