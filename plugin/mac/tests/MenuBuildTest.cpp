/*
 * Parses menu code into Carbon menus against a fake host bar and checks the items, shortcuts,
 * records and bar settings that come out. A host command is looked up in the host's bar and copied
 * from there, built as a plain item, or makes the parse fail, depending on the lookup's answer.
 * Host lists such as the open windows are kept as records in TRDynamicItems, and their items are
 * copied in only when a menu is filled. Positions therefore come in two kinds: visible ones, where
 * a list counts as one, and the stored indexes of real items. The fake host must be registered and
 * TRDynamicItems created before any parse.
 */
#include <map>

#include "FMMenuItemData.h"
#include "FMMenuTypes.h"
#include "MacCoreFixture.h"
#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"

namespace {

constexpr uint32_t kMenuFile = 1;        // FM_MENU_FILE
// These ids must equal those the parser gives the FM_ names, as they are the keys of the fake
// host's maps.
constexpr int32_t kNewRecord = 103;
constexpr int32_t kOpenWindows = 128;
constexpr int32_t kRecentFiles = 37;

// The host's bar as the manager would find it: a File menu with items, a Window menu whose open
// windows follow two items.
struct FakeHost : TRHostMenus {
    // Menu and item index per command; for a list, the index of its first item.
    std::map<int32_t, std::pair<MenuRef, MenuItemIndex>> items;
    std::map<uint32_t, std::pair<MenuRef, MenuItemIndex>> menus;
    // Holds command ids as they are and menu ids negated, so that the two cannot be confused: the
    // File menu, 1, is stored as -1.
    std::vector<int32_t> missing;  // in the standard bar, not in the live one
    // Gives three answers: false when the live bar lacks the item, true with a menu when it has
    // it, and true with null when the bar does not know the command. The builder treats them
    // differently: fail (hidden windows excepted), copy, or make a plain item.
    bool FindFMMenuItem(int32_t id, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = nullptr;
        *index = 0;
        if (std::find(missing.begin(), missing.end(), id) != missing.end())
            return false;
        if (auto at = items.find(id); at != items.end())
            std::tie(*menu, *index) = at->second;
        return true;
    }
    bool FindFMSubmenu(uint32_t id, MenuRef* menu, MenuItemIndex* index) override
    {
        *menu = nullptr;
        *index = 0;
        if (std::find(missing.begin(), missing.end(), -int32_t(id)) != missing.end())
            return false;
        if (auto at = menus.find(id); at != menus.end())
            std::tie(*menu, *index) = at->second;
        return true;
    }
    // Only counts the calls, which shows whether the builder went to the host at all.
    void AttachFMSubmenu(MenuRef, MenuItemIndex) override { ++attached; }
    int attached = 0;
};

struct MenuBuild : MacCoreFixture {
    FakeHost host;
    MenuRef hostFile = nullptr, hostWindow = nullptr;

