// The host's lists in Win32 custom menus: placeholders, copies with ids of their own range, the
// n-th entry of a list, and removing entries by visible position.
#include <gtest/gtest.h>

#include "MenuText.h"
#include "TRWinDynamicItems.h"
#include "WinMenuFixture.h"

namespace {

// The tests turn menu code into real Win32 menus and check how the host's lists appear in them. A
// list is kept as a placeholder record in the shared TRDynamicItems, not as a Win32 item; FillMenu
// copies the host's entries in at its place, and counting takes them out again. Positions given to
// the plug-in's calls start at one and count a list as one item, while Win32 positions start at
// zero. Bar notes the menus it builds, so that TearDown can release them and check that no record
// or item data remains.
class WinLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The object outlives the single test and is made just when absent, so a test must leave
        // it empty for the next one.
        if (!TRDynamicItems::Exists())
        TRDynamicItems::Create();
        window = host.AddMenu(23, "&Window");
        AppendMenuA(window, MF_STRING, 900, "Tile");
        host.AddItem(window, 123, "first window");  // the list starts at the command's item
        for (const char* name : {"second", "-", "third", "fourth", "fifth"})
            if (*name == '-')
                AppendMenuA(window, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuA(window, MF_STRING, 1200 + GetMenuItemCount(window), name);
        AppendMenuA(window, MF_SEPARATOR, 0, nullptr);  // the list's own end, for other lists
        file = host.AddMenu(1, "&File");
        // This menu holds two lists: the one at command 37 ends at the separator after two files,
        // the one at 73 runs to the end of the menu.
        host.AddItem(file, 37, "1 Contacts.fp5");
        AppendMenuA(file, MF_STRING, 1302, "2 Invoices.fp5");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, 1304, "Exit");
        host.AddItem(file, 73, "Layout 1");
        AppendMenuA(file, MF_STRING, 1306, "Layout 2");
    }
    void TearDown() override
    {
        for (HMENU m : built) {
            // Records are removed by menu handle, so this comes before ReleaseMenu, while the
            // submenus can still be walked.
            trnative::ForEachSubmenu(
                m, [](TRMenuHandle menu, void*) { TRDynamicItems::GetInstance().RemoveMenu(menu); }, nullptr);
            trnative::ReleaseMenu(m);
        }
        EXPECT_EQ(0u, WinItemData::LiveBlobs());
        EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size());
    }
    HMENU Bar(const std::string& code)
    {
        TRWinParsed parsed;
        int line = 0;
        if (TRWinParseMenuBar(code, false, TRBuildMode::kHostAware, parsed, line) != 0)
            return nullptr;
        // Noted before the caller sees it, so that TearDown releases the menu even when an ASSERT
        // ends the test early.
        built.push_back(parsed.menu);
        return parsed.menu;
    }

    FakeHostBar host;
    HMENU window = nullptr, file = nullptr;
    std::vector<HMENU> built;
};

TEST_F(WinLists, AWindowListShowsBetweenItsNeighboursWithItsSeparators)
{
    HMENU bar = Bar(R"(FM_MENUBAR() {
        FM_MENU("Win") {
            FM_MENUSCRIPTITEM("Before", "B")
            FM_MENUITEM(FM_SCRIPTS, STRING:"list")
            FM_MENUSCRIPTITEM("After", "A")
        }
    })");
    ASSERT_TRUE(bar);
    HMENU menu = GetSubMenu(bar, 0);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    EXPECT_EQ(3, lists.CountItems(menu));
    EXPECT_EQ(2, GetMenuItemCount(menu)) << "the list is a placeholder until the menu opens";
    // Opening twice must give the same menu: the first copies have to go before new ones are made,
    // and the ids start at 63000 again.
    for (int opening = 0; opening < 2; ++opening) {
        lists.FillMenu(menu);
        // Copies are numbered from 63000 and separators take a number too, so third is 63003, not
        // 63002. The menu's own items count from 33000 without the list: After is 33001.
        EXPECT_EQ("\"Before\" 33000\n"
                  "\"first window\" 63000\n"
                  "\"second\" 63001\n"
                  "---- 63002\n"
                  "\"third\" 63003\n"
                  "\"fourth\" 63004\n"
                  "\"fifth\" 63005\n"
                  "---- 63006\n"
                  "\"After\" 33001\n",
                  DumpWinMenu(menu))
            << "opening " << opening;
    }
    // Position 2 is the copy of second. It carries the placeholder's command and string, so a
    // chosen copy can be traced back to its list.
    FMMenuItemData copy = WinItemData::Read(menu, 2, true);
    EXPECT_EQ(123, copy.commandID);
    EXPECT_EQ("list", copy.userString);
    EXPECT_EQ(3, lists.CountItems(menu)) << "counting strips the copies";
    EXPECT_EQ(2, GetMenuItemCount(menu));
}

