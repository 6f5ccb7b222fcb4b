// Win32 menus built from menu code: item blobs, ids, shortcut texts and tables, host items and
// their submenus, without a host process.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "MenuDump.h"
#include "WinMenuFixture.h"
#include "TRMenu.h"
#include "TRWinMenus.h"

namespace {

// Ids that the items' data store: FM_NEW_RECORD in menu code stands for 103, and FM_HIDDEN_WINDOWS
// for 131.
constexpr int32_t kNewRecord = 103, kShowAll = 131;

// Turns the outcome of a read into text, so a table of cases can compare it. A read that
// unexpectedly succeeds gives "read", which matches no expected error. Only std::invalid_argument
// is caught; another exception would escape and fail the test.
std::string ReadError(HMENU menu, UINT item, bool byPosition)
{
    try {
        WinItemData::Read(menu, item, byPosition);
        return "read";
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

class WinMenus : public ::testing::Test {
protected:
    // The instance is process-wide and is not torn down here, so a later test finds it already
    // there and must not create it again.
    void SetUp() override { if (!TRDynamicItems::Exists())
        TRDynamicItems::Create(); }
    void TearDown() override
    {
        // The release has to come before the count below, because the menus' blobs are still live
        // until then.
        for (HMENU m : built)
            trnative::ReleaseMenu(m);
        EXPECT_EQ(0u, WinItemData::LiveBlobs()) << "every blob is freed with its menu";
    }
    // Builds a menu and registers it for release in TearDown. The code must begin with FM_MENUBAR,
    // without leading blanks, to be read as a bar; anything else goes to the context menu parser.
    // The mode reaches only the bar parser, as the other takes none.
    HMENU Parse(const std::string& code, TRBuildMode mode = TRBuildMode::kPlain)
    {
        TRWinParsed parsed;
        int line = 0;
        const int result = code.rfind("FM_MENUBAR", 0) == 0 ? TRWinParseMenuBar(code, false, mode, parsed, line)
                                                            : TRWinParseContextMenu(code, false, parsed, line);
        // A failed parse gives null and registers nothing, so callers assert on the handle before
        // using it.
        if (result != 0)
            return nullptr;
        built.push_back(parsed.menu);
        return parsed.menu;
    }
    // Root menus that TearDown releases. A test that releases one itself must take it out of here,
    // or it would be released twice.
    std::vector<HMENU> built;
};

TEST_F(WinMenus, BlobsHoldTheRecordInTheirWin32Form)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "script");
    AppendMenuA(menu, MF_STRING, 2, "command");
    AppendMenuA(menu, MF_STRING, 3, "script with texts");
    FMMenuItemData script;
    script.kind = FMMenuItemData::kScript;
    FMMenuItemData command;
    command.kind = FMMenuItemData::kHostCommand;
    command.commandID = kNewRecord;
    command.enabled = 0;
    // Copied from script, so it keeps the script kind and differs only in its texts and check
    // mark.
    FMMenuItemData named = script;
    named.scriptName = "Print";
    named.userString = "inv";
    named.checked = 1;
    ASSERT_TRUE(WinItemData::Attach(script, menu, 0));
    ASSERT_TRUE(WinItemData::Attach(command, menu, 1));
    ASSERT_TRUE(WinItemData::Attach(named, menu, 2));

    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // The item data is a pointer to the blob, so the stored bytes can be compared directly.
    // Position 1 is the host command item.
    GetMenuItemInfoA(menu, 1, TRUE, &info);
    const uint8_t expected[19] = {'o', 'l', 'e', 'Z', 1, 0, 0, 0, 0, 0, 0, 103, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, reinterpret_cast<const void*>(info.dwItemData), sizeof expected));
    EXPECT_EQ(19u, WinItemData::StoredSize(menu, 0)) << "script, empty name and user string";
    EXPECT_EQ(19u, WinItemData::StoredSize(menu, 1)) << "host command without user string";
    // The texts add one byte per character to the 19 of a blob without texts: 19 + 5 for "Print" +
    // 3 for "inv" = 27.
    EXPECT_EQ(27u, WinItemData::StoredSize(menu, 2));

