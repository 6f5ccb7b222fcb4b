// The menu manager in the simulated host of one profile (KST_HOST_PROFILE): the default bars, host
// items copied from the host's live bar, the host's lists, and the menus built at this version.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "FakeFront.h"
#include "MacCoreFixture.h"
#include "TRDynamicItems.h"
#include "TRHostIdentity.h"
#include "TRMenuMgr.h"
#include "host/SimulatedHost.h"

namespace {

// Mixes host items under their own texts, host items given another text, script items with
// shortcuts and check marks, a disabled item, and a list of open windows with an item after it.
// The golden dumps follow from this text, so a change here means writing them again.
const char kBarCode[] = R"(FM_MENUBAR() {
FM_APPMENU("Invoicer") { FM_MENUITEM(FM_ABOUT) FM_MACQUITITEM("Leave", "Quit Script") }
FM_MENU(FM_MENU_FILE) { FM_MENUITEM(FM_PRINT, CTRL+"p") FM_MENUITEMSEPARATOR() FM_MENUITEM("Close it", FM_CLOSE) }
FM_MENU("Custom") {
  FM_MENUSCRIPTITEM("Report", "Print Report", ALT+"F5", CHECK-ON, STRING:"r")
  FM_MENU("Windows") { FM_MENUITEM(FM_OPEN_WINDOWS) FM_MENUSCRIPTITEM("After", "S") }
}
FM_MENU(FM_MENU_RECORDS) { FM_MENUITEM(FM_NEW_RECORD) FM_MENUITEM(FM_DUPLICATE_RECORD, DISABLED) }
})";
const char kContextCode[] = R"(FM_CONTEXTMENU() {
FM_MENUITEM(FM_COPY)
FM_MENUITEM("Paste here", FM_PASTE, STRING:"p")
FM_MENUITEMSEPARATOR()
FM_MENU(FM_MENU_SCRIPTS) { FM_MENUITEM(FM_SCRIPTS) }
FM_MENUSCRIPTITEM("Run", "Run", CTRL+ALT+"r")
})";
// The check mark is on the second item, and a host item sits one level down in a submenu.
const char kPopupCode[] = R"(FM_POPUPMENU() {
FM_MENUSCRIPTITEM("One", "S1", STRING:"1")
FM_MENUSCRIPTITEM("Two", "S2", CHECK-ON)
FM_MENU("More") { FM_MENUITEM(FM_NEW_RECORD) }
})";

// The simulated host is made once for the suite and shared, so a test that changes its bar or
// opens a database has to put things back. The plug-in, the dynamic items and the manager are made
// anew for each test.
struct HostMenus : ::testing::Test {
    static inline host::SimulatedHost* sim = nullptr;
    static inline const host::Profile* profile = nullptr;
    FakeFront front;
    std::unique_ptr<TRMenuMgr> mgr;
    // Passed to each build, which leaves its error text here when it fails; the checks print it.
    fmx::DataAutoPtr result;

