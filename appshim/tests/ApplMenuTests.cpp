// The application-menu hook: what each export does with and without the hook, the copy of
// Carbon items, item data, the host's items retitled, the Preferences swap, the delegate split
// and the command events of chosen items.
#include <cstdlib>
#include <cstring>

#include "ShimFixture.h"
#include "mac/AEDataModel.h"

namespace {

using namespace appkit;
namespace kit = appkit::testing;

using ApplMenuTest = ShimFixture;

// A global because the update callback is a plain function without a context argument; a test that
// reads it clears it first.
std::vector<int> gUpdated;
void RecordUpdate(int index) { gUpdated.push_back(index); }

// Calls the exports with no hook installed. Those that return nothing are checked through the menu
// dump taken before and after.
TEST_F(ApplMenuTest, WithoutAHookNothingHappensAndNothingRan)
{
    std::string before = Dump(*applMenu);
    MenuRef source = CarbonMenu({"Custom"});
    // A marker value that shows whether a refused call wrote to the pointer.
    void* data = reinterpret_cast<void*>(1);
    EXPECT_FALSE(DeleteCocoaMenuItemsFromAppleMenu(0, 1));
    EXPECT_FALSE(CopyMenuItemsToAppleMenu(source, 1, 1, 0));
    EXPECT_FALSE(GetApplMenuItemData(0, &data));
    EXPECT_EQ(reinterpret_cast<void*>(1), data);
    ReplaceSpecificApplMenuItems(CFSTR("Invoicing"));
    SetupPreferencesItem(CFSTR("Options"));
    ResetSpecificApplMenuItems();
    EnableApplMenuItem(0, false);
    CollectCocoaHelpMenuItems();
    // 0 and 4 would run About and Quit if there were a hook, so these two matter most here.
    for (UInt16 index : {0, 2, 4, 0x104})
        EXPECT_FALSE(RunFMMenuItem(index)) << index;
    EXPECT_EQ(before, Dump(*applMenu));
    EXPECT_TRUE(host.actions.empty());
}

TEST_F(ApplMenuTest, OneHookAtATimeAndTheHostsDelegateComesBack)
{
    void* hook = InitApplMenu(1, RecordUpdate);
    ASSERT_NE(nullptr, hook);
    // A second call while the hook is in place returns the same hook instead of stacking another
    // on it, which would lose the host's delegate.
    EXPECT_EQ(hook, InitApplMenu(2, nullptr));
    EXPECT_NE(static_cast<NSMenuDelegate*>(&host), applMenu->delegate());
    UninitApplMenu();
    EXPECT_EQ(static_cast<NSMenuDelegate*>(&host), applMenu->delegate());
    EXPECT_FALSE(DeleteCocoaMenuItemsFromAppleMenu(0, 1)) << "no hook after UninitApplMenu";

    // The reset leaves no application menu, so there is nothing to hook and the answer is null.
    kit::ResetAppKit();
    EXPECT_EQ(nullptr, InitApplMenu(1, RecordUpdate)) << "no application menu to hook";
}

// Rows give the menu size, the range to delete, and what must be left. 7 + 5 ends exactly at 12
// and passes, while 8 + 5 ends one past it. 0xFFFF + 2 would wrap to 1 in 16 bits and look valid,
// so it checks that the sum is done in a wider type.
TEST_F(ApplMenuTest, DeleteKeepsToTheMenu)
{
    struct Row {
        long items;
        UInt16 first, count;
        bool ok;
        long left;
        const char* firstLeft;
    } rows[] = {
        {12, 0, 5, true, 7, "Services"},
        {4, 0, 5, false, 4, "About FileMaker Pro"},
        {12, 7, 5, true, 7, "About FileMaker Pro"},
        {12, 8, 5, false, 12, "About FileMaker Pro"},
        {12, 0, 0, true, 12, "About FileMaker Pro"},
        {12, 0xFFFF, 2, false, 12, "About FileMaker Pro"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.items << " items, delete " << row.first << "+" << row.count);
        // The hook of the previous row has to go first, or InitApplMenu would return it, still
        // holding the old menu.
        UninitApplMenu();
        kit::ResetAppKit();
        applMenu = kit::InstallHostApplicationMenu({"FileMaker Pro", &host, &host});
        // Shortening from the end and padding at index 1 both leave the About item first, which
        // the expected titles rely on.
        while (applMenu->numberOfItems() > row.items)
            applMenu->removeItemAtIndex(applMenu->numberOfItems() - 1);
        while (applMenu->numberOfItems() < row.items)
            applMenu->insertItem(NSMenuItem::Make("Custom", "", ""), 1);
        ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
        EXPECT_EQ(row.ok, DeleteCocoaMenuItemsFromAppleMenu(row.first, row.count));
        EXPECT_EQ(row.left, applMenu->numberOfItems());
        EXPECT_EQ(row.firstLeft, applMenu->itemAtIndex(0)->title());
    }
}

// A Carbon item of the custom bar: its text, shortcut, modifiers, attributes and item data.
struct CarbonItem {
    const char* text;
    char key;
    UInt8 modifiers;
    MenuItemAttributes attributes;
    const char* data;
};

// Builds a Carbon menu from the rows in order, so row 0 becomes Carbon item 1.
MenuRef CustomMenu(ShimFixture& t, std::vector<CarbonItem> items)
{
    MenuRef menu = t.CarbonMenu({});
    for (const CarbonItem& item : items) {
        CFStringRef text = CFStringCreateWithCString(nullptr, item.text, kCFStringEncodingUTF8);
        MenuItemIndex index = 0;
        AppendMenuItemTextWithCFString(menu, text, item.attributes, 'CMCm', &index);
        CFRelease(text);
        // A zero key sets no command at all, which is how a row asks for an item without a
        // shortcut.
        if (item.key)
            SetItemCmd(menu, index, item.key);
        SetMenuItemModifiers(menu, index, item.modifiers);
        // The length leaves out the terminating NUL; the one found after copying is added by the
        // hook.
        if (item.data)
            SetMenuItemProperty(menu, index, TRMenuItemPropertyCreator, TRMenuItemPropertyData,
                                std::strlen(item.data), item.data);
    }
    return menu;
}

// Covers each branch of the item copy: Command implied and excluded, all modifiers together,
// modifiers without a key, a separator, a disabled item and an alternate.
TEST_F(ApplMenuTest, CopiedItemsCarryShortcutsStateAndData)
{
    MenuRef custom = CustomMenu(*this, {
        {"Save", 'S', kMenuNoModifiers, 0, "\x02Save"},
        {"Option only", 'K', kMenuOptionModifier | kMenuNoCommandModifier, 0, nullptr},
        {"Every modifier", 'E', kMenuShiftModifier | kMenuOptionModifier | kMenuControlModifier, 0, nullptr},
        {"Modifiers, no key", 0, kMenuShiftModifier, 0, nullptr},
        {"-", 0, 0, kMenuItemAttrSeparator, nullptr},
        {"Off", 0, 0, kMenuItemAttrDisabled, nullptr},
        {"Alternate", 'S', kMenuOptionModifier, kMenuItemAttrDynamic, nullptr},
    });
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    // Takes out About and its separator, so the host's Preferences item follows the copies
    // directly, at index 7.
    ASSERT_TRUE(DeleteCocoaMenuItemsFromAppleMenu(0, 2));
    ASSERT_TRUE(CopyMenuItemsToAppleMenu(custom, 1, 7, 0));
    // Only the text before item 8 is compared; the host items after it are covered by the count.
    std::string dump = Dump(*applMenu);
    EXPECT_EQ(
        "menu \"FileMaker Pro\"\n"
        "  0 \"Save\" action=handler: key=s data\n"
        "  1 \"Option only\" action=handler: key=k mask=0x80000\n"
        "  2 \"Every modifier\" action=handler: key=e mask=0x1e0000\n"
        "  3 \"Modifiers, no key\" action=handler: mask=0x20000\n"
        "  4 -\n"
        "  5 \"Off\" action=handler: disabled\n"
        "  6 \"Alternate\" action=handler: key=s mask=0x180000 alternate\n"
        "  7 \"Preferences...\" action=cmdPreferences: key=,\n",
        dump.substr(0, dump.find("  8 ")));
    // 11 host items less 2 deleted plus 7 copied.
    EXPECT_EQ(16, applMenu->numberOfItems());
}

// The source has 3 items. Items 2 and 3 land at 1 and 2, a count of 0 succeeds without a change,
// item 0 is refused because Carbon counts from 1, and 2 items from item 3 would need a fourth.
// Position 11 is the end of the 11-item menu and allowed; 12 is not.
TEST_F(ApplMenuTest, CopyPlacesItemsAfterTheGivenIndexAndRefusesWhatIsNotThere)
{
    MenuRef custom = CarbonMenu({"a", "b", "c"});
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    struct Row {
        UInt16 first, count, after;
        bool ok;
        const char* titles;
    } rows[] = {
        {2, 2, 1, true, "About FileMaker Pro|b|c|-|Preferences..."},
        {1, 1, 11, true, "About FileMaker Pro|-|Preferences...|-|Services"},
        {1, 0, 0, true, "About FileMaker Pro|-|Preferences...|-|Services"},
        {0, 1, 0, false, "About FileMaker Pro|-|Preferences...|-|Services"},
        {3, 2, 0, false, "About FileMaker Pro|-|Preferences...|-|Services"},
        {1, 1, 12, false, "About FileMaker Pro|-|Preferences...|-|Services"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.first << "+" << row.count << " after " << row.after);
        // Clears the copies of an earlier row, which went in at index 1, and so brings the 11 host
        // items back.
        while (applMenu->numberOfItems() > 11)
            applMenu->removeItemAtIndex(1);
        // An item added at the end does not show in the leading titles, and the clean-up above
        // would remove a host item in its place, so this row checks and removes it itself.
        if (row.after == 11 && row.ok) {
            EXPECT_TRUE(CopyMenuItemsToAppleMenu(custom, row.first, row.count, row.after));
            EXPECT_EQ("a", applMenu->itemAtIndex(11)->title());
            applMenu->removeItemAtIndex(11);
            continue;
        }
        EXPECT_EQ(row.ok, CopyMenuItemsToAppleMenu(custom, row.first, row.count, row.after));
        EXPECT_EQ(row.titles, Titles().substr(0, std::strlen(row.titles)));
    }
    EXPECT_FALSE(CopyMenuItemsToAppleMenu(nullptr, 1, 1, 0));
}

// The sample has a zero byte inside it, so the test shows that the data is kept by length and not
// cut like a C string.
TEST_F(ApplMenuTest, ItemDataComesBackAsTheBytesAndOneNul)
{
    const unsigned char bytes[] = {2, 0, 7, 'R', 'e', 'p', 'o', 'r', 't'};
    MenuRef custom = CarbonMenu({"Data", "None"});
    SetMenuItemProperty(custom, 1, TRMenuItemPropertyCreator, TRMenuItemPropertyData, sizeof bytes, bytes);
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    // Two copies make 13 items, so index 13 below is the first one past the end; 1 is a copy
    // without data and 2 is a host item.
    ASSERT_TRUE(CopyMenuItemsToAppleMenu(custom, 1, 2, 0));

    void* data = nullptr;
    ASSERT_TRUE(GetApplMenuItemData(0, &data));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, std::memcmp(data, bytes, sizeof bytes));
    EXPECT_EQ(0, static_cast<unsigned char*>(data)[sizeof bytes]) << "one NUL after the bytes";
    std::free(data);