    void SetUp() override
    {
        MacCoreFixture::SetUp();
        TRDynamicItems::Create();
        // Titles differ from the default English captions, so a test can tell a name taken from
        // the live bar from a default one.
        hostFile = Menu(1001, "Datei", {"Neuer Datensatz", "Öffnen"});
        // An id other than the plug-in's own, to show that a copied item does not keep it.
        SetMenuItemCommandID(hostFile, 1, 'hNew');
        SetMenuItemModifiers(hostFile, 1, kMenuNoModifiers);
        SetItemCmd(hostFile, 1, 'N');
        hostWindow = Menu(1002, "Fenster", {"Minimize", "-", "Invoices", "Contacts"});
        host.items[kNewRecord] = {hostFile, 1};
        // The list starts at item 3, behind "Minimize" and the separator, and runs to the end of
        // the menu: two windows.
        host.items[kOpenWindows] = {hostWindow, 3};
        host.menus[kMenuFile] = {hostFile, 0};
        TRSetHostMenus(&host);
    }
    void TearDown() override
    {
        // Unregisters the fake before the records and then the menus go, so nothing can reach it
        // during the rest of the teardown or from a later test.
        TRSetHostMenus(nullptr);
        TRDynamicItems::Destroy();
        MacCoreFixture::TearDown();
    }
    // Parses a context menu; the menu is released at the end of the test.
    MenuRef Context(const std::string& code, int* result = nullptr, int* line = nullptr)
    {
        MenuRef menu = nullptr;
        int l = 0;
        int r = TRParseContextMenuCode(code, false, menu, l);
        if (result)
            *result = r;
        if (line)
            *line = l;
        // A failed parse leaves the menu null and nothing to release. A test that releases the
        // menu itself must also take it out of this list.
        if (menu)
            owned.push_back(menu);
        return menu;
    }
    std::string Dump(MenuRef menu) { return mac::testing::DumpMenu(menu); }
};

TEST_F(MenuBuild, ShortcutsAndGlyphs)
{
    MenuRef menu = Context(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("F5 alone", "S", "F5")
        FM_MENUSCRIPTITEM("Ctrl Alt s", "S", CTRL+ALT+"s")
        FM_MENUSCRIPTITEM("Alt s", "S", ALT+"s")
        FM_MENUSCRIPTITEM("s alone", "S", "s")
        FM_MENUSCRIPTITEM("Ctrl Home", "S", CTRL+"HOME")
        FM_MENUSCRIPTITEM("F12 with Alt", "S", ALT+"F12")
    })");
    ASSERT_NE(nullptr, menu);
    // Carbon implies the Command key unless kMenuNoCommandModifier is set, and CTRL in menu code
    // stands for Command. CTRL+ALT+"s" is thus Option alone, while ALT+"s" needs the no-command
    // bit as well. Letters are stored in upper case; function keys and HOME have key 0 and a
    // glyph.
    struct Row {
        MenuItemIndex item;
        UInt8 modifiers;
        UInt16 key;
        SInt16 glyph;
    } rows[] = {
        {1, kMenuNoCommandModifier, 0, 0x73},
        {2, kMenuOptionModifier, 'S', 0},
        {3, kMenuNoCommandModifier | kMenuOptionModifier, 'S', 0},
        {4, kMenuNoModifiers, 'S', 0},  // a bare key reads as CTRL + key
        {5, kMenuNoModifiers, 0, kMenuNorthwestArrowGlyph},
        {6, kMenuNoCommandModifier | kMenuOptionModifier, 0, 0x7A},
    };
    for (const Row& r : rows) {
        // Starting values that no row expects, so a getter that writes nothing is noticed.
        UInt8 modifiers = 0xFF;
        UInt16 key = 0xFFFF;
        SInt16 glyph = -1;
        GetMenuItemModifiers(menu, r.item, &modifiers);
        GetMenuItemCommandKey(menu, r.item, false, &key);
        GetMenuItemKeyGlyph(menu, r.item, &glyph);
        EXPECT_EQ(r.modifiers, modifiers) << TRItemText(menu, r.item);
        EXPECT_EQ(r.key, key) << TRItemText(menu, r.item);
        EXPECT_EQ(r.glyph, glyph) << TRItemText(menu, r.item);
    }
}

TEST_F(MenuBuild, AKeyWithoutModifiersIsNoShortcutUnlessAFunctionKey)
{
    MenuRef menu = Menu(0, "M");
    // Calls the append procedure directly, because the parser reads a bare "s" as CTRL+"s" and
    // would never pass it on without a modifier.
    menu_callbacks_t table = TRMacMenuCallbacks(false, false);
    tag_item_info info{};
    info.platform = mb_platform_maccarbon;
    info.kind = mb_item_kind_script;
    info.caption = "s";
    info.user_string = "";
    info.item_data.script_name = "S";
    info.enabled = 1;
    info.key = 's';
    ASSERT_TRUE(table.menu_append_item_proc(reinterpret_cast<tag_opaque_menu*>(menu), &info));
    // Everything but the key stays as it was, so differences between the items come from the key
    // alone.
    info.key = -18;  // F5
    ASSERT_TRUE(table.menu_append_item_proc(reinterpret_cast<tag_opaque_menu*>(menu), &info));
    info.key = -7;  // HOME without modifiers: no shortcut either
    ASSERT_TRUE(table.menu_append_item_proc(reinterpret_cast<tag_opaque_menu*>(menu), &info));
    // Only the second item has a modifier and a glyph; 0x8 is kMenuNoCommandModifier, so F5 works
    // without Command.
    EXPECT_EQ("menu 0 \"M\"\n"
              "    1 \"s\" cmd='CMCm' attrs=0x800 props=1\n"
              "    2 \"s\" cmd='CMCm' mods=0x8 glyph=0x73 attrs=0x800 props=1\n"
              "    3 \"s\" cmd='CMCm' attrs=0x800 props=1\n",
              Dump(menu));
}