    static void SetUpTestSuite()
    {
        // The profile is chosen by the environment, so one run of the program covers one host
        // version.
        profile = &host::ProfileOfEnvironment();
        sim = new host::SimulatedHost(*profile, PROFILE_ROOT);
    }
    static void TearDownTestSuite()
    {
        delete sim;
        sim = nullptr;
    }
    void SetUp() override
    {
        // The plug-in is made with the profile's version before the host identity is taken from
        // it. The dynamic items are created before the manager and, in TearDown, destroyed after
        // it.
        mac::testing::ResetCarbonEvents();
        MakePlugin();
        TRUsePluginHostIdentity();
        TRDynamicItems::Create();
        mgr = std::make_unique<TRMenuMgr>(front);
        ASSERT_TRUE(mgr->CreateDefaultMenus());
    }
    void TearDown() override
    {
        // Counted while the manager still owns its menus; after it is gone, fewer have to be
        // alive.
        size_t live = mac::testing::LiveMenuCount();
        mgr->RemoveAllMenus();
        mgr.reset();
        // Removing the menus has to take their entries out of the dynamic items as well, so this
        // is checked before the instance is destroyed.
        EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size());
        TRDynamicItems::Destroy();
        PluginAtVersion::Drop();
        EXPECT_GT(live, mac::testing::LiveMenuCount());
    }
    void MakePlugin()
    {
        const std::string text = profile->versionText;
        // Widens the version text one char to one UTF-16 unit, which is right only for ASCII.
        fmx::testing::PluginMaker::Make(
            {.extnVersion = profile->version, .versionText = std::u16string(text.begin(), text.end())});
    }
    static MenuRef HostRoot()
    {
        // The reference is given back at once, so callers borrow the menu and must not release it.
        // It lasts while the bar stays the root menu.
        MenuRef root = AcquireRootMenu();
        ReleaseMenu(root);
        return root;
    }
    static std::string Golden(const std::string& name)
    {
        // A file that cannot be opened gives an empty text, so a missing golden fails the
        // comparison with the whole dump as the difference.
        std::ifstream in(std::string(GOLDEN) + "/" + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void ExpectGolden(const std::string& name, const std::string& dump)
    {
        // With this variable set the dump is written and nothing is compared, so a pass in that
        // mode says nothing about the menus.
        if (std::getenv("KST_UPDATE_GOLDEN")) {
            std::ofstream(std::string(GOLDEN) + "/" + name) << dump;
            return;
        }
        EXPECT_EQ(Golden(name), dump) << name;
    }
};

// Every host command of the host's live bar is found at the place its standard bar gives.
TEST_F(HostMenus, DefaultBarPathsLeadToTheHostsOwnItems)
{
    ASSERT_NE(nullptr, mgr->DefaultBrowseMenu());
    ASSERT_NE(nullptr, mgr->DefaultFindMenu());
    int checked = 0;
    for (size_t row = 0; row < kFMItemNamesCount; ++row) {
        int32_t command = int32_t(kFMItemNames[row].id);
        MenuRef hostMenu = nullptr;
        MenuItemIndex hostItem = 0;
        // A command this host's bar does not have is passed over, as the name table is not tied to
        // one version.
        if (GetIndMenuItemWithCommandID(HostRoot(), MenuCommand(command), 1, &hostMenu, &hostItem) != noErr)
            continue;
        if (TRDynamicItems::IsDynamicCommand(command) || command == kFMCommandQuit)
            continue;  // lists hold the host's names; Quit is found as the last item of its menu
        int32_t path[4];
        ASSERT_TRUE(mgr->DefaultCommandPath(command, path)) << kFMItemNames[row].name;
        if (profile->version >= 55 && TRItemText(HostRoot(), MenuItemIndex(path[0])) == "Help")
            continue;  // from 55 on the Help menu is libappshim's
        MenuRef menu = nullptr;
        MenuItemIndex index = 0;
        ASSERT_TRUE(mgr->FindFMMenuItem(command, &menu, &index)) << kFMItemNames[row].name;
        if (profile->version >= 55 && command == 135)
            continue;
        // Both the menu reference and the position have to match, so finding an item with the same
        // text in another menu is not enough.
        EXPECT_EQ(hostMenu, menu) << kFMItemNames[row].name;
        EXPECT_EQ(hostItem, index) << kFMItemNames[row].name;
        ++checked;
    }
    // The loop skips rows for several reasons; without this it could pass having compared nothing.
    EXPECT_GT(checked, 100);
}

// Each build finds the host's items afresh: a host that swapped a menu of its bar between two
// builds is followed, and within one build a command met twice is copied from the same item.
TEST_F(HostMenus, EachBuildFindsTheHostsItemsAfresh)
{
    uint32_t copy = 0;
    ASSERT_TRUE(TRGetFMMenuItemID("FM_COPY", &copy));
    MenuRef edit = nullptr;
    MenuItemIndex item = 0;
    ASSERT_TRUE(mgr->FindFMMenuItem(int32_t(copy), &edit, &item));
    ASSERT_NE(nullptr, edit);
    MenuRef root = HostRoot();
    MenuItemIndex holder = 0;
    // Looks for the root item that opens the menu holding Copy, so that item can be pointed at
    // another menu and back.
    for (MenuItemIndex i = 1; i <= CountMenuItems(root) && !holder; ++i)
        if (TRItemSubmenu(root, i) == edit)
            holder = i;
    ASSERT_NE(0, holder);
    const std::string code = "FM_CONTEXTMENU() {\nFM_MENUITEM(FM_COPY)\nFM_MENUITEM(FM_COPY)\n}";
    // Builds a menu with the same command twice and joins the two texts. A failed build returns
    // its error text instead, which then shows in the failed comparison.
    auto texts = [&] {
        std::unique_ptr<TRContextualMenu> menu = mgr->CreateContextMenu(code, "C", "", TRRect{}, 5, "", *result);
        if (!menu)
            return ResultText(*result);
        MenuRef m = AsMenuRef(menu->GetMenu());
        return TRItemText(m, 1) + "|" + TRItemText(m, 2);
    };
    const std::string own = TRItemText(edit, item);
    EXPECT_EQ(own + "|" + own, texts());

    MenuRef swapped = nullptr;
    // The replacement has the same id and items, so it differs from the original in its reference
    // and, after the next steps, in one text.
    ASSERT_EQ(noErr, CreateNewMenu(GetMenuID(edit), 0, &swapped));
    ASSERT_EQ(noErr, CopyMenuItems(edit, 1, CountMenuItems(edit), swapped, 0));
    ASSERT_TRUE(TRSetItemText(swapped, item, "Copy Anew"));
    // Setting another submenu releases the one the item held, so the original is retained to
    // survive until it is put back. The replacement is released below because the item then holds
    // it.
    RetainMenu(edit);
    SetMenuItemHierarchicalMenu(root, holder, swapped);
    ReleaseMenu(swapped);
    EXPECT_EQ("Copy Anew|Copy Anew", texts());
    SetMenuItemHierarchicalMenu(root, holder, edit);
    ReleaseMenu(edit);
    // The third build has to show the old text again, so what the second one found must not have
    // been kept.
    EXPECT_EQ(own + "|" + own, texts());
}

TEST_F(HostMenus, BuiltMenusAtThisVersion)
{
    int v = profile->version;
    if (v != 50 && v != 54 && v != 55)
        GTEST_SKIP() << "golden dumps are kept for versions 50, 54 and 55";
    // Version 54, for example, reads bar-54.txt, context-54.txt and popup-54.txt.
    std::string suffix = "-" + std::to_string(v) + ".txt";
    std::unique_ptr<TRRootMenu> bar = mgr->CreateMenuBar(kBarCode, false, "Bar", 5, "", "Invoices", *result);
    ASSERT_TRUE(bar) << ResultText(*result);
    ExpectGolden("bar" + suffix, mac::testing::DumpMenu(AsMenuRef(bar->GetMenu())));
    std::unique_ptr<TRContextualMenu> context =
        mgr->CreateContextMenu(kContextCode, "Context", "", TRRect{}, 5, "Invoices", *result);
    ASSERT_TRUE(context) << ResultText(*result);
    ExpectGolden("context" + suffix, mac::testing::DumpMenu(AsMenuRef(context->GetMenu())));
    // The popup comes back as a bare reference that is released here, while the bar and the
    // context menu are owned by their unique_ptr.
    MenuRef popup = nullptr;
    ASSERT_TRUE(mgr->ParsePopupMenu(kPopupCode, *result, popup)) << ResultText(*result);
    ExpectGolden("popup" + suffix, mac::testing::DumpMenu(popup));
    ReleaseMenu(popup);
}

TEST_F(HostMenus, OpenWindowsComeFromTheHostsWindowMenu)
{
    host::Database& db = sim->Host().OpenDatabase("Lists.fmp12");
    sim->Objects().OpenWindow(db, "Lists");
    sim->Objects().OpenWindow(db, "Lists - 2");
    // Puts the new windows into the host's own menu, which is where the list is copied from.
    sim->FillMenuBarLists();
    std::unique_ptr<TRContextualMenu> menu = mgr->CreateContextMenu(R"(FM_CONTEXTMENU() {
        FM_MENUSCRIPTITEM("One", "S") FM_MENUSCRIPTITEM("Two", "S") FM_MENUSCRIPTITEM("Three", "S")
        FM_MENUITEM(FM_OPEN_WINDOWS)
    })",
                                                                     "W", "", TRRect{}, 5, "Lists", *result);
    ASSERT_TRUE(menu) << ResultText(*result);
    MenuRef m = AsMenuRef(menu->GetMenu());
    // The open windows item takes no place in the menu until the list is filled, so only the three
    // script items count.
    EXPECT_EQ(3, CountMenuItems(m));
    TRDynamicItems::GetInstance().FillMenu(m);
    MenuRef hostMenu = nullptr;
    MenuItemIndex first = 0;
    ASSERT_EQ(noErr, GetIndMenuItemWithCommandID(HostRoot(), 128, 1, &hostMenu, &first));
    // The host's windows run from the first item with this command to the end of its menu: with
    // the first at 9 of 10 items, 10 - 9 + 1 = 2 are copied.
    UInt16 copied = UInt16(CountMenuItems(hostMenu) - first + 1);
    ASSERT_EQ(3 + copied, CountMenuItems(m)) << mac::testing::DumpMenu(m);
    EXPECT_EQ("Lists", TRItemText(m, 4));
    EXPECT_EQ("Lists - 2", TRItemText(m, 5));
    // The list index counts from 0, so the second window, item 5 here, has index 1.
    EXPECT_EQ(1, FMMenuItemData(m, 5).listIndex);
    for (auto* w : sim->Objects().Windows())
        sim->Objects().CloseWindow(*w);
    sim->Host().CloseDatabase("Lists.fmp12");
    // Filled again after the closing, so the bar shared with the other tests no longer lists these
    // windows.
    sim->FillMenuBarLists();
}