    // Every other index, and an index past the end, answers false and leaves the pointer alone.
    for (UInt16 index : {UInt16(1), UInt16(2), UInt16(13), UInt16(0xFFFF)}) {
        void* untouched = reinterpret_cast<void*>(0x5);
        EXPECT_FALSE(GetApplMenuItemData(index, &untouched)) << index;
        EXPECT_EQ(reinterpret_cast<void*>(0x5), untouched) << index;
    }
    // A null destination is refused even for an item that has data.
    EXPECT_FALSE(GetApplMenuItemData(0, nullptr));
}

// Retitling must reach Hide and Quit but leave Hide Others alone, and the reset must bring back
// the kept titles.
TEST_F(ApplMenuTest, HideAndQuitTakeTheBarsCaptionAndGetTheirOwnBack)
{
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    ReplaceSpecificApplMenuItems(CFSTR("Invoicing"));
    EXPECT_EQ("Hide Invoicing", applMenu->itemAtIndex(6)->title());
    EXPECT_EQ("Quit Invoicing", applMenu->itemAtIndex(10)->title());
    EXPECT_EQ("Hide Others", applMenu->itemAtIndex(7)->title());

    // The reset inserts About and a separator, so the old pair is removed first; otherwise both
    // would appear twice.
    ASSERT_TRUE(DeleteCocoaMenuItemsFromAppleMenu(0, 2));
    ResetSpecificApplMenuItems();
    EXPECT_EQ(kHostTitles, Titles());
    EXPECT_EQ("cmdAbout:", applMenu->itemAtIndex(0)->action());
}