    // The last argument decides what the 2 means: by position it is the third item, the named
    // script, while the reads by id below reach the second item, the host command.
    FMMenuItemData back = WinItemData::Read(menu, 2, true);
    EXPECT_EQ("Print", back.scriptName);
    EXPECT_EQ("inv", back.userString);
    EXPECT_EQ(1, back.checked);
    EXPECT_EQ(kNewRecord, WinItemData::Read(menu, 2, false).commandID);
    EXPECT_EQ(0, WinItemData::Read(menu, 2, false).enabled);
    // This menu was not made by Parse, so TearDown does not release it. DestroyMenu knows nothing
    // of the blobs behind the item data; left alone, they would still be counted as live.
    for (UINT i = 0; i < 3; ++i)
        WinItemData::Free(menu, i);
    DestroyMenu(menu);
}

TEST_F(WinMenus, ForeignMissingAndUnreadableData)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "no data");
    AppendMenuA(menu, MF_STRING, 2, "host data");
    AppendMenuA(menu, MF_STRING, 3, "kind 3");
    // A host item's data that is no pointer at all: reading it would crash.
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    info.dwItemData = 0x10;
    SetMenuItemInfoA(menu, 1, TRUE, &info);
    FMMenuItemData other;
    // Attach accepts this kind and stores it; it is the read that rejects the blob as foreign.
    other.kind = 3;
    ASSERT_TRUE(WinItemData::Attach(other, menu, 2));
    // Item 7 lies beyond the three items, which gives a different error from an item that exists
    // without data. The texts must match what is thrown letter for letter.
    struct Case {
        UINT item;
        const char* error;
    } cases[] = {{0, "no data"}, {1, "foreign data"}, {2, "foreign data"}, {7, "incorect data"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.error, ReadError(menu, c.item, true)) << c.item;
    // Probe answers the same question as Read with a false result instead of an exception.
    FMMenuItemData probe;
    EXPECT_FALSE(WinItemData::Probe(menu, 1, true, probe));
    // Only item 2 got its data from Attach; the value on item 1 is no blob and must not be freed
    // as one.
    WinItemData::Free(menu, 2);
    DestroyMenu(menu);
}

// A separator uses up an id, but an item that opens a submenu does not: "Two" gets 33002 directly
// after the separator's 33001. Numbering runs through submenus in code order, not per level.
TEST_F(WinMenus, ItemIdsCountFrom33000AndContinueAfterInserts)
{
    HMENU menu = Parse(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("One", "S1")
        FM_MENUITEMSEPARATOR()
        FM_MENU("Sub") { FM_MENUSCRIPTITEM("Two", "S2") }
        FM_MENUITEM(FM_NEW_RECORD)
    })");
    ASSERT_TRUE(menu);
    EXPECT_EQ("\"One\" 33000\n"
              "---- 33001\n"
              "\"Sub\"\n"
              "  \"Two\" 33002\n"
              "\"New Record\" 33003\n",
              DumpWinMenu(menu));
    EXPECT_EQ(33004, TRWinMenuRecordOf(menu)->nextItemID);
    int line = 0;
    // The position counts from 1, so 2 puts the item at index 1. The flag after it chooses between
    // inserting (false) and replacing (true). The id is the stored 33004 plus one, and 33006 is
    // stored afterwards.
    ASSERT_EQ(0, TRWinParseItemInto(R"(FM_MENUSCRIPTITEM("Three", "S3"))", menu, menu, 2, false, line));
    EXPECT_EQ(33005u, GetMenuItemID(menu, 1)) << "inserted after the stored value plus one";
    EXPECT_EQ(33006, TRWinMenuRecordOf(menu)->nextItemID);
    ASSERT_EQ(0, TRWinParseItemInto(R"(FM_MENUSCRIPTITEM("Four", "S4"))", menu, menu, 1, true, line));
    // The stored 33006 plus one gives 33007. The expected line is 13 characters long, hence the
    // substr.
    EXPECT_EQ("\"Four\" 33007\n", DumpWinMenu(menu).substr(0, 13)) << "the replaced item is gone";
    // Four top-level items and one insert make five; the replacement leaves the count alone.
    EXPECT_EQ(5, GetMenuItemCount(menu));
}

