// Items named by location, edited and removed, and built menus read back as menu code that
// builds the same menus again.
#include <functional>

#include "FMMenuItemData.h"
#include "ManagerFixture.h"
#include "TRDynamicItems.h"
#include "TRMenuMgr.h"

namespace {

// Builds one menu bar and one context menu through the manager, then finds, changes, adds and
// removes their items by location text and reads whole menus back as code. A location counts
// visible positions, while the system's menu calls count real items. The two differ in a bar,
// where the application menu comes first, and in a menu with a host list, which takes a visible
// position without being a real item until it is filled. Much of the checking is about keeping
// these counts apart up to the largest 16-bit index.
const char kBar[] =
    "FM_MENUBAR() {"
    " FM_MENU(\"File\") { FM_MENUSCRIPTITEM(\"A\", \"A\") FM_MENUSCRIPTITEM(\"B\", \"B\") FM_MENUITEMSEPARATOR()"
    "  FM_MENUSCRIPTITEM(\"D\", \"D\") }"
    " FM_MENU(\"Edit\") { FM_MENU(\"Sub\") { FM_MENUSCRIPTITEM(\"X\", \"X\") } } }";
// The list stands at visible position 2 but is kept as a record, so "Three" is visible position 3
// and real item 2.
const char kContext[] =
    "FM_CONTEXTMENU() { FM_MENUSCRIPTITEM(\"One\", \"One\") FM_MENUITEM(FM_OPEN_WINDOWS)"
    " FM_MENUSCRIPTITEM(\"Three\", \"Three\") }";

struct MenuItems : ManagerFixture {
    OneMenuHost host;