// Follows the Preferences item through a first swap, a second swap and the reset, at index 2 each
// time.
TEST_F(ApplMenuTest, PreferencesSwapAndReset)
{
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    SetupPreferencesItem(CFSTR("Invoicing Preferences"));
    EXPECT_EQ(0u, Titles().find("About FileMaker Pro|-|Invoicing Preferences|-|Services|"));
    EXPECT_EQ("handler:", applMenu->itemAtIndex(2)->action());
    // The replacement has no shortcut; the host's comma comes back only with the reset.
    EXPECT_EQ("", applMenu->itemAtIndex(2)->keyEquivalent());

    // A second bar's Preferences item takes the place of the first; the host's item is not doubled.
    SetupPreferencesItem(CFSTR("Other"));
    EXPECT_EQ(0u, Titles().find("About FileMaker Pro|-|Other|-|Services|"));
    // Still the original number, so each swap removed one item for the one it inserted.
    EXPECT_EQ(11, applMenu->numberOfItems());

    // With the top two gone, the replacement stands at 0; the reset pushes it to 2 and puts a copy
    // of the host's item there.
    ASSERT_TRUE(DeleteCocoaMenuItemsFromAppleMenu(0, 2));
    ResetSpecificApplMenuItems();
    EXPECT_EQ(kHostTitles, Titles());
    EXPECT_EQ("cmdPreferences:", applMenu->itemAtIndex(2)->action());
    EXPECT_EQ(",", applMenu->itemAtIndex(2)->keyEquivalent());
}