TEST_F(MenuBuild, GlyphTableCoversTheKeyNames)
{
    EXPECT_EQ(kMenuLeftArrowGlyph, TRKeyGlyph(-1));
    EXPECT_EQ(kMenuDeleteLeftGlyph, TRKeyGlyph(-13));
    // Codes -14 to -25 run in step with glyphs 0x6F to 0x7A: F5 is -18, four further on, which
    // gives 0x73.
    EXPECT_EQ(0x6F, TRKeyGlyph(-14));
    EXPECT_EQ(0x7A, TRKeyGlyph(-25));
    // One past the end of the table. INT32_MIN has no positive counterpart in 32 bits, so the
    // range check must hold without negating first.
    EXPECT_EQ(0, TRKeyGlyph(-26));
    EXPECT_EQ(0, TRKeyGlyph(INT32_MIN));
    EXPECT_EQ(0, TRKeyGlyph('a'));
}

TEST_F(MenuBuild, ItemsCarryWhatTheyDo)
{
    MenuRef menu = Context(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("Print", "Print Invoice", CHECK-ON, STRING:"inv")
        FM_MENUITEM("Make one", FM_NEW_RECORD, DISABLED)
        FM_MENUITEMSEPARATOR()
        FM_MENUITEM(FM_DELETE_RECORD)
    })");
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(4, CountMenuItems(menu));
    // This constructor throws if the item has no record, so it also proves that one was attached.
    FMMenuItemData script(menu, 1);
    EXPECT_EQ(FMMenuItemData::kScript, script.kind);
    EXPECT_EQ("Print Invoice", script.scriptName);
    EXPECT_EQ("inv", script.userString);
    CharParameter mark = 0;
    GetItemMark(menu, 1, &mark);
    EXPECT_EQ(checkMark, mark);

    // A host command copied from the host's own item: its key stays, the caption is ours.
    FMMenuItemData command(menu, 2);
    EXPECT_EQ(kNewRecord, command.commandID);
    EXPECT_EQ("Make one", TRItemText(menu, 2));
    MenuCommand id = 0;
    GetMenuItemCommandID(menu, 2, &id);
    // The copied item has 'hNew'; the copy must have the plug-in's id instead, with the key N
    // kept.
    EXPECT_EQ(MenuCommand('CMCm'), id);
    UInt16 key = 0;
    GetMenuItemCommandKey(menu, 2, false, &key);
    EXPECT_EQ('N', key);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
    // Two host commands were built but only one has an item in the host's bar, so one call is
    // right.
    EXPECT_EQ(1, host.attached);

    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, 3, &attributes);
    EXPECT_TRUE(attributes & kMenuItemAttrSeparator);
    // A host command the host's standard bar does not know: a plain item with the default caption.
    EXPECT_EQ(FMMenuItemData::kHostCommand, FMMenuItemData(menu, 4).kind);
    // Not in the fake's map, so the lookup gives true with a null menu.
    EXPECT_EQ("Delete Record...", TRItemText(menu, 4));
}

// An item made here takes its check mark from its record, whatever it does (menu code gives one
// only to script items; other callers may give one to any); an item copied from the host shows
// the host's own mark instead.
TEST_F(MenuBuild, ItemsMadeHereTakeTheCheckMarkOfTheirRecord)
{
    MenuRef menu = Menu(0, "M");
    tag_item_info info{};
    info.platform = mb_platform_maccarbon;
    info.user_string = "";
    info.enabled = 1;
    info.checked = 1;
    // All rows ask for a check mark. 105 has no item in the fake's bar. The last two share a
    // command and differ only in the flag: with defaults on it is built here, otherwise copied
    // from an item that has no mark.
    const struct {
        const char* what;
        bool defaults;  // the procedures of the host's standard bars
        e_item_kind_t kind;
        int32_t command;
        CharParameter mark;
    } rows[] = {
        {"script", false, mb_item_kind_script, 0, checkMark},
        {"command the host's bar lacks", false, mb_item_kind_menuitem, 105, checkMark},
        {"command of a standard bar", true, mb_item_kind_menuitem, kNewRecord, checkMark},
        {"command copied from the host", false, mb_item_kind_menuitem, kNewRecord, noMark},
    };
    for (const auto& r : rows) {
        menu_callbacks_t table = TRMacMenuCallbacks(r.defaults, false);
        info.kind = r.kind;
        info.caption = r.what;
        // The kind tells where the item's value is read from, so only the matching part is filled.
        if (r.kind == mb_item_kind_script)
            info.item_data.script_name = "S";
        else
            info.item_data.fmaker.item_name_id = uint32_t(r.command);
        ASSERT_TRUE(table.menu_append_item_proc(reinterpret_cast<tag_opaque_menu*>(menu), &info)) << r.what;
        CharParameter mark = -1;
        // The item just appended is the last, so the count is its index.
        GetItemMark(menu, CountMenuItems(menu), &mark);
        EXPECT_EQ(r.mark, mark) << r.what;
    }
}

