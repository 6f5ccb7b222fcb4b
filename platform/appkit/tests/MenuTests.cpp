// Menus and items: positions, copies, the delegate's updating, choosing, the host's application
// menu, and the Carbon menu behind an AppKit menu.
#include "AppKitFixture.h"

#include <mac/CFString.h>
#include <mac/DynamicLoader.h>
#include <mac/Menus.h>

#include <functional>

using namespace appkit;
namespace kit = appkit::testing;

namespace {

using MenuTest = AppKitFixture;

// Each row starts from a fresh menu of three items. Inserting at 3 appends and at 4 is refused,
// while removing at 3 is already out of range. The last column is the menu after the call,
// unchanged where the call fails.
TEST_F(MenuTest, InsertAndRemoveKeepToTheMenusBounds)
{
    struct Row {
        bool insert;
        long index;
        bool ok;
        const char* left;
    } rows[] = {
        {true, 0, true, "new,a,b,c"}, {true, 3, true, "a,b,c,new"}, {true, 4, false, "a,b,c"},
        {true, -1, false, "a,b,c"},   {false, 0, true, "b,c"},      {false, 2, true, "a,b"},
        {false, 3, false, "a,b,c"},   {false, -1, false, "a,b,c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << (row.insert ? "insert " : "remove ") << row.index);
        auto menu = MenuOf({"a", "b", "c"});
        bool ok = row.insert ? menu->insertItem(NSMenuItem::Make("new", "", ""), row.index)
                             : menu->removeItemAtIndex(row.index);
        EXPECT_EQ(row.ok, ok);
        EXPECT_EQ(row.left, Titles(*menu));
    }
}

TEST_F(MenuTest, AnItemSitsInOneMenuAtATime)
{
    auto first = MenuOf({"a"});
    auto second = MenuOf({});
    // A shared reference is needed, as the removal below drops the one the menu holds.
    auto item = first->sharedItemAtIndex(0);
    EXPECT_EQ(first.get(), item->menu());
    // The item's menu pointer decides this: the second menu refuses the item until removal from
    // the first has cleared the pointer.
    EXPECT_FALSE(second->addItem(item));
    ASSERT_TRUE(first->removeItemAtIndex(0));
    EXPECT_EQ(nullptr, item->menu());
    EXPECT_TRUE(second->addItem(item));
    EXPECT_EQ(0, second->indexOfItem(item.get()));
    EXPECT_EQ(-1, first->indexOfItem(item.get()));
    EXPECT_EQ(nullptr, first->itemAtIndex(0));
}

TEST_F(MenuTest, FreshItemsAndCopies)
{
    auto item = NSMenuItem::Make("Open", "open:", "o");
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isAlternate());
    EXPECT_EQ(NSCommandKeyMask, item->keyEquivalentModifierMask());
    EXPECT_EQ(nullptr, item->target());

    RecordingTarget target;
    auto sub = MenuOf({"inner"});
    auto data = std::make_shared<NSObject>();
    item->setTarget(&target);
    item->setEnabled(false);
    item->setAlternate(true);
    item->setKeyEquivalentModifierMask(NSAlternateKeyMask);
    item->setSubmenu(sub);
    item->setRepresentedObject(data);
    // The item goes into a menu before it is copied, so a null menu on the copy shows that the
    // pointer was cleared and not merely never set.
    auto menu = MenuOf({});
    menu->addItem(item);

    auto copy = item->copy();
    EXPECT_EQ(nullptr, copy->menu());
    EXPECT_EQ("Open", copy->title());
    EXPECT_EQ("open:", copy->action());
    EXPECT_EQ("o", copy->keyEquivalent());
    EXPECT_EQ(&target, copy->target());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->isAlternate());
    EXPECT_EQ(NSAlternateKeyMask, copy->keyEquivalentModifierMask());
    // The submenu and the represented object are shared with the original, so the same pointers
    // are expected here.
    EXPECT_EQ(sub, copy->submenu());
    EXPECT_EQ(data, copy->representedObject());
    // The title is the copy's own, so changing it must leave the original as it was.
    copy->setTitle("Changed");
    EXPECT_EQ("Open", item->title());

    auto separator = NSMenuItem::SeparatorItem();
    EXPECT_TRUE(separator->isSeparatorItem());
    EXPECT_FALSE(item->isSeparatorItem());
}

