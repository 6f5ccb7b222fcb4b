/*
 * Installs a small menu bar as the root menu, captures it with TRFileMakerMenu::Capture and checks
 * what the capture holds, how it gives the bar back, and how menu paths are found in it and mapped
 * onto live menus. The fixture builds the bar before each test, because Capture is handed no bar
 * and reads the one installed. What a test changes before the capture is something the capture has
 * to find, and what it changes afterwards is something the capture has to undo or cope with. A
 * path is four numbers, item positions counted from 1 going down from the root, with zeros in the
 * unused places.
 */
#include <chrono>
#include <functional>
#include <memory>

#include "MacCoreFixture.h"
#include "TRFileMakerMenu.h"
#include "mac/testing/Watchdog.h"

namespace {

// The host's bar: an application menu with Preferences and Quit, File (with a submenu Import),
// Edit; installed as the root menu.
struct HostBar : MacCoreFixture {
    // The root has three items, since import hangs under file; a walk depth first therefore meets
    // import before edit.
    MenuRef root, apple, file, import, edit;

    void SetUp() override
    {
        MacCoreFixture::SetUp();
        root = Menu(0, "");
        apple = Menu(128, kTRAppleMenuTitle, {"About"});
        // About is item 1, so Preferences is item 2 and Quit item 3, and the tests below address
        // them by these numbers.
        Append(apple, "Preferences…", 'pref');
        Append(apple, "Quit FileMaker Pro", 'quit');
        file = Menu(129, "File", {"New", "Open"});
        import = Menu(130, "Import", {"From File"});
        edit = Menu(131, "Edit", {"Undo", "Cut"});
        AppendSubmenu(root, apple);
        AppendSubmenu(root, file);
        // Import follows New and Open and becomes item 3 of File, which gives it the path 2, 3.
        AppendSubmenu(file, import);
        AppendSubmenu(root, edit);
        SetRootMenu(root);
    }
    // Keeps the order in which the capture holds its submenus, so comparing the result checks the
    // order of the walk too.
    std::vector<MenuID> SubmenuIDs(const TRFileMakerMenu& captured)
    {
        std::vector<MenuID> ids;
        for (const TRMenu& m : captured.GetSubmenus())
            ids.push_back(GetMenuID(AsMenuRef(m.GetMenu())));
        return ids;
    }
};

TEST_F(HostBar, CaptureRecordsSubmenusTextsAndTheApplicationItems)
{
    // Null menus and empty texts leave Capture to find the application items and both titles in
    // the bar itself.
    auto captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
    ASSERT_TRUE(captured);
    EXPECT_EQ(root, captured->GetRoot());
    EXPECT_EQ((std::vector<MenuID>{128, 129, 130, 131}), SubmenuIDs(*captured)) << "depth first, in item order";
    EXPECT_EQ("Quit FileMaker Pro", captured->GetQuitTitle());
    EXPECT_EQ("Preferences…", captured->GetPrefsTitle());
    ASSERT_NE(nullptr, captured->GetAppItems());
    EXPECT_NE(apple, captured->GetAppItems()) << "a copy";
    EXPECT_EQ(3, CountMenuItems(captured->GetAppItems()));
    EXPECT_EQ(128, GetMenuID(captured->GetAppItems()));
}

TEST_F(HostBar, PreferencesSubmenuKnownOnlyByItsId)
{
    MenuRef prefs = Menu(140, "Prefs", {"General"});
    // The item will carry only the number 140, so the menu has to be in the menu list for that
    // number to lead to it.
    InsertMenu(prefs, kInsertHierarchicalMenu);
    SetMenuItemHierarchicalID(apple, 2, 140);
    auto captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
    ASSERT_TRUE(captured);
    EXPECT_EQ(prefs, captured->GetPrefsSubmenu());
    // Takes 140 out of the menu list again, as another test gives the same id to a different menu.
    DeleteMenu(140);
}

TEST_F(HostBar, GivenTextsAndMenusWinOverTheBar)
{
    // Has the id of the live application menu, so only comparing the references shows which of the
    // two was taken.
    MenuRef saved = Menu(128, "", {"Saved About"});
    MenuRef prefs = Menu(141, "P");
    auto captured = TRFileMakerMenu::Capture(saved, "Quit Old", "Prefs Old", prefs);
    ASSERT_TRUE(captured);
    EXPECT_EQ(saved, captured->GetAppItems());
    EXPECT_EQ("Quit Old", captured->GetQuitTitle());
    EXPECT_EQ("Prefs Old", captured->GetPrefsTitle());
    EXPECT_EQ(prefs, captured->GetPrefsSubmenu());
}

TEST_F(HostBar, RestoreGivesTheHostItsBarBack)
{
    auto captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
    ASSERT_TRUE(captured);
    // What an installed custom bar did meanwhile.
    MenuRef custom = Menu(0, "");
    SetRootMenu(custom);
    // The menu stays but loses its items, so the three expected after the restore have to come
    // from what was captured.
    DeleteMenuItems(apple, 1, CountMenuItems(apple));
    Append(apple, "Solution item");
    TRSetItemText(apple, 3, "Quit Solution");
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    TRGetHelpMenu(&help, &first);
    // Taken before the two additions: if it is 1, item 2 is the host's hidden item and item 3 the
    // custom one.
    UInt16 helpCount = CountMenuItems(help);
    Append(help, "Host help");
    ChangeMenuItemAttributes(help, helpCount + 1, kMenuItemAttrHidden, 0);
    Append(help, "Custom help");

    captured->RestoreHostBar();
    // AcquireRootMenu returns a retained reference, which is why it is released after the
    // comparison.
    MenuRef now = AcquireRootMenu();
    EXPECT_EQ(root, now);
    ReleaseMenu(now);
    EXPECT_EQ(3, CountMenuItems(apple));
    EXPECT_EQ("About", TRItemText(apple, 1));
    EXPECT_EQ("Quit FileMaker Pro", TRItemText(apple, 3));
    EXPECT_EQ(kTRAppleMenuTitle, trnative::MenuTitle(apple));
    // Both help items were added after the capture. The hidden one has to stay and show again, and
    // the visible one after it has to go.
    ASSERT_EQ(helpCount + 1, CountMenuItems(help)) << "the custom help item is gone";
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(help, helpCount + 1, &attributes);
    EXPECT_EQ(0u, attributes & kMenuItemAttrHidden);
}

TEST_F(HostBar, AttachSubmenuByHierarchicalId)
{
    auto captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
    ASSERT_TRUE(captured);
    MenuRef custom = Menu(0, "Custom", {"My File", "Plain"});
    SetMenuItemHierarchicalID(custom, 1, 129);
    // File's own Import item known only by id, as a copied host item would be.
    SetMenuItemHierarchicalID(file, 3, 130);
    // Item 1 carries the id 129 and gets File; item 2 carries no id and has to stay a plain item.
    captured->AttachSubmenu(custom, 1);
    captured->AttachSubmenu(custom, 2);
    EXPECT_EQ(file, TRItemSubmenu(custom, 1));
    EXPECT_EQ(import, TRItemSubmenu(file, 3)) << "the host submenu's items get theirs as well";
    EXPECT_EQ(nullptr, TRItemSubmenu(custom, 2));

    int32_t path[4];
    // Import is item 3 of the root's second menu, so the path starts 2, 3 and the rest is filled
    // with zeros.
    ASSERT_TRUE(captured->FindSubmenuPath(130, path));
    EXPECT_EQ((std::vector<int32_t>{2, 3, 0, 0}), std::vector<int32_t>(path, path + 4));
    EXPECT_FALSE(captured->FindSubmenuPath(999, path));
}

// A host menu of 65535 items, the last opening a submenu, and a Help menu as full: every walk of
// the captured bar reaches their last items and ends.
TEST_F(HostBar, WalksOfTheCapturedBarReachTheEndOfFullMenus)
{
    MenuRef big = Menu(140, "Big");
    // Stops one short, so the item that opens Deep becomes number 65535. That is the highest value
    // of a 16 bit MenuItemIndex: a loop that runs while such an index is at most the count would
    // wrap to 0 and never end.
    while (CountMenuItems(big) < 65534)
        AppendMenuItemTextWithCFString(big, CFSTR("Item"), 0, 0, nullptr);
    AppendSubmenu(big, Menu(150, "Deep", {"Deepest"}));
    AppendSubmenu(root, big);
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    TRGetHelpMenu(&help, &first);
    while (CountMenuItems(help) < 65535)
        AppendMenuItemTextWithCFString(help, CFSTR("Hidden help"), kMenuItemAttrHidden, 0, nullptr);
    // Shared by the steps, which have to run in this order, since the first one makes the capture
    // the others use.
    std::unique_ptr<TRFileMakerMenu> captured;
    int32_t path[4];
    const mac::testing::TimedStep steps[] = {
        {"capturing the bar", [&] {
             captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
             ASSERT_TRUE(captured);
             EXPECT_EQ((std::vector<MenuID>{128, 129, 130, 131, 140, 150}), SubmenuIDs(*captured));
         }},
        {"the path to the last item's submenu", [&] {
             ASSERT_TRUE(captured->FindSubmenuPath(150, path));
             EXPECT_EQ((std::vector<int32_t>{4, 65535, 0, 0}), std::vector<int32_t>(path, path + 4));
         }},
        {"a path the bar lacks", [&] { EXPECT_FALSE(captured->FindSubmenuPath(999, path)); }},
        {"attaching the full menu by its id", [&] {
             MenuRef custom = Menu(0, "Custom", {"My Big"});
             SetMenuItemHierarchicalID(custom, 1, 140);
             captured->AttachSubmenu(custom, 1);
             EXPECT_EQ(big, TRItemSubmenu(custom, 1));
         }},
        {"restoring the host's bar", [&] {
             captured->RestoreHostBar();
             MenuItemAttributes attributes = 0;
             GetMenuItemAttributes(help, 65535, &attributes);
             EXPECT_EQ(0u, attributes & kMenuItemAttrHidden) << "the Help menu's last item shows again";
         }},
    };
    // The time limit is there for a walk that never ends.
    mac::testing::RunTimedSteps(steps, std::chrono::seconds(30));
}

TEST_F(HostBar, MapPathOntoTheLiveBar)
{
    auto captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
    ASSERT_TRUE(captured);
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    TRGetHelpMenu(&help, &first);
    Append(help, "Hidden host help");
    ChangeMenuItemAttributes(help, CountMenuItems(help), kMenuItemAttrHidden, 0);
    Append(help, "Custom help");
    MenuRef saved = captured->GetAppItems();
    // A row can be ok with index 0, meaning that the menu was found but has nothing to select.
    // When ok is false, the menu has to be null and the index 0.
    struct Row {
        std::vector<int32_t> path;
        MenuRef menu;
        MenuItemIndex index;
        bool ok;
    } rows[] = {
        {{2, 1, 0, 0}, file, 1, true},
        {{2, 3, 1, 0}, import, 1, true},
        {{1, 3, 0, 0}, saved, 3, true},       // the application menu as the host had it
        {{1, -1, 0, 0}, saved, 3, true},      // Quit: the menu's last item
        {{3, 0, 0, 0}, root, 3, true},
        {{4, 1, 0, 0}, help, first, true},    // one past the bar: the Help menu, its own items first
        {{4, 2, 0, 0}, help, 3, true},        // the first item after the hidden block ends the range
        {{4, 3, 0, 0}, help, 0, true},
        {{2, 4, 0, 0}, file, 0, true},        // one past a menu: nothing to select
        {{2, 6, 0, 0}, nullptr, 0, false},
        {{9, 0, 0, 0}, nullptr, 0, false},
        {{0, 0, 0, 0}, nullptr, 0, false},
    };
    for (const Row& r : rows) {
        // Neither value is expected by a row, so a MapPath that leaves its outputs unset fails the
        // comparison.
        MenuRef menu = reinterpret_cast<MenuRef>(1);
        MenuItemIndex index = 77;
        bool ok = TRFileMakerMenu::MapPath(root, help, first, saved, r.path.data(), captured->GetSubmenus(), &menu,
                                           &index);
        std::string what = testing::PrintToString(r.path);
        EXPECT_EQ(r.ok, ok) << what;
        EXPECT_EQ(r.menu, menu) << what;
        EXPECT_EQ(r.index, index) << what;
    }
}

}  // namespace
