// Items: positions, copies with everything they carry, commands, enabling, shortcuts, properties.
#include "MenuFixture.h"

#include <cstring>

namespace {

using ItemTest = MenuFixture;

// Joins the item texts with commas in index order, so one string comparison checks count, order
// and content together. Item indices start at 1, and a menu without items gives an empty string.
std::string Texts(ItemTest& t, MenuRef menu)
{
    std::string all;
    for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i)
        all += (i > 1 ? "," : "") + t.ItemText(menu, i);
    return all;
}

TEST_F(ItemTest, InsertPositions)
{
    // The new item goes in behind item `after`: 0 puts it first, 1 puts it between a and b. An
    // index past the end, such as 200 in a menu of three, appends instead of failing.
    struct Row {
        MenuItemIndex after;
        const char* expected;
    } rows[] = {
        {0, "new,a,b,c"},
        {1, "a,new,b,c"},
        {3, "a,b,c,new"},
        {200, "a,b,c,new"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        MenuRef menu = NewMenu(1, "M", {"a", "b", "c"});
        ASSERT_EQ(noErr, InsertMenuItemTextWithCFString(menu, S("new"), row.after, 0, 'cmd '));
        EXPECT_EQ(row.expected, Texts(*this, menu));
    }
}

TEST_F(ItemTest, AppendAnswersTheNewIndex)
{
    MenuRef menu = NewMenu(1, "M", {"a"});
    // Starts at a value the call could not answer here, so the check below shows that the index
    // was really written.
    MenuItemIndex index = 0xCCCC;
    ASSERT_EQ(noErr, AppendMenuItemTextWithCFString(menu, S("b"), kMenuItemAttrCustomDraw, 'CMCm', &index));
    EXPECT_EQ(2, index);
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, 2, &command);
    EXPECT_EQ('CMCm', command);
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, 2, &attributes);
    EXPECT_EQ(kMenuItemAttrCustomDraw, attributes);
}

