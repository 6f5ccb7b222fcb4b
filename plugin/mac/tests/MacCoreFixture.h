// A clean Menu Manager and event layer per test, a plug-in identity of a chosen host interface
// version, and helpers that build menus.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginMaker.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"
#include "fmx/Plugin.h"
#include "mac/Menus.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"

// The plug-in object of a host of that interface version, in place of any made before.
struct PluginAtVersion {
    static void Make(int16_t version)
    {
        fmx::testing::PluginMaker::Drop();
        fmx::testing::PluginMaker::Make({.extnVersion = version, .versionText = u"Pro 12.0v1"});
    }
    static void Drop() { fmx::testing::PluginMaker::Drop(); }
};

struct MacCoreFixture : ::testing::Test {
    std::vector<MenuRef> owned;

    void SetUp() override
    {
        mac::testing::ResetMenus();
        mac::testing::ResetCarbonEvents();
        PluginAtVersion::Make(54);
    }
    void TearDown() override
    {
        for (MenuRef m : owned)
            ReleaseMenu(m);
        owned.clear();
        PluginAtVersion::Drop();
        mac::testing::ResetMenus();
        EXPECT_EQ(0u, mac::testing::LiveMenuCount()) << "menus leaked";
        mac::testing::ResetCarbonEvents();
    }
    // A menu that the test releases at its end.
    MenuRef Menu(MenuID id, const std::string& title, std::vector<std::string> items = {})
    {
        MenuRef m = nullptr;
        EXPECT_EQ(noErr, CreateNewMenu(id, 0, &m));
        TRSetMenuTitle(m, title);
        for (const std::string& text : items)
            Append(m, text);
        owned.push_back(m);
        return m;
    }
    static MenuItemIndex Append(MenuRef menu, const std::string& text, MenuCommand command = 0)
    {
        CFStringRef s = TRCreateCFString(text);
        MenuItemIndex index = 0;
        AppendMenuItemTextWithCFString(menu, s, 0, command, &index);
        CFRelease(s);
        return index;
    }
    // Appends an item titled like the submenu that opens it.
    static MenuItemIndex AppendSubmenu(MenuRef parent, MenuRef submenu)
    {
        MenuItemIndex index = Append(parent, trnative::MenuTitle(submenu));
        SetMenuItemHierarchicalMenu(parent, index, submenu);
        return index;
    }
};

// A host bar whose every command and list is the one menu given: enough for host lists to be
// recorded and filled in custom menus.
struct OneMenuHost : TRHostMenus {
    MenuRef list = nullptr;
    bool FindFMMenuItem(int32_t, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = list;
        *index = 1;
        return true;
    }
    bool FindFMSubmenu(uint32_t, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = nullptr;
        *index = 0;
        return true;
    }
    void AttachFMSubmenu(MenuRef, MenuItemIndex) override {}
};
