// The Carbon menus behind the application's AppKit menus, and what answers when AppKit's private
// lookup is missing.
#include "ShimFixture.h"

namespace {

using namespace appkit;
namespace kit = appkit::testing;

using CarbonMenuTest = ShimFixture;

// Takes an index counted from 0 and returns a borrowed pointer, valid for as long as the menu
// keeps the submenu. An item without a submenu gives null.
NSMenu* Sub(const std::shared_ptr<NSMenu>& menu, long index) { return menu->itemAtIndex(index)->submenu().get(); }

TEST_F(CarbonMenuTest, MenusFoundFromTheMainMenu)
{
    auto main = MainMenu();
    NSMenu* services = Sub(applMenu, 4);
    // Path numbers count from 1 and end at 0, so {1, 5, 0} means the first item's submenu, then
    // the fifth item's, which is the one fetched above with index 4. A lone 0 stops at the main
    // menu itself.
    struct Row {
        std::vector<UInt16> path;
        NSMenu* menu;
    } rows[] = {
        {{0}, main.get()},
        {{1, 0}, applMenu.get()},
        {{2, 0}, Sub(main, 1)},
        {{1, 5, 0}, services},
        {{3, 0}, nullptr},         // past the main menu's items
        {{1, 99, 0}, nullptr},     // past the application menu's items
        {{1, 1, 0}, nullptr},      // About has no submenu
        {{1, 5, 1, 0}, nullptr},   // nor has the empty Services menu an item
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.path));
        // Without AppKit's lookup even a valid path gives null, so both kinds of run share these
        // rows.
        MenuRef expected = LookupPresent() && row.menu ? kit::CarbonMenu(*row.menu) : nullptr;
        EXPECT_EQ(expected, GetCarbonSubmenu(row.path.data()));
    }
    EXPECT_EQ(nullptr, GetCarbonSubmenu(nullptr));

    if (LookupPresent()) {
        EXPECT_EQ(kit::CarbonMenu(*applMenu), GetCarbonAppleMenu());
        EXPECT_EQ(kit::CarbonMenu(*Sub(main, 1)), GetCarbonHelpMenu());
        EXPECT_EQ(kit::CarbonMenu(*main), GetCarbonRootMenu());
    } else {
        EXPECT_EQ(nullptr, GetCarbonAppleMenu());
        EXPECT_EQ(nullptr, GetCarbonHelpMenu());
        EXPECT_EQ(nullptr, GetCarbonRootMenu());
    }
}

TEST_F(CarbonMenuTest, NoMainMenuNoCarbonMenus)
{
    // Removes the main menu that SetUp installed. These checks need no lookup, because null is
    // expected with or without it.
    kit::ResetAppKit();
    const UInt16 path[] = {1, 0};
    EXPECT_EQ(nullptr, GetCarbonAppleMenu());
    EXPECT_EQ(nullptr, GetCarbonHelpMenu());
    EXPECT_EQ(nullptr, GetCarbonRootMenu());
    EXPECT_EQ(nullptr, GetCarbonSubmenu(path));
    SetMainMenu(NSMenu::Make(""));
    EXPECT_EQ(nullptr, GetCarbonAppleMenu()) << "an empty main menu has no application menu";
    EXPECT_EQ(nullptr, GetCarbonHelpMenu());
}

TEST_F(CarbonMenuTest, TheCarbonApplicationMenuShowsTheCopiedItems)
{
    if (!LookupPresent())
        GTEST_SKIP() << "needs AppKit's lookup";
    MenuRef custom = CarbonMenu({"Report"});
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    // Copies the one custom item to the front of the host's eleven. The Carbon menu therefore
    // counts 12, with the new text at Carbon item 1, since those numbers start at 1.
    ASSERT_TRUE(CopyMenuItemsToAppleMenu(custom, 1, 1, 0));
    MenuRef carbon = GetCarbonAppleMenu();
    ASSERT_EQ(12, CountMenuItems(carbon));
    CFStringRef text = nullptr;
    ASSERT_EQ(noErr, CopyMenuItemTextAsCFString(carbon, 1, &text));
    char buffer[64] = {};
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    EXPECT_STREQ("Report", buffer);
}

}  // namespace