TEST_F(ItemTest, DeleteItems)
{
    // A range must lie wholly inside the menu or nothing is deleted: 3+3 asks for items 3 to 5 of
    // four, so even items 3 and 4 stay. A count of 0 at a valid item succeeds without any change,
    // and 1+4 empties the menu.
    struct Row {
        MenuItemIndex first;
        ItemCount count;
        OSStatus status;
        const char* left;
    } rows[] = {
        {1, 1, noErr, "b,c,d"},
        {2, 2, noErr, "a,d"},
        {1, 4, noErr, ""},
        {4, 0, noErr, "a,b,c,d"},
        {0, 1, menuItemNotFoundErr, "a,b,c,d"},
        {5, 1, menuItemNotFoundErr, "a,b,c,d"},
        {3, 3, menuItemNotFoundErr, "a,b,c,d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << "+" << row.count);
        MenuRef menu = NewMenu(1, "M", {"a", "b", "c", "d"});
        EXPECT_EQ(row.status, DeleteMenuItems(menu, row.first, row.count));
        EXPECT_EQ(row.left, Texts(*this, menu));
    }
}

TEST_F(ItemTest, CopyCarriesEveryAttributePropertyAndTheSharedSubmenu)
{
    MenuRef source = NewMenu(1, "Source", {"first", "second"});
    MenuRef sub = NewMenu(7, "Sub", {"inner"});
    SetMenuItemCommandID(source, 2, 'CMCm');
    // The third argument holds the bits to set and the last one the bits to clear; passing 0 there
    // leaves the other attributes as they are.
    ChangeMenuItemAttributes(source, 2, kMenuItemAttrCustomDraw | kMenuItemAttrHidden, 0);
    DisableMenuItem(source, 2);
    SetItemMark(source, 2, checkMark);
    SetMenuItemModifiers(source, 2, kMenuOptionModifier | kMenuNoCommandModifier);
    SetItemCmd(source, 2, 'S');
    SetMenuItemKeyGlyph(source, 2, kMenuF1Glyph + 4);
    SetMenuItemHierarchicalMenu(source, 2, sub);
    // The value contains zero bytes, so it is compared below by length and memory rather than as a
    // C string.
    const UInt8 blob[] = {'Z', 'e', 'l', 'o', 1, 0, 0, 0};
    SetMenuItemProperty(source, 2, 'MMgr', 'MMDt', sizeof blob, blob);
    // A property may be empty: with a size of 0 there is no data to point to, and null is
    // accepted.
    SetMenuItemProperty(source, 2, 'othr', 'tag ', 0, nullptr);

    MenuRef dest = NewMenu(2, "Dest", {"x", "y"});
    // Takes one item from source item 2 and puts it behind destination item 1. The copy therefore
    // also has index 2, which lets the two dumps be compared with their item numbers included.
    ASSERT_EQ(noErr, CopyMenuItems(source, 2, 1, dest, 1));
    EXPECT_EQ("x,second,y", Texts(*this, dest));

    std::string expected = mac::testing::DumpMenu(source);
    // Item 2 is the last one in the source, so its part of the dump runs to the end, nested
    // submenu included. In the destination item 3 follows and has to be cut off. The submenu has a
    // single item, numbered 1, so neither search text can match inside the nested part.
    expected = expected.substr(expected.find("    2 "));
    std::string copied = mac::testing::DumpMenu(dest);
    copied = copied.substr(copied.find("    2 "));
    copied = copied.substr(0, copied.find("    3 "));
    EXPECT_EQ(expected, copied);

    UInt8 out[16];
    std::memset(out, 0xCC, sizeof out);
    ByteCount size = 0;
    ASSERT_EQ(noErr, GetMenuItemProperty(dest, 2, 'MMgr', 'MMDt', sizeof out, &size, out));
    EXPECT_EQ(sizeof blob, size);
    EXPECT_EQ(0, std::memcmp(blob, out, sizeof blob));
    MenuRef copiedSub = nullptr;
    GetMenuItemHierarchicalMenu(dest, 2, &copiedSub);
    EXPECT_EQ(sub, copiedSub);
    EXPECT_EQ(3u, GetMenuRetainCount(sub));  // ours and the two items'
}

TEST_F(ItemTest, CopyChangesToTheCopyLeaveTheSourceAlone)
{
    MenuRef source = NewMenu(1, "S", {"a"});
    SetMenuItemProperty(source, 1, 'MMgr', 'MMDt', 1, "x");
    MenuRef dest = NewMenu(2, "D");
    CopyMenuItems(source, 1, 1, dest, 0);
    // Text and property both get a new value of the kind the source has, so any storage still
    // shared by the two items would show up when the source is read again.
    SetMenuItemTextWithCFString(dest, 1, S("changed"));
    SetMenuItemProperty(dest, 1, 'MMgr', 'MMDt', 1, "y");
    EXPECT_EQ("a", ItemText(source, 1));
    char value = 0;
    // The size output is optional; null is passed because the one-byte value is all that matters
    // here.
    GetMenuItemProperty(source, 1, 'MMgr', 'MMDt', 1, nullptr, &value);
    EXPECT_EQ('x', value);
}

TEST_F(ItemTest, CopyWithinOneMenuAndInvalidRanges)
{
    MenuRef menu = NewMenu(1, "M", {"a", "b"});
    // Source and destination are the same menu, which grows while it is the source of the copy.
    // Items 1 and 2 go in behind item 2 and become items 3 and 4.
    ASSERT_EQ(noErr, CopyMenuItems(menu, 1, 2, menu, 2));
    EXPECT_EQ("a,b,a,b", Texts(*this, menu));
    MenuRef dest = NewMenu(2, "D");
    EXPECT_EQ(menuItemNotFoundErr, CopyMenuItems(menu, 0, 1, dest, 0));
    // The menu holds four items by now, so 4+2 reaches one past the end. The whole range is
    // refused, and item 4 is not copied on its own; the final count of 0 confirms it.
    EXPECT_EQ(menuItemNotFoundErr, CopyMenuItems(menu, 4, 2, dest, 0));
    EXPECT_EQ(paramErr, CopyMenuItems(menu, 1, 1, nullptr, 0));
    EXPECT_EQ(0u, CountMenuItems(dest));
}

TEST_F(ItemTest, HierarchicalIdComesFromTheSubmenuAndABareIdIsNotResolved)
{
    MenuRef menu = NewMenu(1, "M", {"with submenu", "with id"});
    MenuRef sub = NewMenu(42, "Sub");
    SetMenuItemHierarchicalMenu(menu, 1, sub);
    SetMenuItemHierarchicalID(menu, 2, 42);
    // No ID was ever set on item 1, so the 42 it answers can only come from its submenu.
    MenuID id = -1;
    GetMenuItemHierarchicalID(menu, 1, &id);
    EXPECT_EQ(42, id);
    // Starts as a non-null filler, so a null afterwards means the call wrote it. A menu with ID 42
    // does exist, yet item 2 carries just the number and has no submenu to answer.
    MenuRef found = reinterpret_cast<MenuRef>(0xCCCC);
    GetMenuItemHierarchicalMenu(menu, 2, &found);
    EXPECT_EQ(nullptr, found);
    GetMenuItemHierarchicalID(menu, 2, &id);
    EXPECT_EQ(42, id);

    SetMenuItemHierarchicalID(menu, 1, 9);  // drops the submenu reference
    GetMenuItemHierarchicalMenu(menu, 1, &found);
    EXPECT_EQ(nullptr, found);
    // Only the fixture's own reference is left, since the item gave up its reference when the bare
    // ID replaced the submenu.
    EXPECT_EQ(1u, GetMenuRetainCount(sub));
    // A menu cannot become the submenu of one of its own items.
    EXPECT_EQ(paramErr, SetMenuItemHierarchicalMenu(menu, 1, menu));
}

TEST_F(ItemTest, CommandSearchIsDepthFirstInItemOrderWithInstances)
{
    MenuRef bar = NewMenu(0, "bar", {"File", "Edit"});
    MenuRef file = NewMenu(1, "File", {"Open", "Recent", "Quit"});
    MenuRef recent = NewMenu(2, "Recent", {"one"});
    MenuRef edit = NewMenu(3, "Edit", {"Undo"});
    SetMenuItemHierarchicalMenu(bar, 1, file);
    SetMenuItemHierarchicalMenu(bar, 2, edit);
    SetMenuItemHierarchicalMenu(file, 2, recent);
    SetMenuItemCommandID(recent, 1, 'same');
    SetMenuItemCommandID(file, 3, 'same');
    SetMenuItemCommandID(edit, 1, 'same');

    // Instances count from 1. The search enters File from the bar's first item and goes down into
    // Recent at item 2 before it reaches Quit at item 3, so Recent comes first, Quit second and
    // Undo in Edit third. Instances 0 and 4 are not found, and both outputs keep the values they
    // had before the call.
    struct Row {
        UInt32 instance;
        OSStatus status;
        MenuRef menu;
        MenuItemIndex index;
    } rows[] = {
        {1, noErr, recent, 1},
        {2, noErr, file, 3},
        {3, noErr, edit, 1},
        {4, menuItemNotFoundErr, nullptr, 0xCCCC},
        {0, menuItemNotFoundErr, nullptr, 0xCCCC},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.instance);
        MenuRef found = nullptr;
        MenuItemIndex index = 0xCCCC;
        EXPECT_EQ(row.status, GetIndMenuItemWithCommandID(bar, 'same', row.instance, &found, &index));
        EXPECT_EQ(row.menu, found);
        EXPECT_EQ(row.index, index);
    }
}