// Answers a fixed count and records which way NSMenu::update goes: calls for single items in
// updated, calls for the whole menu in needsUpdate. The default stopAt of -1 matches no index, so
// nothing stops early.
struct CountingDelegate : NSMenuDelegate {
    long count = -1;
    long stopAt = -1;  // the index whose update answers NO
    std::vector<long> updated;
    int needsUpdate = 0;
    long numberOfItemsInMenu(NSMenu&) override { return count; }
    bool updateItem(NSMenu&, NSMenuItem&, long index, bool) override
    {
        updated.push_back(index);
        return index != stopAt;
    }
    void menuNeedsUpdate(NSMenu&) override { ++needsUpdate; }
};

// Each row opens a menu of four items. With a count of 3 and a stop at 1, the delegate is asked
// about 0 and 1: the index that answers NO is still recorded, and 2 is not reached.
TEST_F(MenuTest, OpeningAsksTheDelegate)
{
    struct Row {
        long count, stopAt;
        std::vector<long> updated;
        int needsUpdate;
    } rows[] = {
        {-1, -1, {}, 1},           // no count: the whole menu at once
        {3, -1, {0, 1, 2}, 0},     // one item at a time
        {3, 1, {0, 1}, 0},         // NO stops the updating
        {9, -1, {0, 1, 2, 3}, 0},  // never beyond the items there are
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        // Declared before the menu, so it is destroyed after it and the menu's pointer stays good
        // for as long as the menu lives.
        CountingDelegate delegate;
        delegate.count = row.count;
        delegate.stopAt = row.stopAt;
        auto menu = MenuOf({"a", "b", "c", "d"});
        menu->setDelegate(&delegate);
        kit::OpenMenu(*menu);
        EXPECT_EQ(row.updated, delegate.updated);
        EXPECT_EQ(row.needsUpdate, delegate.needsUpdate);
    }
    auto plain = MenuOf({"a"});
    kit::OpenMenu(*plain);  // no delegate: nothing to ask
}

TEST_F(MenuTest, ChoosingSendsTheActionToTheTargetWithTheItem)
{
    RecordingTarget target;
    auto menu = MenuOf({});
    auto add = [&](const char* action, bool enabled) {
        auto item = NSMenuItem::Make("x", action, "");
        item->setTarget(&target);
        item->setEnabled(enabled);
        menu->addItem(item);
    };
    // Item 0 can be chosen, and the others each lack one thing: 1 is disabled, 2 has no action, 3
    // is a separator and 4 has no target. Indexes 5 and -1 in the loop below are outside the menu.
    add("run:", true);
    add("off:", false);
    add("", true);
    menu->addItem(NSMenuItem::SeparatorItem());
    menu->addItem(NSMenuItem::Make("untargeted", "run:", ""));

    EXPECT_TRUE(kit::ChooseItem(*menu, 0));
    ASSERT_EQ(std::vector<std::string>{"run:"}, target.received);
    EXPECT_EQ(menu->itemAtIndex(0), target.senders[0]);
    target.answer = false;
    EXPECT_FALSE(kit::ChooseItem(*menu, 0)) << "the action's answer";
    for (long index : {1L, 2L, 3L, 4L, 5L, -1L})
        EXPECT_FALSE(kit::ChooseItem(*menu, index)) << index;
    // Both choices of item 0 reached the target, the one answered with false included, and none of
    // the refused ones did.
    EXPECT_EQ(2u, target.received.size());
}