// A plug-in made by a host call without init has no manager: host commands, lists and host menus
// build as plain items under their default captions.
TEST_F(MenuBuild, WithoutAManagerHostCommandsBuildAsPlainItems)
{
    // The fake still exists but is no longer registered, so its untouched counter at the end shows
    // that it was not asked.
    TRSetHostMenus(nullptr);
    MenuRef menu = Context("FM_CONTEXTMENU() { FM_MENUITEM(FM_NEW_RECORD)\n"
                           " FM_MENU(FM_MENU_FILE) { FM_MENUITEM(FM_OPEN_WINDOWS) } }");
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, CountMenuItems(menu)) << Dump(menu);
    EXPECT_EQ("New Record", TRItemText(menu, 1));
    EXPECT_EQ(kNewRecord, FMMenuItemData(menu, 1).commandID);
    EXPECT_EQ("File", TRItemText(menu, 2));
    MenuRef file = TRItemSubmenu(menu, 2);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ("Open Windows", TRItemText(file, 1));
    EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size()) << "no list without the host's bar";
    EXPECT_EQ(0, host.attached);
}

TEST_F(MenuBuild, HostMenusTakeTheLiveTitleOrFailWhenMissing)
{
    MenuRef menu = Context("FM_CONTEXTMENU() {\n FM_MENU(FM_MENU_FILE) { FM_MENUITEM(FM_NEW_RECORD) }\n}");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ("Datei", TRItemText(menu, 1));
    MenuRef file = TRItemSubmenu(menu, 1);
    // The host's menu id is stored on the new menu itself, not on the item that opens it.
    EXPECT_EQ(kMenuFile, GetMenuCustomData(file));

    host.missing.push_back(-int32_t(kMenuFile));
    int result = 0, line = 0;
    size_t live = mac::testing::LiveMenuCount();
    EXPECT_EQ(nullptr, Context("FM_CONTEXTMENU() {\n FM_MENUSCRIPTITEM(\"a\", \"b\")\n FM_MENU(FM_MENU_FILE) {\n"
                               " FM_MENUITEM(FM_NEW_RECORD) }\n}",
                               &result, &line));
    EXPECT_EQ(mb_parse_callback_failed, result);
    EXPECT_EQ(3, line);
    EXPECT_EQ(live, mac::testing::LiveMenuCount()) << "nothing of the failed parse stays";
}

TEST_F(MenuBuild, HostCommandMissingFromTheLiveBarFailsExceptHiddenWindows)
{
    // Both lookups answer false. For 131, the hidden windows, the builder makes a plain item
    // instead of failing.
    host.missing = {kNewRecord, 131};
    int result = 0;
    EXPECT_EQ(nullptr, Context("FM_CONTEXTMENU() { FM_MENUITEM(FM_NEW_RECORD) }", &result));
    EXPECT_EQ(mb_parse_callback_failed, result);
    MenuRef menu = Context("FM_CONTEXTMENU() { FM_MENUITEM(FM_HIDDEN_WINDOWS) }", &result);
    ASSERT_NE(nullptr, menu) << result;
    EXPECT_EQ(1, CountMenuItems(menu)) << "a plain item";
}