TEST_F(ApplMenuTest, TheHostsLastNineItemsAreUpdatedByTheHostsDelegate)
{
    MenuRef custom = CarbonMenu({"one", "two", "three"});
    // Drops what an earlier test may have recorded.
    gUpdated.clear();
    ASSERT_NE(nullptr, InitApplMenu(1, RecordUpdate));
    ASSERT_TRUE(DeleteCocoaMenuItemsFromAppleMenu(0, 2));
    ASSERT_TRUE(CopyMenuItemsToAppleMenu(custom, 1, 3, 0));
    // 11 - 2 + 3: the three copies and the host's Preferences item make up the front part, and the
    // nine host items after it are the tail.
    ASSERT_EQ(12, applMenu->numberOfItems());
    NSMenuDelegate* hook = applMenu->delegate();
    EXPECT_EQ(12, hook->numberOfItemsInMenu(*applMenu));

    kit::OpenMenu(*applMenu);
    // Items 0 to 3 (12 - 9) are the plug-in's, by 1-based index; then the host's delegate takes over.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), gUpdated);
    // One update by the host covers the whole tail, because the hook ends the walk at the first
    // item of it.
    EXPECT_EQ(1, host.updates);
    EXPECT_TRUE(host.delegateWasSelf) << "the host's delegate updates as if there were no hook";
    EXPECT_EQ(hook, applMenu->delegate());
    // A negative index is refused before either the callback or the host's delegate is involved.
    EXPECT_FALSE(hook->updateItem(*applMenu, *applMenu->itemAtIndex(0), -1, false));
}

TEST_F(ApplMenuTest, EnableKeepsToTheMenu)
{
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    EnableApplMenuItem(0, false);
    EXPECT_FALSE(applMenu->itemAtIndex(0)->isEnabled());
    EnableApplMenuItem(0, true);
    EXPECT_TRUE(applMenu->itemAtIndex(0)->isEnabled());
    std::string before = Dump(*applMenu);
    // 11 is the first index past the 11 items; neither call may change anything.
    EnableApplMenuItem(11, false);
    EnableApplMenuItem(0xFFFF, false);
    EXPECT_EQ(before, Dump(*applMenu));
}

