// Row data: what each kind of row writes through the writer, and the row properties the
// outline and the dialogs rely on.
#include "FMNameTables.h"
#include "FM_ComposerItemData.h"
#include "FM_OutlineRules.h"
#include "OutlineFixture.h"

#include <memory>

namespace {

using Item = FM_ComposerMenuItemData;

// Fixes the arguments that most row tests leave alone: property dialog 203, all platforms, no key,
// enabled and an empty user string. hasName says whether the caption is the row's own; for a
// command item this decides if the writer puts the caption into the code. The constructor's
// arguments are positional, so a change to their order has to be followed here and at the direct
// call for "Report".
std::unique_ptr<Item> MakeItem(e_item_kind_t kind, const char* name, bool hasName, const char* script = "",
                               unsigned long command = 0, bool checked = false)
{
    return std::make_unique<Item>(203, name, mb_platform_all, hasName, kind, mb_modifier_none, 0, true, checked,
                                  script, command, "");
}

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function that returns void. A name
// missing from the table is reported with its text and the calling test goes on.
uint32_t Command(const char* name)
{
    uint32_t id = 0;
    EXPECT_TRUE(TRGetFMMenuItemID(name, &id)) << name;
    return id;
}

// A bar with every kind of row: the application menu with Quit and Preferences, a host menu
// without its own caption, a custom menu with each item kind and a Windows-only submenu.
void BuildEveryKind(FM_ComposerTreeView& tree)
{
    auto apple = std::make_unique<FM_ComposerMenuData>(201, "Loom", 0, mb_platform_mac, 1);
    apple->SetIsAppleMenu(true);
    // Parent 0 is the top level. The returned index serves as the parent of the rows added next,
    // and it stays valid because later rows go in behind it: this menu is row 1, File becomes row
    // 5 and Tools row 8.
    const TableIndexT appleRow = tree.AddLastChildData(0, std::move(apple), true);
    // Rows in the application menu are for the Mac only, as reading makes them.
    std::unique_ptr<Item> appleItems[] = {MakeItem(mb_item_kind_macpreferences, "Settings...", true, "Prefs"),
                                          MakeItem(mb_item_kind_menuseparator, "ignored", true),
                                          MakeItem(mb_item_kind_macquit, "Quit", true, "Bye")};
    // MakeItem gives a row all platforms, so the platform is narrowed before the row is handed
    // over; after the move the pointer is empty.
    for (auto& item : appleItems) {
        item->SetPlatform(mb_platform_mac);
        tree.AddLastChildData(appleRow, std::move(item), false);
    }

    uint32_t fileMenu = 0;
    // A fatal failure leaves only this helper. The calling test continues with a partly built
    // tree, and its text comparison then fails too.
    ASSERT_TRUE(TRGetFMMenuID("FM_MENU_FILE", &fileMenu));
    const TableIndexT file = tree.AddLastChildData(
        0, std::make_unique<FM_ComposerMenuData>(201, "File", fileMenu, mb_platform_all, 0), true);
    // The checked field of a command item is never written.
    tree.AddLastChildData(file, MakeItem(mb_item_kind_menuitem, "Copy", false, "", Command("FM_COPY"), true), false);
    // The same command as the row above, but with hasName set, so the caption is written in front
    // of the command.
    tree.AddLastChildData(file, MakeItem(mb_item_kind_menuitem, "Copy it", true, "", Command("FM_COPY")), false);

    const TableIndexT tools = tree.AddLastChildData(
        0, std::make_unique<FM_ComposerMenuData>(201, "Tools", 0, mb_platform_all, 1), true);
    // Built directly to give one row a key, a check mark, a user string and the disabled state.
    // The false and true after 'r' are enabled and checked, which come out as Disabled and
    // Check-On. The key is written as the small letter it was given.
    auto script = std::make_unique<Item>(203, "Report", mb_platform_all, 1, mb_item_kind_script, mb_modifier_ctrl,
                                         'r', false, true, "Print report", 0, "tag");
    tree.AddLastChildData(tools, std::move(script), false);
    const TableIndexT windows = tree.AddLastChildData(
        tools, std::make_unique<FM_ComposerMenuData>(201, "Win only", 0, mb_platform_win, 1), true);
    // Both the submenu and this item are for Windows only, yet the expected text has a single
    // #IF_WIN around the submenu: an item with its menu's platform adds no condition of its own.
    auto winItem = MakeItem(mb_item_kind_script, "On Windows", true, "W");
    winItem->SetPlatform(mb_platform_win);
    tree.AddLastChildData(windows, std::move(winItem), false);
}

TEST(RowData, EveryKindWritesWhatTheWriterGivesForIt)
{
    FM_ComposerTreeView tree;
    BuildEveryKind(tree);
    EXPECT_EQ(Write(tree, FM_DocumentKind::kMenuBar), CR(R"(FM_MENUBAR ()
{
	FM_APPMENU ( "Loom" )
	{
		FM_MACPREFERENCES ( "Settings...", "Prefs" )
		FM_MENUITEMSEPARATOR ()
		FM_MACQUITITEM ( "Quit", "Bye" )
	}
	FM_MENU ( FM_MENU_FILE )
	{
		FM_MENUITEM ( FM_COPY )
		FM_MENUITEM ( "Copy it", FM_COPY )
	}
	FM_MENU ( "Tools" )
	{
		FM_MENUSCRIPTITEM ( "Report", "Print report", CTRL + "r", String:"tag", Check-On, Disabled )
#IF_WIN
		FM_MENU ( "Win only" )
		{
			FM_MENUSCRIPTITEM ( "On Windows", "W" )
		}
#END_IF
	}
}
)"));
}

TEST(RowData, CalculationFormEndsLinesWithAUtf8Pilcrow)
{
    FM_ComposerTreeView tree;
    tree.AddLastChildData(0, MakeItem(mb_item_kind_script, "Tæ", true, "s"), false);
    // "æ" is C3 A6 in UTF-8: its second byte is the Mac Roman pilcrow and must stay as it is.
    tree.AddLastChildData(0, MakeItem(mb_item_kind_script, "æ", true, "æ"), false);
    // The last argument selects the calculation form, which doubles each quote and puts the bytes
    // C2 B6 in front of each carriage return. A replacement of single A6 bytes would damage both
    // captions and the second script.
    const std::string text = Write(tree, FM_DocumentKind::kContextMenu, true);
    EXPECT_EQ(text, "FM_CONTEXTMENU ( )\xC2\xB6\r{\xC2\xB6\r"
                    "\tFM_MENUSCRIPTITEM ( \"\"T\xC3\xA6\"\", \"\"s\"\" )\xC2\xB6\r"
                    "\tFM_MENUSCRIPTITEM ( \"\"\xC3\xA6\"\", \"\"\xC3\xA6\"\" )\xC2\xB6\r"
                    "}\xC2\xB6\r");
}

TEST(RowData, Properties)
{
    // A separator reports its fixed name whatever the constructor or SetName is given, so code
    // that renames rows need not treat it apart.
    auto separator = MakeItem(mb_item_kind_menuseparator, "any name", true);
    EXPECT_EQ(separator->GetName(), "-Separator-");
    separator->SetName("other");
    EXPECT_EQ(separator->GetName(), "-Separator-");

    FM_ComposerMenuData apple(201, "Apple", 0, mb_platform_mac, 1);
    apple.SetIsAppleMenu(true);
    EXPECT_FALSE(apple.IsAvailOnWin());  // even with its own flag still set
    EXPECT_EQ(apple.GetIconId(), 128);
    EXPECT_STREQ(apple.GetScriptOrOrigMenuName(), "");

    auto command = MakeItem(mb_item_kind_menuitem, "", false, "", Command("FM_COPY"));
    EXPECT_STREQ(command->GetScriptOrOrigMenuName(), "FM_COPY");
    // An unknown name resets the command number to 0 but is itself kept, so the getter can still
    // return it. Setting a known name afterwards finds the number again.
    command->SetScriptOrOrigMenuName("FM_NO_SUCH_COMMAND");
    EXPECT_EQ(command->GetHostCommandID(), 0u);
    EXPECT_STREQ(command->GetScriptOrOrigMenuName(), "FM_NO_SUCH_COMMAND");
    command->SetScriptOrOrigMenuName("FM_PASTE");
    EXPECT_EQ(command->GetHostCommandID(), Command("FM_PASTE"));

    EXPECT_TRUE(MakeItem(mb_item_kind_macquit, "Q", true)->CanBeQuitItem());
    EXPECT_TRUE(MakeItem(mb_item_kind_macpreferences, "P", true)->CanBeMacPreferences());
    EXPECT_FALSE(MakeItem(mb_item_kind_script, "S", true)->CanBeQuitItem());

    // The clone owns its strings: changing its name and user string leaves the original as it was.
    // A dialog could otherwise alter a row through its copy.
    auto original = MakeItem(mb_item_kind_script, "Before", true, "script");
    auto clone = original->Clone();
    clone->SetName("After");
    clone->SetUserString("changed");
    EXPECT_EQ(original->GetName(), "Before");
    EXPECT_STREQ(original->GetUserString(), "");
}

TEST(RowData, IconsByKind)
{
    const std::pair<e_item_kind_t, short> cases[] = {
        {mb_item_kind_menuitem, 133}, {mb_item_kind_script, 131}, {mb_item_kind_menuseparator, 132},
        {mb_item_kind_macquit, 134},  {mb_item_kind_macpreferences, 135},
    };
    // The row kind in the failure message tells which pair of the table did not match.
    for (auto [kind, icon] : cases)
        EXPECT_EQ(MakeItem(kind, "x", true)->GetIconId(), icon) << kind;
    EXPECT_EQ(FM_ComposerMenuData(201, "M", 0, mb_platform_all, 1).GetIconId(), 130);
    EXPECT_EQ(FM_ComposerMenuBarData().GetIconId(), 129);
}

TEST(RowData, PlatformOfAMenuBindsItsSubTree)
{
    FM_ComposerTreeView tree;
    const TableIndexT menu = tree.AddLastChildData(
        0, std::make_unique<FM_ComposerMenuData>(201, "M", 0, mb_platform_all, 1), true);
    const TableIndexT sub = tree.AddLastChildData(
        menu, std::make_unique<FM_ComposerMenuData>(201, "S", 0, mb_platform_all, 1), true);
    auto macOnly = MakeItem(mb_item_kind_script, "mac", true);
    macOnly->SetPlatform(mb_platform_mac);
    tree.AddLastChildData(sub, std::move(macOnly), false);
    tree.AddLastChildData(menu, MakeItem(mb_item_kind_script, "all", true), false);

    // The rows are 1 M, 2 S, 3 mac and 4 all. Narrowing M to platform 2 leaves each row below it
    // only what it shares with M: the Mac row goes from 6 to 2, and the row for all platforms also
    // ends at 2.
    tree.GetRowData(menu)->SetPlatform(mb_platform_macclassic);
    FM_InheritPlatform(tree, menu);
    EXPECT_EQ(DumpRows(tree), "M [2]\n  S [2]\n    mac [2]\n  all [2]\n");
    // Starts at the submenu because M itself is not bound: it sits on the top level and may still
    // change its platform.
    for (TableIndexT row = sub; row <= 4; ++row)
        EXPECT_FALSE(tree.GetRowData(row)->CanChangePlatform()) << row;

    // Widening M lifts the lock but does not restore the earlier platforms, since the narrowing
    // overwrote them. Even row 3 is unlocked, although its parent S still has platform 2.
    tree.GetRowData(menu)->SetPlatform(mb_platform_all);
    FM_InheritPlatform(tree, menu);
    EXPECT_EQ(DumpRows(tree), "M\n  S [2]\n    mac [2]\n  all [2]\n");  // unlocked, unchanged
    for (TableIndexT row = sub; row <= 4; ++row)
        EXPECT_TRUE(tree.GetRowData(row)->CanChangePlatform()) << row;
}

}  // namespace