TEST_F(WinLists, EveryListCopiesWithItsOwnIdsUpToItsSeparator)
{
    HMENU bar = Bar(R"(FM_MENUBAR() {
        FM_MENU("Files") { FM_MENUITEM(FM_RECENT_FILES) FM_MENUITEMSEPARATOR() FM_MENUITEM(FM_LAYOUTS) }
    })");
    ASSERT_TRUE(bar);
    HMENU menu = GetSubMenu(bar, 0);
    TRDynamicItems::GetInstance().FillMenu(menu);
    // The two lists number from bases of their own, 65000 and 56000. The separator between them
    // comes from the menu code, with id 33000; the host's separator after the files is not copied.
    EXPECT_EQ("\"1 Contacts.fp5\" 65000\n"
              "\"2 Invoices.fp5\" 65001\n"
              "---- 33000\n"
              "\"Layout 1\" 56000\n"
              "\"Layout 2\" 56001\n",
              DumpWinMenu(menu));
}

TEST_F(WinLists, TheNthEntryOfTheWindowList)
{
    HMENU bar = Bar(R"(FM_MENUBAR() { FM_MENU("Win") { FM_MENUSCRIPTITEM("Before", "B") FM_MENUITEM(FM_SCRIPTS) } })");
    ASSERT_TRUE(bar);
    // Here n counts entries from one and skips separators: the third entry is 63003 because a
    // separator took 63002. With five entries, 6 finds nothing although the closing separator has
    // 63006, and 0 is below the range.
    struct Case {
        int n;
        bool found;
        UINT id;
    } cases[] = {{1, true, 63000}, {3, true, 63003}, {5, true, 63005}, {6, false, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        UINT id = 0;
        EXPECT_EQ(c.found, TRGetListItemID(bar, 123, c.n, id)) << c.n;
        EXPECT_EQ(c.id, id) << c.n;
    }
}

TEST_F(WinLists, RemovingAPlaceholderLeavesTheItems)
{
    HMENU bar = Bar(R"(FM_MENUBAR() {
        FM_MENU("Win") { FM_MENUSCRIPTITEM("A", "A") FM_MENUITEM(FM_SCRIPTS) FM_MENUSCRIPTITEM("B", "B") }
    })");
    ASSERT_TRUE(bar);
    HMENU menu = GetSubMenu(bar, 0);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    lists.FillMenu(menu);
    // Position 2 is the list itself, even though the filled menu shows its first copy there; the
    // copies must go with it.
    ASSERT_TRUE(lists.RemoveItem(menu, 2));
    EXPECT_EQ("\"A\" 33000\n\"B\" 33001\n", DumpWinMenu(menu));
    EXPECT_EQ(0u, lists.CountRecords(menu));
    lists.FillMenu(menu);
    EXPECT_EQ(2, GetMenuItemCount(menu));
    ASSERT_TRUE(lists.RemoveItem(menu, 2));
    EXPECT_EQ("\"A\" 33000\n", DumpWinMenu(menu));
    EXPECT_FALSE(lists.RemoveItem(menu, 2));
}

TEST_F(WinLists, RemovingASubmenuTakesItsListsAlong)
{
    HMENU bar = Bar(R"(FM_MENUBAR() {
        FM_MENU("Outer") { FM_MENU("Inner") { FM_MENUITEM(FM_SCRIPTS) } FM_MENUSCRIPTITEM("B", "B") }
    })");
    ASSERT_TRUE(bar);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    ASSERT_EQ(1u, lists.Size());
    // Position 1 is the submenu Inner. The list is recorded under Inner, not Outer, so the removal
    // has to look inside the submenu.
    ASSERT_TRUE(lists.RemoveItem(GetSubMenu(bar, 0), 1));
    EXPECT_EQ(0u, lists.Size()) << "no placeholder outlives its menu";
    EXPECT_EQ("\"B\" 33000\n", DumpWinMenu(GetSubMenu(bar, 0)));
}