TEST_F(MenuBuild, ListsTakeOneVisiblePositionAndMenusGoBehindThem)
{
    MenuRef menu = Context(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("One", "S")
        FM_MENUITEM(FM_OPEN_WINDOWS)
        FM_MENU("Sub") { FM_MENUSCRIPTITEM("In", "S") }
        FM_MENUITEM(FM_RECENT_FILES)
        FM_MENUSCRIPTITEM("Last", "S")
    })");
    ASSERT_NE(nullptr, menu);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    auto records = lists.GetMenuRecords(menu);
    // Recent files has no item in the fake's bar, so it becomes an ordinary item and gets no
    // record.
    ASSERT_EQ(1u, records.size()) << "recent files is no item of this host's bar";
    EXPECT_EQ(kOpenWindows, records[0].commandID);
    EXPECT_EQ(2, records[0].position);
    // A list has no item of its own: real items are One, Sub, the plain recent files and Last.
    // With the list at visible position 2 that makes the 5 counted below.
    ASSERT_EQ(4, CountMenuItems(menu)) << Dump(menu);
    EXPECT_EQ("Sub", TRItemText(menu, 2)) << "the submenu sits behind the list";
    EXPECT_EQ(5, lists.CountItems(menu));

    // Inserting a menu at the list's visible place moves the list on and deletes nothing.
    menu_callbacks_t table = TRMacMenuCallbacks(false, true);
    tag_menu_info info{mb_platform_maccarbon, "Inserted", 0};
    tag_opaque_menu* sub = table.menu_create_proc(&info);
    // The last argument chooses between inserting and replacing, and the position is a visible
    // one. Inserting at 2 puts the new item in front of the list, so the list moves from 2 to 3.
    ASSERT_TRUE(table.menu_insert_menu_proc(reinterpret_cast<tag_opaque_menu*>(menu), sub, nullptr, 2, false));
    EXPECT_EQ("Inserted", TRItemText(menu, 2));
    EXPECT_EQ(3, lists.GetMenuRecords(menu)[0].position);
    EXPECT_EQ(5, CountMenuItems(menu));
    // Replacing at 4 (the item after the list) deletes that item, not the list.
    tag_menu_info info2{mb_platform_maccarbon, "Replacing", 0};
    sub = table.menu_create_proc(&info2);
    // Visible 4 is Sub, which is real item 3 since the list at 3 has no item. It is swapped for
    // the new menu, so neither the count nor the list's position changes.
    ASSERT_TRUE(table.menu_insert_menu_proc(reinterpret_cast<tag_opaque_menu*>(menu), sub, nullptr, 4, true));
    EXPECT_EQ("Replacing", TRItemText(menu, 3));
    EXPECT_EQ(5, CountMenuItems(menu)) << Dump(menu);
    EXPECT_EQ(3, lists.GetMenuRecords(menu)[0].position);
    EXPECT_EQ("Last", TRItemText(menu, 5));
}

TEST_F(MenuBuild, RecordsGoWhenTheirMenuIsReleased)
{
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    // The list sits in the submenu, so its record must go although only the outer menu is
    // released.
    MenuRef menu = Context("FM_CONTEXTMENU() { FM_MENU(\"S\") { FM_MENUITEM(FM_OPEN_WINDOWS) } }");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(1u, lists.Size());
    ReleaseMenu(menu);
    // Already released here; left in the list, it would be released a second time in TearDown.
    owned.pop_back();
    EXPECT_EQ(0u, lists.Size()) << "no record outlives its menu";

    int result = 0;
    // Both items are complete and only the closing brace is missing, so the list's record existed
    // when the parse failed.
    EXPECT_EQ(nullptr, Context("FM_CONTEXTMENU() { FM_MENUITEM(FM_OPEN_WINDOWS)\n FM_MENUITEM(FM_NEW_RECORD) ", &result));
    EXPECT_NE(0, result);
    EXPECT_EQ(0u, lists.Size()) << "nor one of a failed parse";
}

TEST_F(MenuBuild, BarSettingsAndApplicationMenu)
{
    TRParsedBar bar;
    int line = 0;
    ASSERT_EQ(0, TRParseMenuBarCode(R"(FM_MENUBAR() {
        FM_APPMENU("Invoicer") {
            FM_MENUITEM(FM_ABOUT)
            FM_MACQUITITEM("Leave", "Quit Script", DISABLED)
            FM_MACPREFERENCES("Settings", "Prefs Script")
        }
        FM_MENU("Tools") { FM_MENUSCRIPTITEM("Run", "Run") }
    })",
                                    false, false, bar, line))
        << line;
    owned.push_back(bar.menu);
    // The application's name becomes the title of the whole bar, while item 1 shows the Apple
    // character.
    EXPECT_EQ("Invoicer", trnative::MenuTitle(bar.menu));
    ASSERT_EQ(2, CountMenuItems(bar.menu));
    // Quit and Preferences only fill the settings, which leaves About as the one item. DISABLED
    // ends up there as 0.
    EXPECT_EQ(1, CountMenuItems(TRItemSubmenu(bar.menu, 1))) << "no items for Quit and Preferences";
    EXPECT_EQ(kTRAppleMenuTitle, TRItemText(bar.menu, 1));
    EXPECT_EQ("Leave", bar.settings.quitName);
    EXPECT_EQ("Quit Script", bar.settings.quitScript);
    EXPECT_EQ(0, bar.settings.quitEnabled);
    EXPECT_EQ("Settings", bar.settings.prefsName);
    EXPECT_EQ("Prefs Script", bar.settings.prefsScript);
    EXPECT_EQ(1, bar.settings.prefsEnabled);
}

