/*
 * Checks the menu objects laid over Carbon menus: the application menu that a root menu puts at
 * item 1, searches for an item's path, the records stored on items and menus, and the command
 * handlers. The tests build plain menus with the fixture's helpers, attach records, and then wrap
 * the menu in a TRRootMenu, TRMenu or TRFMMenu. Searches read the records back from the menus, so
 * these must be set before the search. The fixture starts at interface version 54, and the handler
 * test moves to 55 itself.
 */
#include <stdexcept>

#include "FMMenuItemData.h"
#include "MacCoreFixture.h"
#include "TRMenu.h"

namespace {

using MacMenuModel = MacCoreFixture;

// Only fills a record in memory; an item carries it once SetMenuItemData is called on it.
FMMenuItemData Command(int32_t id)
{
    FMMenuItemData d;
    d.kind = FMMenuItemData::kHostCommand;
    d.commandID = id;
    return d;
}

TEST_F(MacMenuModel, EveryRootMenuHasItsApplicationMenuAtItemOne)
{
    // With File as the other item, the second row goes from 1 item to 2 and the third from 2 to 3.
    // An item with the character but no submenu is therefore not reused: a new one goes in front
    // of it.
    struct Row {
        const char* what;
        bool appleFirst;      // item 1 is U+F8FF with a submenu
        bool textOnly;        // item 1 is U+F8FF without a submenu
        UInt16 addedItems;
    } rows[] = {
        {"an application menu already", true, false, 0},
        {"another menu first", false, false, 1},
        {"the character without a menu", false, true, 1},
    };
    for (const Row& r : rows) {
        MenuRef bar = Menu(0, "");
        if (r.appleFirst)
            AppendSubmenu(bar, Menu(0, kTRAppleMenuTitle));
        else if (r.textOnly)
            Append(bar, kTRAppleMenuTitle);
        MenuRef file = Menu(0, "File");
        AppendSubmenu(bar, file);
        // Taken before the root menu is made, to tell a reused application menu from a new one.
        MenuRef firstBefore = TRItemSubmenu(bar, 1);
        UInt16 before = CountMenuItems(bar);
        TRRootMenu root(bar, {}, "", "", true);
        EXPECT_EQ(before + r.addedItems, CountMenuItems(bar)) << r.what;
        MenuRef apple = TRItemSubmenu(bar, 1);
        ASSERT_NE(nullptr, apple) << r.what;
        EXPECT_EQ(kTRAppleMenuTitle, TRItemText(bar, 1)) << r.what;
        EXPECT_EQ(kTRAppleMenuTitle, trnative::MenuTitle(apple)) << r.what;
        // This menu came from the test without special attributes, so the attribute checks below
        // apply only to a menu that TRRootMenu made.
        if (r.appleFirst) {
            EXPECT_EQ(firstBefore, apple) << "reused";
            continue;
        }
        MenuItemAttributes itemAttrs = 0;
        MenuAttributes menuAttrs = 0;
        GetMenuItemAttributes(bar, 1, &itemAttrs);
        GetMenuAttributes(apple, &menuAttrs);
        // Compared whole rather than by mask, so an extra attribute fails as well.
        EXPECT_EQ(MenuItemAttributes(kMenuItemAttrCustomDraw), itemAttrs) << r.what;
        EXPECT_EQ(MenuAttributes(kMenuAttrExcludesMarkColumn), menuAttrs) << r.what;
        EXPECT_EQ(0, GetMenuID(apple));
        // Wrapping the same bar again must find the application menu added the first time, or each
        // rebuild would push the other menus one item further.
        TRRootMenu again(bar, {}, "", "", true);
        EXPECT_EQ(before + r.addedItems, CountMenuItems(bar)) << r.what << ": no second one";
    }
}

TEST_F(MacMenuModel, PathsByCommandAndBySubmenu)
{
    MenuRef bar = Menu(0, "");
    Append(bar, "plain");
    MenuRef edit = Menu(0, "Edit", {"Undo"});
    AppendSubmenu(bar, edit);
    MenuRef deeper = Menu(0, "Deeper", {"a", "b"});
    // FindItemPathBySubmenuID searches for this number, which sits on the menu and not on the item
    // that opens it.
    SetMenuCustomData(deeper, 77);
    AppendSubmenu(edit, deeper);
    MenuRef deepest = Menu(0, "Deepest", {"x", "y", "z"});
    AppendSubmenu(deeper, deepest);
    Command(57).SetMenuItemData(deepest, 3);
    // Set after the deeper one, so a result of {2, 1} comes from item order and not from the order
    // in which the records were attached.
    Command(57).SetMenuItemData(edit, 1);  // the same command earlier in item order
    FMMenuItemData script;
    script.kind = FMMenuItemData::kScript;
    MenuRef behindScript = Menu(0, "Hidden", {"h"});
    Command(99).SetMenuItemData(behindScript, 1);
    MenuItemIndex scriptItem = AppendSubmenu(bar, behindScript);
    // The item opens a submenu and also has a record of its own. The search stops at such an item,
    // so command 99 below it stays unfound.
    script.SetMenuItemData(bar, scriptItem);

    TRMenu menu(bar);
    // A path holds one item position per level, counted from 1, with 0 for unused levels. The
    // nines show that all four places are written.
    int32_t path[4] = {9, 9, 9, 9};
    ASSERT_TRUE(menu.FindItemPathByCommand(57, path));
    EXPECT_EQ((std::vector<int32_t>{2, 1, 0, 0}), std::vector<int32_t>(path, path + 4)) << "first in item order";
    Command(58).SetMenuItemData(deepest, 3);
    ASSERT_TRUE(menu.FindItemPathByCommand(58, path));
    // Item 2 of the bar is Edit, its item 2 is Deeper, whose item 3 is Deepest, whose item 3 has
    // the command.
    EXPECT_EQ((std::vector<int32_t>{2, 2, 3, 3}), std::vector<int32_t>(path, path + 4));
    EXPECT_FALSE(menu.FindItemPathByCommand(99, path)) << "items with data of their own are not entered";
    // A failed search clears the path too; it still held {2, 2, 3, 3}.
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), std::vector<int32_t>(path, path + 4));
    ASSERT_TRUE(menu.FindItemPathBySubmenuID(77, path));
    // The path ends at the item that opens the submenu: Deeper is item 2 of Edit, behind Undo.
    EXPECT_EQ((std::vector<int32_t>{2, 2, 0, 0}), std::vector<int32_t>(path, path + 4));
}