// Captions show the shortcut in a normal form after a tab: "s" becomes S and "DEL" becomes Delete.
// The root's record lists the same shortcuts as key codes.
TEST_F(WinMenus, ShortcutCaptionsAndTableEntries)
{
    HMENU menu = Parse(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("Both", "S", CTRL+ALT+"F5")
        FM_MENUSCRIPTITEM("Plain", "S", "F5")
        FM_MENUSCRIPTITEM("Alt", "S", ALT+"s")
        FM_MENUSCRIPTITEM("Ctrl", "S", CTRL+"DEL")
        FM_MENUSCRIPTITEM("Comma", "S", CTRL+",")
        FM_MENUSCRIPTITEM("None", "S")
    })");
    ASSERT_TRUE(menu);
    EXPECT_EQ("\"Both\\tCtrl+Alt+F5\" 33000\n"
              "\"Plain\\tF5\" 33001\n"
              "\"Alt\\tAlt+S\" 33002\n"
              "\"Ctrl\\tCtrl+Delete\" 33003\n"
              "\"Comma\\tCtrl+,\" 33004\n"
              "\"None\" 33005\n",
              DumpWinMenu(menu));
    const std::vector<TRShortcut>& table = TRWinMenuRecordOf(menu)->shortcuts;
    ASSERT_EQ(5u, table.size());
    // The high byte holds the modifiers and the low byte the Win32 virtual key. 0x0674 is Ctrl (2)
    // + Alt (4) with F5 (0x74), and 0x02BC is Ctrl with the comma key (0xBC).
    const int16_t keys[] = {0x0674, 0x0074, 0x0453, 0x022E, 0x02BC};
    // "None" has no shortcut and so no entry. As it is the last item, entry i still belongs to id
    // 33000 + i.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(keys[i], table[i].key) << i;
        EXPECT_EQ(33000 + int32_t(i), table[i].itemID);
    }
}

// A built Win32 menu as the dump sees it; shortcuts come from its root's table.
class Win32Dump final : public TRDumpSource {
public:
    // Keeps a reference to the table, so the menu's record must outlive the dump.
    Win32Dump(HMENU menu, const std::vector<TRShortcut>& shortcuts) : menu_(menu), shortcuts_(shortcuts) {}
    int Count() const override { return TRItemCount(menu_); }
    TRDumpEntry Entry(int index) const override
    {
        TRDumpEntry e;
        const std::string text = TRItemText(menu_, index);
        // Cuts off the shortcut caption, which is dumped from the table instead. Without a tab,
        // find gives npos and the whole text stays.
        e.text = text.substr(0, text.find('\t'));
        if (TRItemSubmenu(menu_, index))
            e.kind = TRDumpEntry::kMenu;
        else if (TRItemType(menu_, index) & MFT_SEPARATOR)
            e.kind = TRDumpEntry::kSeparator;
        // For an item with a submenu, GetMenuState puts the number of its items in the high byte;
        // the two flags tested here lie in the low byte.
        const UINT state = GetMenuState(menu_, UINT(index), MF_BYPOSITION);
        e.enabled = !(state & MF_GRAYED);
        e.checked = state & MF_CHECKED;
        for (const TRShortcut& s : shortcuts_)
            if (UINT(s.itemID) == TRItemID(menu_, index)) {
                // Undoes the packing of the table: 0x0674 gives modifiers 6, thus Ctrl and Alt,
                // and virtual key 0x74.
                const int modifiers = s.key >> 8;
                e.modifiers = ((modifiers & kTRCtrl) ? mb_modifier_ctrl : 0) | ((modifiers & kTRAlt) ? mb_modifier_alt : 0);
                e.key = VirtualKeyToKeyCode(s.key & 0xFF);
            }
        // Probe rather than Read, since an item without a readable blob is a normal entry here and
        // must not throw.
        e.hasData = WinItemData::Probe(menu_, UINT(index), true, e.data);
        return e;
    }
    std::unique_ptr<TRDumpSource> Submenu(int index) const override
    {
        // The same table is handed down, because the root's record holds the shortcuts of items at
        // every depth, matched by item id.
        return std::make_unique<Win32Dump>(TRItemSubmenu(menu_, index), shortcuts_);
    }

private:
    HMENU menu_;
    const std::vector<TRShortcut>& shortcuts_;
};