// Only 0 and 4 run. 0x104 has 4 as its low byte, so it would run Quit if the index were ever
// narrowed to 8 bits.
TEST_F(ApplMenuTest, RunPerformsTheHostsAboutAndQuitOnly)
{
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    struct Row {
        UInt16 index;
        bool ran;
        const char* action;
    } rows[] = {{4, true, "cmdQuit:"}, {0, true, "cmdAbout:"}, {2, false, nullptr}, {1, false, nullptr},
                {0x104, false, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // Cleared for each row, so the recorded action can only come from the call being checked.
        host.actions.clear();
        EXPECT_EQ(row.ran, RunFMMenuItem(row.index));
        if (row.action)
            EXPECT_EQ(std::vector<std::string>{row.action}, host.actions);
        else
            EXPECT_TRUE(host.actions.empty());
    }
}

// The three vectors grow together: entry i of each belongs to the same event.
struct CommandLog {
    std::vector<HICommandExtended> commands;
    std::vector<UInt32> modifiers, contexts;
};

OSStatus RecordCommand(EventHandlerCallRef, EventRef event, void* data)
{
    auto* log = static_cast<CommandLog*>(data);
    HICommandExtended command{};
    // Preset to a nonzero value, so a parameter missing from the event fails the later check for
    // zero.
    UInt32 modifiers = 0xFF, context = 0xFF;
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
    GetEventParameter(event, kEventParamMenuContext, typeUInt32, nullptr, sizeof context, nullptr, &context);
    log->commands.push_back(command);
    log->modifiers.push_back(modifiers);
    log->contexts.push_back(context);
    // Tells the Carbon event system that the command was handled, so it goes no further.
    return noErr;
}

// Chooses a copied item and the replaced Preferences item and reads the events at the Carbon
// menu's target. The two must differ in command ID and index and agree in all the rest.
TEST_F(ApplMenuTest, ChosenItemsReachTheCarbonMenusTargetAsCommands)
{
    MenuRef custom = CarbonMenu({"Run report"});
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    ASSERT_TRUE(DeleteCocoaMenuItemsFromAppleMenu(0, 2));
    ASSERT_TRUE(CopyMenuItemsToAppleMenu(custom, 1, 1, 0));
    SetupPreferencesItem(CFSTR("Report Preferences"));
    // After the deletion and the copy, the host's Preferences item stood at 1, so its replacement
    // does too.
    ASSERT_EQ("Report Preferences", applMenu->itemAtIndex(1)->title());

    CommandLog log;
    MenuRef carbon = GetCarbonAppleMenu();
    EventHandlerRef handler = nullptr;
    if (carbon) {
        EventTypeSpec spec{kEventClassCommand, kEventCommandProcess};
        ASSERT_EQ(noErr, InstallEventHandler(GetMenuEventTarget(carbon), RecordCommand, 1, &spec, &log, &handler));
    }
    // Both choices succeed even without a Carbon menu, because the hook answers true for its
    // action whether or not an event could be sent.
    EXPECT_TRUE(kit::ChooseItem(*applMenu, 0));
    EXPECT_TRUE(kit::ChooseItem(*applMenu, 1));
    if (!LookupPresent()) {
        EXPECT_EQ(nullptr, carbon) << "without AppKit's lookup there is no Carbon menu to send to";
        return;
    }
    ASSERT_EQ(2u, log.commands.size());
    EXPECT_EQ(UInt32('CCMC'), log.commands[0].commandID);
    EXPECT_EQ(kHICommandPreferences, log.commands[1].commandID);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(UInt32(kHICommandFromMenu), log.commands[i].attributes);
        EXPECT_EQ(carbon, log.commands[i].menu.menuRef);
        EXPECT_EQ(MenuItemIndex(i), log.commands[i].menu.menuItemIndex) << "the 0-based index in the AppKit menu";
        EXPECT_EQ(0u, log.modifiers[i]);
        EXPECT_EQ(0u, log.contexts[i]);
    }
    // The handler points to the local log, so it is removed before the log goes out of scope.
    RemoveEventHandler(handler);
}

// The copy is left in the menu on purpose. Removing the hook clears the item's target, so a later
// choice finds no one to call instead of reaching a destroyed object.
TEST_F(ApplMenuTest, ItemsLeftBehindByTheHookAimAtNothing)
{
    MenuRef custom = CarbonMenu({"Stale"});
    ASSERT_NE(nullptr, InitApplMenu(1, nullptr));
    ASSERT_TRUE(CopyMenuItemsToAppleMenu(custom, 1, 1, 0));
    UninitApplMenu();
    EXPECT_EQ(nullptr, applMenu->itemAtIndex(0)->target());
    EXPECT_FALSE(kit::ChooseItem(*applMenu, 0));
}

}  // namespace