TEST_F(MenuBuild, ListsAreFilledFromTheHostsMenuAndStrippedAgain)
{
    MenuRef menu = Context(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("One", "S")
        FM_MENUSCRIPTITEM("Two", "S")
        FM_MENUSCRIPTITEM("Three", "S")
        FM_MENUITEM(FM_OPEN_WINDOWS, STRING:"win", DISABLED)
        FM_MENUSCRIPTITEM("After", "S")
    })");
    ASSERT_NE(nullptr, menu);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    // Copies the host's items 3 and 4 to the list's place behind the three script items, which
    // moves After from 4 to 6.
    lists.FillMenu(menu);
    ASSERT_EQ(6, CountMenuItems(menu)) << Dump(menu);
    EXPECT_EQ("Invoices", TRItemText(menu, 4));
    EXPECT_EQ("Contacts", TRItemText(menu, 5));
    EXPECT_EQ("After", TRItemText(menu, 6));
    // The list's own string and disabled state go to both copies. listIndex counts from 0 and
    // tells them apart.
    for (uint16_t j = 0; j < 2; ++j) {
        FMMenuItemData copy(menu, MenuItemIndex(4 + j));
        EXPECT_EQ(kOpenWindows, copy.commandID);
        EXPECT_EQ(j, copy.listIndex);
        EXPECT_EQ("win", copy.userString);
        EXPECT_EQ(0, copy.enabled);
    }
    // Counting changes the menu: the copies go, 6 items become 4, and the list counts as one
    // again. Indexes taken from a filled menu no longer hold after it.
    EXPECT_EQ(5, lists.CountItems(menu)) << "counting strips the copies";
    EXPECT_EQ(4, CountMenuItems(menu));
    lists.FillMenu(menu);
    // A second fill must strip the copies of the first, or there would be 8 items.
    lists.FillMenu(menu);
    EXPECT_EQ(6, CountMenuItems(menu)) << "filling twice copies once";

    // Removing by visible position: the list itself, then the real item after it.
    uint16_t stored = 5;
    // Converts in place: visible 5 is After, and since the list before it has no item, its stored
    // index is 4.
    EXPECT_TRUE(lists.ToStoredIndex(menu, stored));
    EXPECT_EQ(4, stored);
    // Visible 4 is the list, so its record goes along with its copies, and the four script items
    // stay.
    EXPECT_TRUE(lists.RemoveItem(menu, 4));
    EXPECT_EQ(0u, lists.CountRecords(menu));
    EXPECT_EQ(4, CountMenuItems(menu)) << "no host item deleted";
    EXPECT_FALSE(lists.RemoveItem(menu, 9));
    // With the list gone, the same position now means After, a real item, which is deleted.
    EXPECT_TRUE(lists.RemoveItem(menu, 4));
    EXPECT_EQ(3, CountMenuItems(menu));
}

TEST_F(MenuBuild, ListsMissingFromTheHostShowNothing)
{
    MenuRef menu = Context(R"(FM_CONTEXTMENU() {
        FM_MENUITEM(FM_OPEN_WINDOWS)
        FM_MENUSCRIPTITEM("Between", "S")
        FM_MENUITEM(FM_OPEN_WINDOWS)
    })");
    ASSERT_NE(nullptr, menu);
    // The lookup now gives true with a null menu, so both lists stay empty and only "Between"
    // remains.
    host.items.erase(kOpenWindows);
    host.items[kRecentFiles] = {hostWindow, 3};  // keeps the lookups busy
    TRDynamicItems::GetInstance().FillMenu(menu);
    EXPECT_EQ(1, CountMenuItems(menu));
    // The list now starts at item 4, so it holds just Contacts. The host is asked anew at each
    // fill, and two lists of the same command in one menu are filled separately.
    host.items[kOpenWindows] = {hostWindow, 4};
    TRDynamicItems::GetInstance().FillMenu(menu);
    ASSERT_EQ(3, CountMenuItems(menu)) << Dump(menu);
    EXPECT_EQ("Contacts", TRItemText(menu, 1));
    EXPECT_EQ("Between", TRItemText(menu, 2));
    EXPECT_EQ("Contacts", TRItemText(menu, 3));
}

}  // namespace