TEST_F(WinMenus, TheCodeGivesTheBarTheMacBuildGives)
{
    HMENU bar = Parse(kTRSameBarCode);
    ASSERT_TRUE(bar);
    const std::string dump = TRDumpMenu(Win32Dump(bar, TRWinMenuRecordOf(bar)->shortcuts));
    // The Exit item at the end of the File menu is the Windows build's alone; Windows has no
    // application menu, so the Mac's is left out of the golden text.
    ASSERT_NE(std::string::npos, dump.find("  ----\n  \"Exit\" command 38\n")) << dump;
    std::string common = TRDropItems(dump, "\"Exit\" command 38");
    // The separator before Exit has to go too. The erased line is 7 characters: two blanks, four
    // dashes and the line feed. rfind takes the last such line of the whole dump, so no other
    // separator may follow this one.
    common.erase(common.rfind("  ----\n"), 7);
    EXPECT_EQ(TRSameBarGolden(), common);
}

class WinHostItems : public WinMenus {
protected:
    // As a fixture member it is installed before SetUp and removed only after TearDown, so the
    // host's menus are still there while the built ones are released.
    FakeHostBar host;
};

TEST_F(WinHostItems, HostItemsLendTextShortcutAndSubmenu)
{
    HMENU file = host.AddMenu(1, "&File");
    host.AddItem(file, kNewRecord, "New &Record\tStrg+Umsch+N");
    HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 5000, "Contacts.fp5");
    AppendMenuA(file, MF_POPUP | MF_STRING, UINT_PTR(recent), "Import");
    // Registered by hand because AddItem makes only plain items, and this one opens a submenu. It
    // is at position 1, after New Record.
    host.commands[24] = {file, 1};
    HMENU bar = Parse(R"(FM_MENUBAR() {
        FM_MENU(FM_MENU_FILE) {
            FM_MENUITEM(FM_NEW_RECORD)
            FM_MENUITEM("Mine", FM_NEW_RECORD, CTRL+"M")
            FM_MENUITEM(FM_HIDDEN_WINDOWS)
            FM_MENUITEM(FM_IMPORT_FILE)
        }
    })",
                      TRBuildMode::kHostAware);
    ASSERT_TRUE(bar);
    // An item without its own text takes the host's caption, shortcut included, while "Mine" keeps
    // its own. The host has no item for Hidden Windows, so a default caption appears. The borrowed
    // submenu keeps the host's id 5000.
    EXPECT_EQ("\"&File\"\n"
              "  \"New &Record\\tStrg+Umsch+N\" 33000\n"
              "  \"Mine\\tCtrl+M\" 33001\n"
              "  \"Hidden Windows\" 33002\n"
              "  \"Import\"\n"
              "    \"Contacts.fp5\" 5000\n",
              DumpWinMenu(bar));
    const std::vector<TRShortcut>& table = TRWinMenuRecordOf(bar)->shortcuts;
    ASSERT_EQ(2u, table.size());
    // Read from the host's German caption: Strg is Ctrl (2) and Umsch is Shift (1), giving 3 in
    // the high byte above N (0x4E).
    EXPECT_EQ(0x034E, table[0].key);
    EXPECT_EQ(0x024D, table[1].key);

    // The custom bar goes; the host's submenu stays the host's.
    trnative::ReleaseMenu(bar);
    // Already released above, so TearDown must not see it again.
    built.clear();
    // DestroyMenu also destroys the submenus still attached to a menu, so the handle survives only
    // if it was detached first.
    EXPECT_TRUE(IsMenu(recent));
    EXPECT_EQ(1, GetMenuItemCount(recent));
}