// A search through a wide tree reaches many menus and counts a submenu shared by all of them once.
TEST_F(ItemTest, CommandSearchCountsASharedSubmenuOnceInAWideTree)
{
    // The fixture owns every menu made here, so the tree of the first width is still alive while
    // the second is built. Each search starts at its own top menu and is not affected by the other
    // tree.
    for (int width : {10, 200}) {
        SCOPED_TRACE(width);
        MenuRef shared = NewMenu(2, "shared", {"deep"});
        SetMenuItemCommandID(shared, 1, 'deep');
        MenuRef top = NewMenu(1, "top");
        for (int i = 0; i < width; ++i) {
            MenuRef branch = NewMenu(MenuID(100 + i), "branch", {"via", "own"});
            SetMenuItemHierarchicalMenu(branch, 1, shared);
            SetMenuItemCommandID(branch, 2, 'own ');
            AppendMenuItemTextWithCFString(top, S("branch"), 0, 0, nullptr);
            // The item just appended is the last one, so the item count is its index.
            SetMenuItemHierarchicalMenu(top, CountMenuItems(top), branch);
        }
        MenuRef found = nullptr;
        MenuItemIndex index = 0;
        EXPECT_EQ(noErr, GetIndMenuItemWithCommandID(top, 'deep', 1, &found, &index));
        EXPECT_EQ(shared, found);
        // Every branch leads to the shared menu, yet there is no second instance: its item counts
        // once, however many paths reach it.
        EXPECT_EQ(menuItemNotFoundErr, GetIndMenuItemWithCommandID(top, 'deep', 2, &found, &index));
        EXPECT_EQ(noErr, GetIndMenuItemWithCommandID(top, 'own ', UInt32(width), &found, &index));
        // Each branch adds one 'own ' command in item order, so instance number `width` lies in
        // the last branch: menu 109 for a width of 10, menu 299 for 200. One instance further
        // there is nothing left.
        EXPECT_EQ(MenuID(100 + width - 1), GetMenuID(found));
        EXPECT_EQ(menuItemNotFoundErr, GetIndMenuItemWithCommandID(top, 'own ', UInt32(width) + 1, &found, &index));
    }
}

