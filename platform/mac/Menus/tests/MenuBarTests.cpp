// The root menu, the menu list behind GetMenuHandle, the Help menu and the text dump.
#include "MenuFixture.h"

namespace {

using MenuBarTest = MenuFixture;

TEST_F(MenuBarTest, RootMenuIsRetainedWhileItIsTheRoot)
{
    MenuRef bar = NewMenu(0, "bar");
    ASSERT_EQ(noErr, SetRootMenu(bar));
    // One reference belongs to the fixture and one to the root menu setting. AcquireRootMenu adds
    // a third, which its caller has to release.
    EXPECT_EQ(2u, GetMenuRetainCount(bar));
    MenuRef root = AcquireRootMenu();
    EXPECT_EQ(bar, root);
    EXPECT_EQ(3u, GetMenuRetainCount(bar));
    ReleaseMenu(root);

    MenuRef other = NewMenu(0, "other");
    // Setting another root gives back the reference to the old one. Null is refused, so it cannot
    // be used to clear the root.
    SetRootMenu(other);
    EXPECT_EQ(1u, GetMenuRetainCount(bar));
    EXPECT_EQ(paramErr, SetRootMenu(nullptr));
}

TEST_F(MenuBarTest, ThereIsAlwaysARootMenu)
{
    // No root was set in this test, yet an empty menu is answered. It is acquired like any other
    // and has to be released.
    MenuRef root = AcquireRootMenu();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(0u, CountMenuItems(root));
    ReleaseMenu(root);
}

TEST_F(MenuBarTest, DrawMenuBarIsCounted)
{
    DrawMenuBar();
    DrawMenuBar();
    EXPECT_EQ(2, mac::testing::DrawMenuBarCount());
}

TEST_F(MenuBarTest, GetMenuHandleFindsListedMenusThenTheRootTree)
{
    MenuRef bar = NewMenu(0, "bar", {"File"});
    MenuRef file = NewMenu(128, "File", {"Open Recent"});
    MenuRef recent = NewMenu(129, "Recent");
    SetMenuItemHierarchicalMenu(bar, 1, file);
    SetMenuItemHierarchicalMenu(file, 1, recent);
    SetRootMenu(bar);
    MenuRef listed = NewMenu(300, "Listed");
    InsertMenu(listed, kInsertHierarchicalMenu);
    // Has the same ID as the File menu in the root tree. The menu list is searched first, so 128
    // finds this one until it is taken off the list. ID 0 finds nothing, although the bar itself
    // has it.
    MenuRef shadow = NewMenu(128, "Shadow");
    InsertMenu(shadow, 0);

    struct Row {
        MenuID id;
        MenuRef expected;
    } rows[] = {{128, shadow}, {129, recent}, {300, listed}, {0, nullptr}, {999, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.expected, GetMenuHandle(row.id));
    }
    DeleteMenu(128);
    EXPECT_EQ(file, GetMenuHandle(128));
    // The list gave back its reference, and the fixture's is the one left.
    EXPECT_EQ(1u, GetMenuRetainCount(shadow));
}

TEST_F(MenuBarTest, HelpMenuHasOneSystemItemBeforeTheApplicationsOwn)
{
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    ASSERT_EQ(noErr, HMGetHelpMenu(&help, &first));
    // The index at which the application's own items start, one past the single system item.
    EXPECT_EQ(2, first);
    EXPECT_EQ(1u, CountMenuItems(help));
    CFStringRef title = nullptr;
    CopyMenuTitleAsCFString(help, &title);
    EXPECT_EQ("Help", Utf8(title));
    CFRelease(title);
    MenuRef again = nullptr;
    // The index output is optional, and a second call answers the same menu.
    HMGetHelpMenu(&again, nullptr);
    EXPECT_EQ(help, again);
}

TEST_F(MenuBarTest, DumpShowsTheTreeWithWhatDiffersFromAFreshItem)
{
    MenuRef bar = NewMenu(0, "bar", {"File"});
    MenuRef file = NewMenu(128, "File", {"Open", "-"});
    ChangeMenuAttributes(file, kMenuAttrExcludesMarkColumn, 0);
    SetMenuItemHierarchicalMenu(bar, 1, file);
    SetMenuItemCommandID(file, 1, 'open');
    SetItemCmd(file, 1, 'O');
    DisableMenuItem(file, 1);
    ChangeMenuItemAttributes(file, 2, kMenuItemAttrSeparator, 0);
    SetRootMenu(bar);
    // A submenu is nested under its item. Attributes are printed as a hexadecimal number, but the
    // disabled state appears as a word.
    EXPECT_EQ("menu 0 \"bar\"\n"
              "    1 \"File\"\n"
              "        menu 128 \"File\" attrs=0x4\n"
              "            1 \"Open\" cmd='open' key=O disabled\n"
              "            2 \"-\" attrs=0x40\n",
              mac::testing::DumpRootMenu());
}

} // namespace