TEST_F(HostMenus, AHostMenuMissingFromTheLiveBarFailsTheParse)
{
    MenuRef root = HostRoot();
    MenuItemIndex scripts = 0;
    for (MenuItemIndex i = 1; i <= CountMenuItems(root) && !scripts; ++i)
        if (MenuRef sub = TRItemSubmenu(root, i); sub && trnative::MenuTitle(sub) == "Scripts")
            scripts = i;
    if (!scripts)
        GTEST_SKIP() << "this host has no Scripts menu";
    MenuRef saved = TRItemSubmenu(root, scripts);
    // Keeps the menu alive while no item of the bar holds it, so it can be put back at the end.
    RetainMenu(saved);
    SetMenuItemHierarchicalMenu(root, scripts, nullptr);  // the host's Scripts menu is gone
    size_t live = mac::testing::LiveMenuCount();
    EXPECT_EQ(nullptr, mgr->CreateContextMenu("FM_CONTEXTMENU() {\nFM_MENUITEM(FM_COPY)\nFM_MENU(FM_MENU_SCRIPTS) {\n"
                                              "FM_MENUITEM(FM_SCRIPTS) }\n}",
                                              "X", "", TRRect{}, 5, "", *result));
    EXPECT_EQ("ERROR (Syntax error, line 3)", ResultText(*result));
    EXPECT_EQ(live, mac::testing::LiveMenuCount());
    // The host is shared by the suite, so its bar gets the menu back, and then the extra reference
    // is given up.
    SetMenuItemHierarchicalMenu(root, scripts, saved);
    ReleaseMenu(saved);
}

}  // namespace