TEST_F(ItemTest, NullMenuSearchesTheRootMenu)
{
    MenuRef bar = NewMenu(0, "bar", {"Quit"});
    SetMenuItemCommandID(bar, 1, 'quit');
    SetRootMenu(bar);
    MenuRef found = nullptr;
    MenuItemIndex index = 0;
    EXPECT_EQ(noErr, GetIndMenuItemWithCommandID(nullptr, 'quit', 1, &found, &index));
    EXPECT_EQ(bar, found);
    // A null menu means the root menu for the command calls too. The change is read back once
    // through the item and once through the command, so both views have to agree.
    DisableMenuCommand(nullptr, 'quit');
    EXPECT_FALSE(IsMenuItemEnabled(bar, 1));
    EnableMenuCommand(nullptr, 'quit');
    EXPECT_TRUE(IsMenuCommandEnabled(nullptr, 'quit'));
}

TEST_F(ItemTest, EnablingOfItemsAndOfTheMenu)
{
    MenuRef menu = NewMenu(1, "M", {"a", "b"});
    DisableMenuItem(menu, 2);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
    // The disabled state is also an attribute bit, so DisableMenuItem must show up when the
    // attributes are read.
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, 2, &attributes);
    EXPECT_EQ(kMenuItemAttrDisabled, attributes);

    DisableAllMenuItems(menu);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    // Index 0 stands for the menu as a whole. Disabling all items leaves the menu's own state
    // alone.
    EXPECT_TRUE(IsMenuItemEnabled(menu, 0));
    EnableAllMenuItems(menu);
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 2));

    // The reverse also holds: a disabled menu does not change what its items answer about
    // themselves. An index past the end, here 3, answers not enabled.
    DisableMenuItem(menu, 0);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 0));
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
}

TEST_F(ItemTest, InvalidatedEnablingIsCounted)
{
    MenuRef menu = NewMenu(1, "M");
    // Two calls for the same menu count as two; they are not merged into one pending request.
    InvalidateMenuEnabling(menu);
    InvalidateMenuEnabling(menu);
    EXPECT_EQ(2, mac::testing::InvalidateMenuEnablingCount(menu));
}