TEST_F(WinLists, ItemsInsertedBesideAListKeepTheirPlaces)
{
    HMENU bar = Bar(R"(FM_MENUBAR() { FM_MENU("Win") { FM_MENUITEM(FM_SCRIPTS) FM_MENUSCRIPTITEM("B", "B") } })");
    ASSERT_TRUE(bar);
    HMENU menu = GetSubMenu(bar, 0);
    TRDynamicItems::GetInstance().FillMenu(menu);
    int line = 0;
    // Position 1 puts A before the list, leaving A, list, B; position 4 then adds C behind B.
    // Counted by visible entries, 4 would fall inside the list.
    ASSERT_EQ(0, TRWinParseItemInto(R"(FM_MENUSCRIPTITEM("A", "A"))", bar, menu, 1, false, line));
    ASSERT_EQ(0, TRWinParseItemInto(R"(FM_MENUSCRIPTITEM("C", "C"))", bar, menu, 4, false, line));
    TRDynamicItems::GetInstance().FillMenu(menu);
    const std::string dump = DumpWinMenu(menu);
    EXPECT_EQ(0u, dump.find("\"A\"")) << dump;
    EXPECT_NE(std::string::npos, dump.find("---- 63006\n\"B\" 33000\n\"C\"")) << dump;
}


// A change replaces one entry by one: a menu that shows as many entries as it can takes it, and an
// entry that cannot be made leaves the old one where it was. Win32 menus hold more items than an
// index names, so the host's list still fills in whole.
TEST_F(WinLists, ChangesInAFullMenuReplaceOneEntryByOne)
{
    HMENU bar = Bar(R"(FM_MENUBAR() { FM_MENU("Win") {
        FM_MENUSCRIPTITEM("One", "One") FM_MENUITEM(FM_SCRIPTS) FM_MENUSCRIPTITEM("Three", "Three")
        FM_MENUSCRIPTITEM("Last", "Last") } })");
    ASSERT_TRUE(bar);
    HMENU menu = GetSubMenu(bar, 0);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    // Lists the host lacks fill the entries between Three and Last (Win32 menus of 65535 items
    // build too slowly under Wine).
    for (uint32_t visible = 4; visible < 65535; ++visible)
        lists.AddItem(193, "", 1, menu, uint16_t(visible));
    // Four items come from the code and the loop adds 65531, which makes 65535, the largest
    // position that fits in 16 bits. With the window list, 65532 of them are lists.
    ASSERT_EQ(65535, lists.CountItems(menu));
    lists.FillMenu(menu);
    EXPECT_EQ(3 + 7, GetMenuItemCount(menu)) << "the list's six entries and its separator";

    host.missing[103] = true;  // New Record: the host's item cannot be found, so it cannot be made
    const char kNoItem[] = "FM_MENUITEM(FM_NEW_RECORD)";
    // The cases run in order on one menu, each starting from what the last left. The real items go
    // from One, Three, Last to Sub, L, Three, Y: replacing the window list by L adds a real item,
    // which moves the last from index 2 to 3 and lowers the lists to 65531.
    struct Case {
        const char* what;
        long position;
        const char* code;
        bool made;
        int at;            // the real item to read afterwards (0-based)
        const char* text;  // its text
        size_t records;    // the menu's lists afterwards
    } cases[] = {
        {"an item that cannot be made", 3, kNoItem, false, 1, "Three", 65532},
        {"a list's place that cannot be taken", 2, kNoItem, false, 1, "Three", 65532},
        {"the last item", 65535, "FM_MENUSCRIPTITEM(\"Z\", \"Z\")", true, 2, "Z", 65532},
        {"an item by a submenu", 1, "FM_MENU(\"Sub\") { FM_MENUSCRIPTITEM(\"S\", \"S\") }", true, 0, "Sub", 65532},
        {"the list by an item", 2, "FM_MENUSCRIPTITEM(\"L\", \"L\")", true, 1, "L", 65531},
        {"the last again", 65535, "FM_MENUSCRIPTITEM(\"Y\", \"Y\")", true, 3, "Y", 65531},
    };
    for (const Case& c : cases) {
        int line = 0;
        EXPECT_EQ(c.made, TRWinParseItemInto(c.code, bar, menu, c.position, true, line) == 0) << c.what;
        // Counting also strips any copies, so the index used below runs over real items alone.
        EXPECT_EQ(65535, lists.CountItems(menu)) << c.what << ": the count";
        EXPECT_EQ(c.records, lists.CountRecords(menu)) << c.what;
        EXPECT_EQ(c.text, wintest::MenuItemText(menu, c.at)) << c.what;
    }
    EXPECT_EQ("Three", wintest::MenuItemText(menu, 2));
}

}  // namespace