TEST_F(WinHostItems, RemovingAnItemLeavesTheHostsSubmenu)
{
    HMENU file = host.AddMenu(1, "&File");
    HMENU recent = CreatePopupMenu();
    AppendMenuA(recent, MF_STRING, 5000, "Contacts.fp5");
    AppendMenuA(file, MF_POPUP | MF_STRING, UINT_PTR(recent), "Import");
    host.commands[24] = {file, 0};
    HMENU menu = Parse(R"(FM_CONTEXTMENU() { FM_MENUITEM(FM_IMPORT_FILE) FM_MENUSCRIPTITEM("B", "B") })",
                       TRBuildMode::kHostAware);
    ASSERT_TRUE(menu);
    // The built item opens the host's very menu, not a copy, which is why removing the item could
    // harm the host.
    ASSERT_EQ(recent, GetSubMenu(menu, 0));
    // Positions count from 1 here too, so this removes the Import item. "B" keeps its id 33001.
    ASSERT_TRUE(TRDynamicItems::GetInstance().RemoveItem(menu, 1));
    EXPECT_EQ("\"B\" 33001\n", DumpWinMenu(menu));
    EXPECT_TRUE(IsMenu(recent));
    EXPECT_EQ(1, GetMenuItemCount(recent));
}

TEST_F(WinHostItems, ACommandTheHostLacksIsNoItem)
{
    // Makes the lookup return false, which differs from returning true with a null menu: the
    // latter only means that there is no host item to borrow from.
    host.missing[kNewRecord] = true;
    host.missing[kShowAll] = true;
    // Its only item is dropped, and no menu comes back.
    EXPECT_FALSE(Parse("FM_CONTEXTMENU() { FM_MENUITEM(FM_NEW_RECORD) }", TRBuildMode::kHostAware));
    HMENU menu = Parse("FM_CONTEXTMENU() { FM_MENUITEM(FM_HIDDEN_WINDOWS) }", TRBuildMode::kHostAware);
    ASSERT_TRUE(menu) << "command 131 is made without the host's item";
    EXPECT_EQ(kShowAll, WinItemData::Read(menu, 0, true).commandID);
}

TEST_F(WinHostItems, HostMenusTakeTheHostsTitles)
{
    // Only the File menu, id 1, exists in the host; the Scripts menu, id 19, is left out so that
    // its default title is used.
    host.AddMenu(1, "&Datei");
    HMENU bar = Parse(R"(FM_MENUBAR() {
        FM_MENU(FM_MENU_FILE) { FM_MENUSCRIPTITEM("A", "A") }
        FM_MENU(FM_MENU_SCRIPTS) { FM_MENUSCRIPTITEM("B", "B") }
        FM_MENU("Own") { FM_MENUSCRIPTITEM("C", "C") }
    })",
                      TRBuildMode::kHostAware);
    ASSERT_TRUE(bar);
    EXPECT_EQ("&Datei", TRItemText(bar, 0));
    EXPECT_EQ("Scripts", TRItemText(bar, 1)) << "the default caption when the host has no such menu";
    EXPECT_EQ(1u, TRMenuHostID(GetSubMenu(bar, 0)));
    EXPECT_EQ(19u, TRMenuHostID(GetSubMenu(bar, 1)));
    // A menu titled by the code itself has no host id, which reads as 0.
    EXPECT_EQ(0u, TRMenuHostID(GetSubMenu(bar, 2)));
    TRMenu model(bar);
    int32_t path[4];
    ASSERT_TRUE(model.FindItemPathBySubmenuID(19, path));
    // Path steps count from 1, so Scripts, the second menu of the bar, is 2. A 0 ends the path.
    EXPECT_EQ(2, path[0]);
    EXPECT_EQ(0, path[1]);
}

}  // namespace
