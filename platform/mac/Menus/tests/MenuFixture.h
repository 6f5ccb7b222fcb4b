// A clean Menu Manager and event layer per test, with helpers for CFString texts.
#pragma once

#include <mac/CoreFoundation.h>
#include <mac/Menus.h>
#include <mac/testing/CarbonEvents.h>
#include <mac/testing/CoreFoundation.h>
#include <mac/testing/Menus.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// Collects the references a test creates and gives them back in TearDown, so a test that uses
// NewMenu and S has nothing to release. References taken beyond that are the test's own to
// release, or the leak check fails.
struct MenuFixture : ::testing::Test {
    std::vector<MenuRef> owned;
    std::vector<CFStringRef> strings;
    size_t menusBefore = 0;

    void SetUp() override
    {
        mac::testing::ResetMenus();
        mac::testing::ResetCarbonEvents();
        menusBefore = mac::testing::LiveMenuCount();
    }
    void TearDown() override
    {
        for (MenuRef menu : owned)
            ReleaseMenu(menu);
        for (CFStringRef s : strings)
            CFRelease(s);
        mac::testing::ResetMenus();
        mac::testing::ResetCarbonEvents();
        // Counted after the resets, so a menu still set as the root or still in the menu list is
        // not taken for a leak.
        EXPECT_EQ(0u, mac::testing::LiveMenuCount()) << "menus leaked";
    }

    // The fixture owns the string until TearDown, so callers must not release it.
    CFStringRef S(const char* text)
    {
        CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
        strings.push_back(s);
        return s;
    }
    static std::string Utf8(CFStringRef s)
    {
        char buffer[256] = {};
        if (!s || !CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8))
            return "<none>";
        return buffer;
    }
    // A menu released at the end of the test.
    MenuRef NewMenu(MenuID id, const char* title, std::vector<const char*> items = {})
    {
        MenuRef menu = nullptr;
        EXPECT_EQ(noErr, CreateNewMenu(id, 0, &menu));
        SetMenuTitleWithCFString(menu, S(title));
        for (const char* item : items)
            AppendMenuItemTextWithCFString(menu, S(item), 0, 0, nullptr);
        owned.push_back(menu);
        return menu;
    }
    std::string ItemText(MenuRef menu, MenuItemIndex index)
    {
        CFStringRef text = nullptr;
        // On success the caller owns the text and has to release it; on failure there is nothing
        // to release.
        if (CopyMenuItemTextAsCFString(menu, index, &text) != noErr)
            return "<error>";
        std::string result = Utf8(text);
        CFRelease(text);
        return result;
    }
};