// Compares the whole menu as text, so a change to an item's order, action, key or mask shows up
// here. The mask appears for Hide Others alone, since the dump leaves out plain Command.
TEST_F(MenuTest, HostApplicationMenu)
{
    RecordingTarget target;
    NSMenuDelegate delegate;
    auto menu = kit::InstallHostApplicationMenu({"Invoicing", &target, &delegate});
    EXPECT_EQ(
        "menu \"Invoicing\"\n"
        "  0 \"About Invoicing\" action=cmdAbout:\n"
        "  1 -\n"
        "  2 \"Preferences...\" action=cmdPreferences: key=,\n"
        "  3 -\n"
        "  4 \"Services\"\n"
        "    menu \"Services\"\n"
        "  5 -\n"
        "  6 \"Hide Invoicing\" action=hide: key=h\n"
        "  7 \"Hide Others\" action=hideOtherApplications: key=h mask=0x180000\n"
        "  8 \"Show All\" action=unhideAllApplications:\n"
        "  9 -\n"
        "  10 \"Quit Invoicing\" action=cmdQuit: key=q\n",
        kit::DumpMenu(*menu));
    // With 11 items this comes to 9, the separator before Quit, so the constant has to follow when
    // items are added or removed.
    EXPECT_EQ(kit::kHostLastItems, menu->numberOfItems() - 2);
    EXPECT_EQ(&delegate, menu->delegate());
    auto main = MainMenu();
    ASSERT_TRUE(main);
    EXPECT_EQ(menu, main->itemAtIndex(0)->submenu());
    EXPECT_EQ("Help", main->itemAtIndex(main->numberOfItems() - 1)->submenu()->title());
    // Item 10 is Quit; choosing it shows that the items were given the spec's target.
    EXPECT_TRUE(kit::ChooseItem(*menu, 10));
    EXPECT_EQ(std::vector<std::string>{"cmdQuit:"}, target.received);
}

std::string CarbonText(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr)
        return "<none>";
    char buffer[256] = {};
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    CFRelease(text);
    return buffer;
}