    void SetUp() override
    {
        ManagerFixture::SetUp();
        host.list = Menu(0, "Window", {"Invoices", "Contacts"});
        TRSetHostMenus(&host);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on both
        // menus being there.
        ASSERT_TRUE(mgr->BuildMenu(kBar, "Main", kTRModeAny, "", "Invoices", *result)) << ResultText(*result);
        ASSERT_TRUE(mgr->BuildContextMenu(kContext, "Ctx", kTRModeAny, "Invoices", "", "0 0 0 0", *result))
            << ResultText(*result);
    }
    void TearDown() override
    {
        ManagerFixture::TearDown();  // the host's menus stay while the manager removes its own
        TRSetHostMenus(nullptr);
    }
    MenuRef EntryMenu(const std::string& name)
    {
        // The call needs a place for this answer, which is not used here. The entry found is used
        // without a check, so the name must be that of a menu already built.
        bool isMain = false;
        return AsMenuRef(mgr->FindMenuByName(name, &isMain)->GetMenu());
    }
    std::string Code(const std::string& name)
    {
        fmx::DataAutoPtr out;
        EXPECT_TRUE(mgr->GetMenuCode(name, *out));
        return ResultText(*out);
    }
};

TEST_F(MenuItems, LocationsNameVisibleItemsAndRefuseWhatIsNoItem)
{
    MenuRef bar = EntryMenu("Main");
    // The code names no application menu, yet the bar has one as item 1. File is therefore item 2
    // and Edit item 3, and Sub opens from the first item of Edit.
    MenuRef file = TRItemSubmenu(bar, 2);
    MenuRef sub = TRItemSubmenu(TRItemSubmenu(bar, 3), 1);
    MenuRef ctx = EntryMenu("Ctx");
    struct Case {
        const char* location;
        bool rangeCheck;
        MenuRef menu;  // null: refused
        MenuItemIndex index;
        // True where the location names a place in the bar itself, which takes menus only, and
        // false for a place inside a menu.
        bool onlyMenus;
    } cases[] = {
        {"Main:1", true, bar, 2, true},  // the first menu after the application menu
        {"Main:1>3", true, file, 3, false},
        {"Main:2>1>1", true, sub, 1, false},
        {"Ctx:2", true, ctx, 2, false},  // the list counts as one item
        {"Ctx:3", true, ctx, 3, false},
        {"Main:1>9", false, file, 9, false},  // adding past the end appends
        {"Main:1>9", true, nullptr, 0, false},
        {"Ctx: 2", true, ctx, 2, false},  // blanks before an index are skipped
        {"Main:1> 3", true, file, 3, false},
        {"Main:\t2>\t1> 1", true, sub, 1, false},
        {"Main", false, nullptr, 0, false},
        {"Nope:1", false, nullptr, 0, false},
        {"Main:", false, nullptr, 0, false},
        {"Main:0", false, nullptr, 0, false},
        {"Ctx:-1", false, nullptr, 0, false},
        {"Ctx: -1", false, nullptr, 0, false},
        {"Ctx:65535", false, ctx, 65535, false},  // the largest index, past the end
        {"Ctx:65535", true, nullptr, 0, false},
        {"Ctx:65536", false, nullptr, 0, false},
        {"Main:1>65535", false, file, 65535, false},
        {"Main:1>65536", false, nullptr, 0, false},
        {"Main:65534", false, bar, 65535, true},
        {"Ctx:x", false, nullptr, 0, false},
        {"Ctx:2 ", false, nullptr, 0, false},
        // Past the largest index once shifted, which is past the end all the same.
        {"Main:65535", false, bar, MenuItemIndex(CountMenuItems(bar) + 1), true},
        {"Main:65535", true, nullptr, 0, false},
        {"Main:65536", false, nullptr, 0, false},
        {"Main:1>1>1", false, nullptr, 0, false},  // A opens no menu
        {"Ctx:2>1", false, nullptr, 0, false},     // nor does a list
        {"Main:1>", false, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        // Start values that no case expects, so an output left unwritten shows up. A refusal must
        // also set the menu back to null; the index and the flag are compared only after a
        // success.
        TRMenuHandle menu = reinterpret_cast<TRMenuHandle>(1);
        uint16_t index = 77;
        bool onlyMenus = true;
        bool ok = mgr->ResolveItemLocation(c.location, &menu, &index, &onlyMenus, c.rangeCheck);
        EXPECT_EQ(ok, c.menu != nullptr) << c.location;
        EXPECT_EQ(AsMenuRef(menu), c.menu) << c.location;
        if (ok) {
            EXPECT_EQ(index, c.index) << c.location;
            EXPECT_EQ(onlyMenus, c.onlyMenus) << c.location;
        }
    }
}

TEST_F(MenuItems, ChangingAddingAndRemovingItems)
{
    MenuRef file = TRItemSubmenu(EntryMenu("Main"), 2);
    // The cases build on one another: each starts from the texts the one before left, so their
    // order matters. A refused case repeats the previous texts to show that nothing changed.
    struct Case {
        const char* what;
        const char* location;
        const char* code;  // null: remove
        bool replace;
        const char* status;
        std::vector<std::string> texts;  // of the File menu afterwards
    } cases[] = {
        {"change", "Main:1>2", "FM_MENUSCRIPTITEM(\"B2\", \"B\")", true, "000 (OK)", {"A", "B2", "-", "D"}},
        {"add", "Main:1>1", "FM_MENUSCRIPTITEM(\"Z\", \"Z\")", false, "000 (OK)", {"Z", "A", "B2", "-", "D"}},
        {"add past the end", "Main:1>9", "FM_MENUSCRIPTITEM(\"E\", \"E\")", false, "000 (OK)",
         {"Z", "A", "B2", "-", "D", "E"}},
        {"change past the end", "Main:1>9", "FM_MENUSCRIPTITEM(\"F\", \"F\")", true, "-001 (Invalid menu item)",
         {"Z", "A", "B2", "-", "D", "E"}},
        {"bad code", "Main:1>1", "FM_MENUSCRIPTITEM(\"F\"", true, "-001 (Invalid menu item)",
         {"Z", "A", "B2", "-", "D", "E"}},
        {"remove", "Main:1>1", nullptr, false, "000 (OK)", {"A", "B2", "-", "D", "E"}},
        {"remove past the end", "Main:1>6", nullptr, false, "-001 (Invalid menu item)", {"A", "B2", "-", "D", "E"}},
    };
    for (const Case& c : cases) {
        fmx::DataAutoPtr out;
        if (c.code)
            mgr->SetItem(c.location, c.code, c.replace, *out);
        else
            mgr->RemoveItem(c.location, *out);
        EXPECT_EQ(ResultText(*out), c.status) << c.what;
        std::vector<std::string> texts;
        // Menu items count from 1, and a separator reads back as "-".
        for (MenuItemIndex i = 1; i <= CountMenuItems(file); ++i)
            texts.push_back(TRItemText(file, i));
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

// The largest indexes add at the end as any index past the end does; a menu that shows as many
// items as an index can name takes no other.
TEST_F(MenuItems, TheLargestIndexesAddAtTheEndOfMenusThatAreNotFull)
{
    const char kItem[] = "FM_MENUSCRIPTITEM(\"Z\", \"Z\")";
    const char kMenu[] = "FM_MENU(\"Z\") { FM_MENUSCRIPTITEM(\"Z\", \"Z\") }";
    const char kOK[] = "000 (OK)";
    const char kRefused[] = "-001 (Invalid menu item)";
    MenuRef bar = EntryMenu("Main");
    MenuRef ctx = EntryMenu("Ctx");  // two items and a list
    // Appends plain "-" items until the menu has the given number of real items; a host list is
    // not among them.
    auto fill = [](MenuRef menu, ItemCount upTo) {
        while (CountMenuItems(menu) < upTo)
            AppendMenuItemTextWithCFString(menu, CFSTR("-"), 0, 0, nullptr);
    };
    struct Case {
        const char* what;
        const char* location;
        const char* code;
        // A function rather than a menu, so that the filling for the last case happens when its
        // turn comes and not while the table is built, which would leave the earlier context menu
        // case no room.
        std::function<MenuRef()> menu;  // made ready for the case
        const char* status;
    } cases[] = {
        {"context menu", "Ctx:65535", kItem, [&] { return ctx; }, kOK},
        {"context menu, past the largest", "Ctx:65536", kItem, [&] { return ctx; }, kRefused},
        {"submenu", "Main:1>65535", kItem, [&] { return TRItemSubmenu(bar, 2); }, kOK},
        {"submenu, past the largest", "Main:1>65536", kItem, [&] { return TRItemSubmenu(bar, 2); }, kRefused},
        {"bar, the largest once shifted", "Main:65534", kMenu, [&] { return bar; }, kOK},
        {"bar, past the largest once shifted", "Main:65535", kMenu, [&] { return bar; }, kOK},
        {"bar, past the largest", "Main:65536", kMenu, [&] { return bar; }, kRefused},
        {"full context menu", "Ctx:65535", kItem, [&] { fill(ctx, 65534); return ctx; }, kRefused},  // and the list
    };
    for (const Case& c : cases) {
        MenuRef menu = c.menu();
        // Taken after the menu was made ready, since filling changes the count. In the last case
        // 65534 real items and the list make 65535 visible ones, and no index is left for another.
        const ItemCount before = CountMenuItems(menu);
        fmx::DataAutoPtr out;
        mgr->SetItem(c.location, c.code, false, *out);
        EXPECT_EQ(ResultText(*out), c.status) << c.what;
        const bool added = std::string(c.status) == kOK;
        EXPECT_EQ(CountMenuItems(menu), before + (added ? 1 : 0)) << c.what;
        if (added) {
            // An index far past the end must not leave a gap: the new item is the last real item.
            EXPECT_EQ(TRItemText(menu, MenuItemIndex(CountMenuItems(menu))), "Z") << c.what << ": at the end";
        }
    }

    // A full bar has no place past its end (its items go again before the teardown walks it).
    const ItemCount own = CountMenuItems(bar);
    fill(bar, 65535);
    TRMenuHandle menu = nullptr;
    uint16_t index = 0;
    bool onlyMenus = false;
    // The range check is off, and still the location is refused. In a bar with room the same text
    // gives the place after the last item, but here that would be 65536, which a 16-bit index
    // cannot hold.
    EXPECT_FALSE(mgr->ResolveItemLocation("Main:65535", &menu, &index, &onlyMenus, false)) << "full bar";
    DeleteMenuItems(bar, MenuItemIndex(own + 1), 65535 - own);
}

// A change replaces one entry by one: a menu that shows as many entries as it can takes it, and an
// entry that cannot be made leaves the old one where it was.
TEST_F(MenuItems, ChangesInAFullMenuReplaceOneEntryByOne)
{
    MenuRef ctx = EntryMenu("Ctx");  // One, the list, Three
    // 65534 real items and the list make 65535 visible ones, so a change that added the new entry
    // before removing the old one would find no room.
    while (CountMenuItems(ctx) < 65534)
        AppendMenuItemTextWithCFString(ctx, CFSTR("-"), 0, 0, nullptr);
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    // The byte FF never occurs in UTF-8, so the code parses but no text can be made from it. The
    // failure therefore comes while the item is being made, when the old entry could already be
    // lost.
    const char kNoText[] = "FM_MENUSCRIPTITEM(\"\xFF\", \"Z\")";  // no UTF-8: the item cannot be made
    struct Case {
        const char* what;
        const char* location;
        const char* code;
        const char* status;
        // A real index, unlike the visible one in the location. While the list stands, "Three" is
        // visible 3 and real 2, and visible 65535 is real 65534. Once an item has replaced the
        // list, both counts agree and the last item is real 65535.
        MenuItemIndex at;         // the real item to read afterwards
        const char* text;         // its text
        size_t records;           // the menu's lists afterwards
    } cases[] = {
        {"an item that cannot be made", "Ctx:3", kNoText, "-001 (Invalid menu item)", 2, "Three", 1},
        {"a list's place that cannot be taken", "Ctx:2", kNoText, "-001 (Invalid menu item)", 2, "Three", 1},
        {"the last item", "Ctx:65535", "FM_MENUSCRIPTITEM(\"Z\", \"Z\")", "000 (OK)", 65534, "Z", 1},
        {"an item by a submenu", "Ctx:1", "FM_MENU(\"Sub\") { FM_MENUSCRIPTITEM(\"S\", \"S\") }", "000 (OK)", 1,
         "Sub", 1},
        {"the list by an item", "Ctx:2", "FM_MENUSCRIPTITEM(\"L\", \"L\")", "000 (OK)", 2, "L", 0},
        {"the last of 65535 items", "Ctx:65535", "FM_MENUSCRIPTITEM(\"Y\", \"Y\")", "000 (OK)", 65535, "Y", 0},
    };
    // The cases share the menu and must run in this order: the list is replaced in the fifth, and
    // the sixth relies on its being gone.
    for (const Case& c : cases) {
        fmx::DataAutoPtr out;
        mgr->SetItem(c.location, c.code, true, *out);
        EXPECT_EQ(ResultText(*out), c.status) << c.what;
        // Counts visible entries, lists included. The sum stays 65535 throughout: 65534 items and
        // one list at first, then 65535 items and no list.
        EXPECT_EQ(lists.CountItems(ctx), 65535) << c.what << ": the count";
        EXPECT_EQ(lists.CountRecords(ctx), c.records) << c.what;
        EXPECT_EQ(TRItemText(ctx, c.at), c.text) << c.what;
    }
    // The item put in the list's place became real item 2 and moved "Three" from 2 to 3.
    EXPECT_EQ(TRItemText(ctx, 3), "Three");
    // Keeps the first three items and deletes the other 65532.
    DeleteMenuItems(ctx, 4, CountMenuItems(ctx) - 3);  // before the teardown walks it
}

TEST_F(MenuItems, RemovingAListRemovesItsRecordOnly)
{
    fmx::DataAutoPtr out;
    MenuRef ctx = EntryMenu("Ctx");
    ASSERT_EQ(TRDynamicItems::GetInstance().CountRecords(ctx), 1u);
    mgr->RemoveItem("Ctx:2", *out);
    EXPECT_EQ(ResultText(*out), "000 (OK)");
    EXPECT_EQ(TRDynamicItems::GetInstance().CountRecords(ctx), 0u);
    // Both real items stay, because the list was not one of them; removing real item 2 by mistake
    // would have taken "Three".
    EXPECT_EQ(CountMenuItems(ctx), 2);
}

TEST_F(MenuItems, ReadBackBuildsTheSameMenusAgain)
{
    const char bar[] =
        "FM_MENUBAR() { FM_APPMENU(\"Solution\") { FM_MENUSCRIPTITEM(\"About\", \"About\") }"
        " FM_MENU(\"Records\") { FM_MENUSCRIPTITEM(\"Print\", \"Print\", CTRL + ALT + \"p\", String:\"abc\", Check-On)"
        "  FM_MENUSCRIPTITEM(\"Later\", \"Later\", Disabled) FM_MENUITEMSEPARATOR()"
        "  FM_MENUSCRIPTITEM(\"Help\", \"Help\", \"F5\") FM_MENUITEM(FM_OPEN_WINDOWS, String:\"w\") } }";
    ASSERT_TRUE(mgr->BuildMenu(bar, "Full", kTRModeBrowse, "List", "Invoices", *result)) << ResultText(*result);
    // The code read back is the reference for the second build, not the source above, because
    // reading back settles the spelling: the shortcut "p" returns as "P", and the spacing changes.
    std::string first = Code("Full");
    ASSERT_TRUE(mgr->BuildMenu(first, "Again", kTRModeFind, "List", "Invoices", *result)) << ResultText(*result);
    EXPECT_EQ(Code("Again"), first);
    // Equality alone would also hold if both readings lost the same option, so each option is
    // looked for by itself.
    for (const char* piece : {"FM_APPMENU ( \"Solution\" )", "CTRL + ALT + \"P\"", "String:\"abc\"", "Check-On",
                              "Disabled", "\"F5\"", "FM_OPEN_WINDOWS", "FM_MENUITEMSEPARATOR"})
        EXPECT_NE(first.find(piece), std::string::npos) << piece << " in " << first;

    std::string context = Code("Ctx");
    // The blank and bracket belong to the search text: without them it would also match
    // FM_MENUITEM and FM_MENUITEMSEPARATOR.
    EXPECT_EQ(context.find("FM_MENU ("), std::string::npos) << "the items stay at the root: " << context;
    ASSERT_TRUE(mgr->BuildContextMenu(context, "Ctx2", kTRModeAny, "Invoices", "", "0 0 0 0", *result));
    EXPECT_EQ(Code("Ctx2"), context);
    fmx::DataAutoPtr none;
    // An unknown name is not an error here: the call succeeds and gives an empty text.
    EXPECT_TRUE(mgr->GetMenuCode("Nope", *none));
    EXPECT_EQ(ResultText(*none), "");
}

}  // namespace