TEST_F(ItemTest, MarkShortcutAndGlyphReadBack)
{
    MenuRef menu = NewMenu(1, "M", {"a"});
    // Checking an item is the same as setting its mark to checkMark, and unchecking it further
    // down sets noMark.
    CheckMenuItem(menu, 1, true);
    SetItemCmd(menu, 1, 'Q');
    SetMenuItemModifiers(menu, 1, kMenuOptionModifier);
    SetMenuItemKeyGlyph(menu, 1, kMenuLeftArrowGlyph);
    CharParameter mark = -1, key = -1;
    UInt8 modifiers = 0xCC;
    SInt16 glyph = -1;
    GetItemMark(menu, 1, &mark);
    GetItemCmd(menu, 1, &key);
    GetMenuItemModifiers(menu, 1, &modifiers);
    GetMenuItemKeyGlyph(menu, 1, &glyph);
    EXPECT_EQ(checkMark, mark);
    EXPECT_EQ('Q', key);
    EXPECT_EQ(kMenuOptionModifier, modifiers);
    EXPECT_EQ(kMenuLeftArrowGlyph, glyph);
    CheckMenuItem(menu, 1, false);
    GetItemMark(menu, 1, &mark);
    EXPECT_EQ(noMark, mark);
}

TEST_F(ItemTest, PropertiesOfItemsAndOfTheMenu)
{
    MenuRef menu = NewMenu(1, "M", {"a"});
    const UInt32 menuId = 130;
    // For properties, item 0 is the menu itself. Its values are kept apart from those of the
    // items, so the same creator and tag are still not found on item 1 below.
    ASSERT_EQ(noErr, SetMenuItemProperty(menu, 0, 'MMgr', 'MMDt', sizeof menuId, &menuId));
    ByteCount size = 0xCCCC;
    ASSERT_EQ(noErr, GetMenuItemPropertySize(menu, 0, 'MMgr', 'MMDt', &size));
    EXPECT_EQ(4u, size);
    UInt32 out = 0xCCCCCCCC;
    ASSERT_EQ(noErr, GetMenuItemProperty(menu, 0, 'MMgr', 'MMDt', sizeof out, nullptr, &out));
    EXPECT_EQ(130u, out);
    EXPECT_EQ(menuPropertyNotFoundErr, GetMenuItemPropertySize(menu, 1, 'MMgr', 'MMDt', &size));

    SetMenuItemProperty(menu, 1, 'MMgr', 'MMDt', 6, "abcdef");
    char small[4];
    std::memset(small, 'x', sizeof small);
    // The value has 6 bytes and the buffer 4. The call fails instead of cutting the value short,
    // and the buffer keeps its filler.
    EXPECT_EQ(paramErr, GetMenuItemProperty(menu, 1, 'MMgr', 'MMDt', sizeof small, &size, small));
    EXPECT_EQ(0, std::memcmp(small, "xxxx", 4));
    EXPECT_EQ(noErr, RemoveMenuItemProperty(menu, 1, 'MMgr', 'MMDt'));
    EXPECT_EQ(menuPropertyNotFoundErr, RemoveMenuItemProperty(menu, 1, 'MMgr', 'MMDt'));
    EXPECT_EQ(menuPropertyNotFoundErr, GetMenuItemProperty(menu, 1, 'MMgr', 'MMDt', 8, &size, small));

    // A value beyond what an item can carry is refused before it is read.
    EXPECT_EQ(paramErr, SetMenuItemProperty(menu, 1, 'MMgr', 'huge', ByteCount(1) << 33, "x"));
    EXPECT_EQ(menuPropertyNotFoundErr, GetMenuItemPropertySize(menu, 1, 'MMgr', 'huge', &size));
}