// The items are all in place before the first look at the Carbon menu, so this covers the full
// rewrite in CarbonMirror::Of. Changes to a menu that already has its Carbon side are covered by
// the tests below.
TEST_F(MenuTest, TheCarbonMenuMirrorsTheItems)
{
    auto menu = MenuOf({"plain"});
    menu->addItem(NSMenuItem::SeparatorItem());
    auto shortcut = NSMenuItem::Make("Save", "save:", "s");
    shortcut->setKeyEquivalentModifierMask(NSCommandKeyMask | NSShiftKeyMask);
    menu->addItem(shortcut);
    auto option = NSMenuItem::Make("Opt", "opt:", "k");
    option->setKeyEquivalentModifierMask(NSAlternateKeyMask);
    option->setEnabled(false);
    menu->addItem(option);
    auto parent = NSMenuItem::Make("More", "", "");
    parent->setSubmenu(MenuOf({"inner"}));
    menu->addItem(parent);

    MenuRef carbon = kit::CarbonMenu(*menu);
    ASSERT_NE(nullptr, carbon);
    ASSERT_EQ(5, CountMenuItems(carbon));
    // Items without a key expect no modifiers, because the mirror writes modifiers only along with
    // a key. Keys come back in upper case, so "s" is expected as 'S'.
    struct Row {
        MenuItemIndex item;
        const char* text;
        MenuItemAttributes attributes;
        CharParameter key;
        UInt8 modifiers;
    } rows[] = {
        {1, "plain", 0, 0, 0},
        {2, "", kMenuItemAttrSeparator, 0, 0},
        {3, "Save", 0, 'S', kMenuShiftModifier},
        {4, "Opt", kMenuItemAttrDisabled, 'K', kMenuOptionModifier | kMenuNoCommandModifier},
        {5, "More", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(row.text, CarbonText(carbon, row.item));
        // This and the two variables below start from values that no row expects, so a call that
        // leaves them unset fails the comparison.
        MenuItemAttributes attributes = 0xFFFF;
        GetMenuItemAttributes(carbon, row.item, &attributes);
        EXPECT_EQ(row.attributes, attributes);
        CharParameter key = -1;
        GetItemCmd(carbon, row.item, &key);
        EXPECT_EQ(row.key, key);
        UInt8 modifiers = 0xFF;
        GetMenuItemModifiers(carbon, row.item, &modifiers);
        EXPECT_EQ(row.modifiers, modifiers);
    }
    MenuRef sub = nullptr;
    ASSERT_EQ(noErr, GetMenuItemHierarchicalMenu(carbon, 5, &sub));
    // Looking at the submenu directly has to give the Carbon menu already attached to item 5, not
    // a second one.
    EXPECT_EQ(kit::CarbonMenu(*parent->submenu()), sub);
}

MenuItemAttributes CarbonAttributes(MenuRef menu, MenuItemIndex item)
{
    // A call that fails leaves this value, which no comparison in these tests expects.
    MenuItemAttributes attributes = 0xFFFF;
    GetMenuItemAttributes(menu, item, &attributes);
    return attributes;
}

// Makes changes on both sides in turn. A Carbon edit is taken in by the next AppKit change, before
// the mirror touches the Carbon items, so the checks of hidden states and titles come after an
// AppKit call.
TEST_F(MenuTest, TheCarbonMenuAndTheAppKitMenuAreOneMenu)
{
    auto menu = MenuOf({"a", "b"});
    MenuRef carbon = kit::CarbonMenu(*menu);
    ChangeMenuItemAttributes(carbon, 1, kMenuItemAttrHidden, 0);  // Carbon-side changes
    const std::string longTitle(3000, 'B');  // texts of any length
    CFStringRef text = CFStringCreateWithCString(nullptr, longTitle.c_str(), kCFStringEncodingUTF8);
    SetMenuItemTextWithCFString(carbon, 2, text);
    CFRelease(text);

    menu->addItem(NSMenuItem::Make("c", "", ""));  // then an AppKit change
    // The mirror changes items inside the Carbon menu, so the reference taken at the start has to
    // stay the same.
    EXPECT_EQ(carbon, kit::CarbonMenu(*menu));
    EXPECT_TRUE(menu->itemAtIndex(0)->isHidden()) << "AppKit shows what Carbon hid";
    EXPECT_EQ(longTitle, menu->itemAtIndex(1)->title());
    // The hidden state now lives in the AppKit item too, so it would also survive a rewrite from
    // that side.
    EXPECT_EQ(kMenuItemAttrHidden, CarbonAttributes(carbon, 1)) << "and the Carbon side keeps it";
    ASSERT_EQ(noErr, CopyMenuItemTextAsCFString(carbon, 2, &text));
    EXPECT_EQ(CFIndex(longTitle.size()), CFStringGetLength(text));
    CFRelease(text);

    // Items AppKit inserts are in the Carbon menu at once, where a Carbon call finds them.
    menu->insertItem(NSMenuItem::Make("new", "", ""), 0);
    ASSERT_EQ(4, CountMenuItems(carbon));
    EXPECT_EQ("new", CarbonText(carbon, 1));
    // The menu is now new, a, the long title, c. The first item is hidden here and a has been
    // hidden since the start.
    ChangeMenuItemAttributes(carbon, 1, kMenuItemAttrHidden, 0);
    // Retitling the last item makes the mirror take in the hidden states by position, so this
    // shows whether the insert at 0 shifted both sides alike.
    menu->itemAtIndex(3)->setTitle("C");
    EXPECT_TRUE(menu->itemAtIndex(0)->isHidden()) << "the new item, not the one that was first";
    EXPECT_TRUE(menu->itemAtIndex(1)->isHidden());
    EXPECT_FALSE(menu->itemAtIndex(2)->isHidden());

    auto parent = NSMenuItem::Make("sub", "", "");
    parent->setSubmenu(MenuOf({"x"}));
    menu->addItem(parent);
    MenuRef sub = nullptr;
    // Item 5 is the new parent, after new, a, the long title and C.
    GetMenuItemHierarchicalMenu(carbon, 5, &sub);
    parent->submenu()->addItem(NSMenuItem::Make("y", "", ""));
    // The reference was fetched before "y" was added, so a count of 2 shows that the submenu's
    // Carbon menu follows its own changes without another look from the parent.
    EXPECT_EQ(2, CountMenuItems(sub));
}

// Every item of a Carbon menu as Carbon calls see it, submenus by their first item's text.
std::string CarbonItems(MenuRef menu)
{
    std::string all;
    // Carbon items run from 1 up to and including the count.
    for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
        CharParameter key = 0;
        GetItemCmd(menu, i, &key);
        UInt8 modifiers = 0;
        GetMenuItemModifiers(menu, i, &modifiers);
        MenuRef sub = nullptr;
        GetMenuItemHierarchicalMenu(menu, i, &sub);
        // Gives one line per item, so that a failed comparison of two menus shows which item
        // differs and in what.
        all += CarbonText(menu, i) + " attrs=" + std::to_string(CarbonAttributes(menu, i)) + " key=" +
               std::to_string(key) + " mods=" + std::to_string(modifiers) +
               (sub ? " sub=" + CarbonText(sub, 1) : "") + "\n";
    }
    return all;
}

