/*
 * Exercises the menu bar of a simulated host through the Menu Manager and through menu events, and
 * reads the outcome back from the host's log. SelectHostItem sends an event with a menu title and
 * an item index; the host answers with a "menu" line, while installing or rebuilding the bar
 * writes a "menubar" line. The tests share one host and the process's root menu, so log lines pile
 * up and a test that installs its own root must have the host rebuild its bar before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/SimulatedHost.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/Menus.h"
#include "mac/Processes.h"
#include "mac/testing/Menus.h"
#include "MenuEvents.h"

namespace {

using hosttest::ItemTitle;
using hosttest::SelectHostItem;
const std::string kAppleLogo = "\xEF\xA3\xBF";

// The host is made once for the suite, so its state carries over from test to test. For that
// reason the tests look at the log's last line rather than its length, except the first one.
class MenuBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new host::SimulatedHost(*host::FindProfile(56, 2), PROFILE_ROOT); }
    static void TearDownTestSuite() { delete sim_; }
    static host::SimulatedHost* sim_;
};
host::SimulatedHost* MenuBarTest::sim_ = nullptr;

TEST_F(MenuBarTest, TheHostInstallsTheDefaultBarOfItsVersion)
{
    auto lines = sim_->Host().Log().Topic("menubar");
    // Exactly one line holds only until something rebuilds the bar, which logs another under this
    // topic. Keep this test ahead of those that call RebuildHostBar.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("installed ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("(bar 30)"), std::string::npos) << lines[0];  // 56, Pro
    MenuRef root = AcquireRootMenu();
    ASSERT_NE(root, nullptr);
    // AcquireRootMenu adds a reference, so each acquire in these tests is paired with a release.
    ReleaseMenu(root);
}

// What the plug-in relies on in a Carbon application's bar: the application menu first, titled
// with the Apple logo, ending in the system's items with their commands and shortcuts.
TEST_F(MenuBarTest, TheApplicationMenuComesFirstWithTheSystemsItems)
{
    MenuRef root = AcquireRootMenu();
    MenuRef app = nullptr;
    ASSERT_EQ(GetMenuItemHierarchicalMenu(root, 1, &app), noErr);
    EXPECT_EQ(ItemTitle(root, 1), kAppleLogo);
    // The submenu was fetched without a reference of its own. It stays usable after this release
    // because the host's bar still holds it.
    ReleaseMenu(root);
    EXPECT_EQ(ItemTitle(app, 5), "Services");
    // Hide and Hide Others share the key H and differ only in the Option modifier. A modifier
    // value of 0 means Command alone.
    struct Case {
        MenuCommand command;
        const char* text;
        CharParameter key;
        UInt8 modifiers;
    } cases[] = {
        {kHICommandPreferences, "Preferences...", ',', 0},
        {kHICommandHide, "Hide FileMaker Pro", 'H', 0},
        {kHICommandHideOthers, "Hide Others", 'H', kMenuOptionModifier},
        {kHICommandQuit, "Quit FileMaker Pro", 'Q', 0},
    };
    for (const Case& c : cases) {
        MenuRef menu = nullptr;
        MenuItemIndex index = 0;
        // A null menu starts the search at the root menu, and 1 asks for the first match. The menu
        // found must be the application menu itself, not one elsewhere that carries the same
        // command.
        ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, c.command, 1, &menu, &index), noErr) << c.text;
        EXPECT_EQ(menu, app) << c.text;
        EXPECT_EQ(ItemTitle(menu, index), c.text);
        CharParameter key = 0;
        // Starts at a value no row expects, so a getter that leaves it unwritten cannot pass for
        // the 0 of most rows.
        UInt8 modifiers = 0xFF;
        GetItemCmd(menu, index, &key);
        GetMenuItemModifiers(menu, index, &modifiers);
        EXPECT_EQ(key, c.key) << c.text;
        EXPECT_EQ(modifiers, c.modifiers) << c.text;
    }
}

TEST_F(MenuBarTest, MenuEventsRunTheNamedItem)
{
    MenuRef root = AcquireRootMenu();
    ASSERT_NE(root, nullptr);
    std::string file = ItemTitle(root, 2);  // the File menu's title as the default bar writes it
    MenuRef fileMenu = nullptr;
    ASSERT_EQ(GetMenuItemHierarchicalMenu(root, 2, &fileMenu), noErr);
    std::string first = ItemTitle(fileMenu, 1);
    ReleaseMenu(root);
    ASSERT_EQ(SelectHostItem({file}, 1), noErr);
    auto ran = sim_->Host().Log().Topic("menu");
    ASSERT_FALSE(ran.empty());
    // rfind from position 0 tests for a prefix, leaving the rest of the line, such as a command in
    // parentheses, open.
    EXPECT_EQ(ran.back().rfind("ran " + file + " > " + first, 0), 0u) << ran.back();
    // An unknown menu and an index beyond the end are both logged with nothing after the arrow, as
    // there is no item title to give.
    SelectHostItem({"No Such Menu"}, 1);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "no such item No Such Menu > ");
    SelectHostItem({file}, 999);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "no such item " + file + " > ");
}

TEST_F(MenuBarTest, MenuEventsNameTheApplicationMenuByItsTitleAndLogSystemCommands)
{
    MenuRef root = AcquireRootMenu();
    MenuRef app = nullptr;
    GetMenuItemHierarchicalMenu(root, 1, &app);
    // Quit is the last item, so the count is also its index.
    MenuItemIndex quit = CountMenuItems(app);
    ReleaseMenu(root);
    ASSERT_EQ(SelectHostItem({kAppleLogo}, quit), noErr);
    // The system's command is logged as a quoted four-character code, the host's own About command
    // below by its name.
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "ran " + kAppleLogo + " > Quit FileMaker Pro ('quit')");
    ASSERT_EQ(SelectHostItem({kAppleLogo}, 1), noErr);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "ran " + kAppleLogo + " > About FileMaker Pro... (FM_ABOUT)");
}

// The events select the host's own items even while a plug-in's bar is the root, and follow the
// host when it builds its bar anew.
TEST_F(MenuBarTest, MenuEventsAlwaysWorkOnTheHostsOwnBar)
{
    MenuRef root = AcquireRootMenu();
    // Finds the menu by place, the last but one: in a bar of 8 items it would be item 7. The title
    // must be read now, before the empty custom menu replaces the root.
    std::string window = ItemTitle(root, CountMenuItems(root) - 1);
    ReleaseMenu(root);
    MenuRef custom = nullptr;
    CreateNewMenu(0, 0, &custom);
    SetRootMenu(custom);
    // The root has no items at this point, so the event can succeed only by way of the host's own
    // bar.
    ASSERT_EQ(SelectHostItem({window}, 1), noErr);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "ran " + window + " > New Window (FM_NEW_WINDOW)");

    ASSERT_TRUE(sim_->RebuildHostBar());
    EXPECT_EQ(sim_->Host().Log().Topic("menubar").back().rfind("the host rebuilt its bar of ", 0), 0u);
    MenuRef rebuilt = AcquireRootMenu();
    // The test still holds its reference to custom here, so the rebuilt bar cannot have been given
    // the same address by reuse.
    EXPECT_NE(rebuilt, custom);
    ReleaseMenu(rebuilt);
    ASSERT_EQ(SelectHostItem({window}, 1), noErr);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "ran " + window + " > New Window (FM_NEW_WINDOW)");
    ReleaseMenu(custom);
}

// A host that puts one of its menus into the bar shown puts it where its own bar has it.
TEST_F(MenuBarTest, TheHostInsertsItsMenuAtItsOwnPlace)
{
    MenuRef root = AcquireRootMenu();
    std::string file = ItemTitle(root, 2);
    MenuRef fileMenu = nullptr;
    GetMenuItemHierarchicalMenu(root, 2, &fileMenu);
    ReleaseMenu(root);
    // The custom bar holds one item, and File is second in the host's bar, so insertion at the
    // host's place makes it item 2, right after "Mine".
    MenuRef custom = nullptr;
    CreateNewMenu(0, 0, &custom);
    AppendMenuItemTextWithCFString(custom, CFSTR("Mine"), 0, 0, nullptr);
    SetRootMenu(custom);
    EXPECT_FALSE(sim_->InsertHostMenu("No Such Menu"));
    ASSERT_TRUE(sim_->InsertHostMenu(file));
    EXPECT_EQ(ItemTitle(custom, 2), file);
    MenuRef inserted = nullptr;
    GetMenuItemHierarchicalMenu(custom, 2, &inserted);
    // The very same menu object is inserted, not a copy, so a change to it shows in both bars.
    EXPECT_EQ(inserted, fileMenu);
    // Puts a host bar back as the root before custom is released, for the tests that follow on the
    // shared host.
    ASSERT_TRUE(sim_->RebuildHostBar());
    ReleaseMenu(custom);
}

}  // namespace