// Several values of small and large sizes on one item: each set, replaced by a value of another
// size and removed keeps the others whole, in the item and in copies made at each step.
TEST_F(ItemTest, PropertiesOfManySizesStayWholeThroughReplacementAndCopies)
{
    MenuRef menu = NewMenu(1, "M", {"a"});
    MenuRef copies = NewMenu(2, "C");
    // The expected state of the item: the index is the property tag, and an empty string means
    // that the property is not set.
    std::vector<std::string> values(6);
    // Reads all six tags every time, not just the one a step changed, so damage to a neighbouring
    // value is noticed. A failing ASSERT in here leaves only this lambda, and the test goes on.
    auto check = [&](MenuRef m, MenuItemIndex item) {
        for (size_t tag = 0; tag < values.size(); ++tag) {
            SCOPED_TRACE(tag);
            // Larger than the longest value in the steps, 250 bytes, so a read never fails for
            // lack of room.
            std::vector<char> out(300, '#');
            ByteCount size = 0xCCCC;
            OSStatus status = GetMenuItemProperty(m, item, 'test', PropertyTag(tag), out.size(), &size, out.data());
            if (values[tag].empty()) {
                EXPECT_EQ(menuPropertyNotFoundErr, status);
                continue;
            }
            ASSERT_EQ(noErr, status);
            EXPECT_EQ(values[tag], std::string(out.data(), size));
        }
    };
    // The steps let values grow, shrink and disappear between others that stay: tag 1 goes from 40
    // to 200 bytes and is then removed, while tag 3 shrinks from 60 to 2.
    struct Step {
        size_t tag;
        size_t size;  // 0: remove
    } steps[] = {{0, 3}, {1, 40}, {2, 1}, {1, 200}, {3, 60}, {0, 120}, {1, 0}, {4, 5}, {3, 2}, {0, 0}, {5, 250}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.tag) + " " + std::to_string(step.size));
        if (step.size) {
            // The fill letter depends on tag and size, so leftovers of a replaced value differ
            // from the new one. Tag 1 is filled with 'g' at 40 bytes, as 40 % 7 is 5, and with 'f'
            // at 200 bytes, as 200 % 7 is 4.
            values[step.tag] = std::string(step.size, char('a' + step.tag + step.size % 7));
            ASSERT_EQ(noErr, SetMenuItemProperty(menu, 1, 'test', PropertyTag(step.tag), step.size,
                                                 values[step.tag].data()));
        } else {
            values[step.tag].clear();
            ASSERT_EQ(noErr, RemoveMenuItemProperty(menu, 1, 'test', PropertyTag(step.tag)));
        }
        check(menu, 1);
        // Inserting behind index 0 makes the newest copy item 1, which is the one checked; the
        // copies of earlier steps move down and stay in the menu.
        ASSERT_EQ(noErr, CopyMenuItems(menu, 1, 1, copies, 0));
        ASSERT_EQ(noErr, CopyMenuItems(menu, 1, 1, menu, 1));  // within the menu
        check(copies, 1);
        check(menu, 2);
        // Removes the copy again, so each step starts with the one original item.
        DeleteMenuItem(menu, 2);
    }
}

TEST_F(ItemTest, ItemIndexOutsideTheMenuIsRefused)
{
    MenuRef menu = NewMenu(1, "M", {"a", "b"});
    // Index 0 is no item for these calls, 3 is the first index past the end, and 0xFFFF is the
    // largest a 16-bit index can hold.
    for (MenuItemIndex bad : {MenuItemIndex(0), MenuItemIndex(3), MenuItemIndex(0xFFFF)}) {
        SCOPED_TRACE(bad);
        // The outputs start with fillers, because a refused call must leave them untouched.
        CFStringRef text = reinterpret_cast<CFStringRef>(0xCCCC);
        MenuCommand command = 0xCCCC;
        EXPECT_EQ(menuItemNotFoundErr, CopyMenuItemTextAsCFString(menu, bad, &text));
        EXPECT_EQ(reinterpret_cast<CFStringRef>(0xCCCC), text);
        EXPECT_EQ(menuItemNotFoundErr, GetMenuItemCommandID(menu, bad, &command));
        EXPECT_EQ(0xCCCCu, command);
        EXPECT_EQ(menuItemNotFoundErr, SetMenuItemTextWithCFString(menu, bad, S("x")));
        EXPECT_EQ(menuItemNotFoundErr, SetMenuItemHierarchicalMenu(menu, bad, nullptr));
        // Properties accept index 0 for the menu itself, so 3 takes its place here.
        EXPECT_EQ(menuItemNotFoundErr, SetMenuItemProperty(menu, bad == 0 ? 3 : bad, 'a', 'b', 0, nullptr));
    }
}

} // namespace