TEST_F(MacMenuModel, ItemDataOnItems)
{
    MenuRef menu = Menu(0, "M", {"none", "foreign", "ours"});
    const char foreign[] = "not a record of ours";
    // Other bytes under the same creator and tag, so finding the property is not enough and its
    // content has to be checked.
    SetMenuItemProperty(menu, 2, FMMenuItemData::kPropertyCreator, FMMenuItemData::kPropertyTag, sizeof foreign,
                        foreign);
    ASSERT_TRUE(Command(12).SetMenuItemData(menu, 3));
    // Item 1 has no property and item 9 does not exist; both give the same text. The texts are
    // compared exactly, so a change in the class needs the same change here.
    struct {
        MenuItemIndex item;
        const char* error;
    } rows[] = {{1, "incorect data"}, {2, "foreign data"}, {9, "incorect data"}};
    for (const auto& r : rows) {
        FMMenuItemData probe;
        EXPECT_FALSE(FMMenuItemData::Probe(menu, r.item, probe)) << r.item;
        try {
            FMMenuItemData d(menu, r.item);
            // Reached only if the constructor did not throw. Probe reports the same cases by its
            // return value.
            ADD_FAILURE() << r.item;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(r.error, e.what()) << r.item;
        }
    }
    EXPECT_EQ(12, FMMenuItemData(menu, 3).commandID);
    EXPECT_FALSE(Command(1).SetMenuItemData(menu, 4)) << "no such item";
}

TEST_F(MacMenuModel, HostMenuIdOnTheMenuItself)
{
    MenuRef menu = Menu(0, "M", {"a"});
    EXPECT_EQ(0u, GetMenuCustomData(menu));
    ASSERT_TRUE(SetMenuCustomData(menu, 0x12345678));
    EXPECT_EQ(0x12345678u, GetMenuCustomData(menu));
    ByteCount size = 0;
    // Item 0 stands for the menu itself, so the id is a 4-byte property there and no item gets a
    // record.
    EXPECT_EQ(noErr, GetMenuItemPropertySize(menu, 0, 'MMgr', 'MMDt', &size));
    EXPECT_EQ(4u, size);
    FMMenuItemData d;
    EXPECT_FALSE(FMMenuItemData::Probe(menu, 1, d)) << "the items carry nothing";
}

// Passes events on unhandled; the test only counts installed handlers and sends no event.
OSStatus IgnoreCommand(EventHandlerCallRef, EventRef, void*) { return eventNotHandledErr; }

TEST_F(MacMenuModel, CommandHandlerFromVersion55OnOnePerMenu)
{
    TRSetAppCommandHandler(IgnoreCommand, nullptr);
    MenuRef a = Menu(0, "A");
    MenuRef b = Menu(0, "B");
    auto handlers = [](MenuRef m) {
        return mac::testing::CountEventHandlers(GetMenuEventTarget(m), kEventClassCommand, kEventCommandProcess);
    };
    {
        TRFMMenu old(a, "F", "", false);
        EXPECT_EQ(0u, handlers(a)) << "version 54";
    }
    // Replaces the version 54 object while both menus live on.
    PluginAtVersion::Make(55);
    {
        TRFMMenu first(a, "F", "", false);
        TRFMMenu second(b, "G", "", false);
        // A copy shares the menu with the original and must not install a second handler, or a
        // command would be handled twice.
        TRFMMenu copy(first);
        EXPECT_EQ(1u, handlers(a));
        EXPECT_EQ(1u, mac::testing::CountEventHandlers(GetMenuEventTarget(a), kEventClassCommand,
                                                       kEventCommandUpdateStatus));
        TRFMMenu none(a, "F", "", true);
        EXPECT_EQ(1u, handlers(a));
        second.RemoveCommandHandler();
        EXPECT_EQ(0u, handlers(b));
        EXPECT_EQ(1u, handlers(a)) << "another menu's handler stays";
    }
    // The menu itself lives until TearDown, so the handler went with the last object over it.
    EXPECT_EQ(0u, handlers(a));
    TRSetAppCommandHandler(nullptr, nullptr);
}

}  // namespace
