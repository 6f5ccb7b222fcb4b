// A fresh AppKit model per test with the host's application menu, AppKit's private Carbon-menu
// lookup loaded or not (KST_CARBON_MENU_LOOKUP=present|absent, once per process), and helpers to
// make Carbon menus and read the AppKit ones.
#pragma once

#include <appkit/testing/AppKit.h>
#include <appshim/AppShim.h>
#include <gtest/gtest.h>
#include <mac/CFString.h>
#include <mac/Menus.h>
#include <mac/testing/CarbonEvents.h>
#include <mac/testing/Menus.h>

#include <cstdlib>
#include <string>
#include <vector>

inline bool LookupPresent()
{
    const char* mode = std::getenv("KST_CARBON_MENU_LOOKUP");
    return !mode || std::string(mode) != "absent";
}

// The host's side: the target of its items and its menu's delegate.
struct HostSide : appkit::NSObject, appkit::NSMenuDelegate {
    std::vector<std::string> actions;
    std::vector<appkit::NSObject*> arguments;
    int updates = 0;
    bool delegateWasSelf = false;
    bool performSelector(const std::string& selector, appkit::NSObject* argument) override
    {
        actions.push_back(selector);
        arguments.push_back(argument);
        return true;
    }
    void menuNeedsUpdate(appkit::NSMenu& menu) override
    {
        ++updates;
        delegateWasSelf = menu.delegate() == this;
    }
};

struct ShimFixture : ::testing::Test {
    HostSide host;
    std::shared_ptr<appkit::NSMenu> applMenu;
    std::vector<MenuRef> carbonMenus;

    static void SetUpTestSuite()
    {
        if (LookupPresent()) {
            ASSERT_TRUE(appkit::testing::LoadCarbonMenuLookup());
        }
    }
    void SetUp() override
    {
        appkit::testing::ResetAppKit();
        mac::testing::ResetCarbonEvents();
        applMenu = appkit::testing::InstallHostApplicationMenu({"FileMaker Pro", &host, &host});
    }
    void TearDown() override
    {
        UninitApplMenu();
        applMenu.reset();
        appkit::testing::ResetAppKit();
        for (MenuRef m : carbonMenus)
            ReleaseMenu(m);
        mac::testing::ResetCarbonEvents();
    }

    // A Carbon menu (released after the test) with plain items of these texts.
    MenuRef CarbonMenu(std::vector<const char*> texts)
    {
        MenuRef menu = nullptr;
        EXPECT_EQ(noErr, CreateNewMenu(200, 0, &menu));
        for (const char* text : texts) {
            CFStringRef t = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
            AppendMenuItemTextWithCFString(menu, t, 0, 'CMCm', nullptr);
            CFRelease(t);
        }
        carbonMenus.push_back(menu);
        return menu;
    }
    std::string Titles() const
    {
        std::string all;
        for (long i = 0; i < applMenu->numberOfItems(); ++i) {
            const appkit::NSMenuItem& item = *applMenu->itemAtIndex(i);
            all += (i ? "|" : "") + (item.isSeparatorItem() ? std::string("-") : item.title());
        }
        return all;
    }
    static std::string Dump(const appkit::NSMenu& menu) { return appkit::testing::DumpMenu(menu); }
};

// The host's application menu as it is made.
inline const char* const kHostTitles =
    "About FileMaker Pro|-|Preferences...|-|Services|-|Hide FileMaker Pro|Hide Others|Show All|-|Quit FileMaker Pro";