// Each AppKit change reaches the Carbon menu at once, and leaves it as a mirror made afresh of
// the same AppKit menu would be.
TEST_F(MenuTest, AfterEachChangeTheCarbonMenuIsWhatAFreshMirrorWouldBe)
{
    auto menu = MenuOf({"a", "b", "c"});
    // This look has to come before the steps. A menu without a Carbon side would merely be marked
    // as changed, and the item-by-item updates would not be tested.
    MenuRef carbon = kit::CarbonMenu(*menu);
    // Looks the item up by position at each call, as the steps move items about. After the first
    // three steps the menu is new, a, c and a separator, so item(1) is a and item(2) is c.
    auto item = [&](long i) { return menu->itemAtIndex(i); };
    // The steps run in this order on one menu, each building on the result of those before it, so
    // moving or dropping one changes which items the later ones touch.
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"insert first", [&] { menu->insertItem(NSMenuItem::Make("new", "", "n"), 0); }},
        {"insert last", [&] { menu->addItem(NSMenuItem::SeparatorItem()); }},
        {"remove middle", [&] { menu->removeItemAtIndex(2); }},
        {"title", [&] { item(1)->setTitle("A"); }},
        {"key", [&] { item(1)->setKeyEquivalent("q"); }},
        {"modifiers", [&] { item(1)->setKeyEquivalentModifierMask(NSAlternateKeyMask | NSShiftKeyMask); }},
        {"disable", [&] { item(2)->setEnabled(false); }},
        {"hide", [&] { item(0)->setHidden(true); }},
        {"alternate", [&] { item(2)->setAlternate(true); }},
        {"submenu", [&] { item(2)->setSubmenu(MenuOf({"inner"})); }},
        {"no submenu", [&] { item(2)->setSubmenu(nullptr); }},
        {"menu title", [&] { menu->setTitle("Renamed"); }},
        {"remove first", [&] { menu->removeItemAtIndex(0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        auto fresh = NSMenu::Make(menu->title());
        // An item can sit in one menu only, so the fresh menu gets copies. They carry over the
        // flags, keys and submenu, which the comparison needs.
        for (long i = 0; i < menu->numberOfItems(); ++i)
            fresh->addItem(item(i)->copy());
        ASSERT_EQ(carbon, kit::CarbonMenu(*menu));
        // The fresh menu has had no Carbon side until now, so this look writes it in full, while
        // the other side of the comparison was patched step by step.
        EXPECT_EQ(CarbonItems(kit::CarbonMenu(*fresh)), CarbonItems(carbon));
        // CarbonItems leaves out the menu's own title, so it is compared separately; this is what
        // checks the "menu title" step.
        CFStringRef title = nullptr;
        ASSERT_EQ(noErr, CopyMenuTitleAsCFString(carbon, &title));
        char buffer[64] = {};
        CFStringGetCString(title, buffer, sizeof buffer, kCFStringEncodingUTF8);
        CFRelease(title);
        EXPECT_EQ(menu->title(), buffer);
    }
}

TEST_F(MenuTest, ThePrivateLookupIsThereOnlyOnceItsImageIsLoaded)
{
    // Holds only while nothing in the process has loaded the image. ResetAppKit does not unload
    // it, so a test that loads it earlier in the same run would make this fail.
    EXPECT_FALSE(NSIsSymbolNameDefined("__NSGetCarbonMenu"));
    ASSERT_TRUE(kit::LoadCarbonMenuLookup());
    ASSERT_TRUE(NSIsSymbolNameDefined("__NSGetCarbonMenu"));
    // The symbol is found by name and cast by hand, so the compiler cannot check the signature: it
    // has to match NSGetCarbonMenuImpl.
    auto lookup = reinterpret_cast<MenuRef (*)(NSMenu*)>(
        NSAddressOfSymbol(NSLookupAndBindSymbol("__NSGetCarbonMenu")));
    ASSERT_NE(nullptr, lookup);
    auto menu = MenuOf({"a"});
    // The lookup and the direct call both end in CarbonMirror::Of, so they give the same Carbon
    // menu whichever comes first.
    EXPECT_EQ(kit::CarbonMenu(*menu), lookup(menu.get()));
    // A null menu is answered with null before the mirror is reached.
    EXPECT_EQ(nullptr, lookup(nullptr));
}

}  // namespace
