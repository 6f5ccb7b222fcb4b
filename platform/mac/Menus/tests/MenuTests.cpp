// Menus are reference counted; the last release sends kEventMenuDispose to the menu's target.
#include "MenuFixture.h"

namespace {

using MenuTest = MenuFixture;

TEST_F(MenuTest, NewMenuHasIdAttributesOneReferenceAndATarget)
{
    MenuRef menu = reinterpret_cast<MenuRef>(0xCCCC);
    ASSERT_EQ(noErr, CreateNewMenu(128, kMenuAttrExcludesMarkColumn, &menu));
    // Created directly because the test needs attributes, so the reference is handed to the
    // fixture by hand.
    owned.push_back(menu);
    EXPECT_EQ(128, GetMenuID(menu));
    MenuAttributes attributes = 0xCCCCCCCC;
    EXPECT_EQ(noErr, GetMenuAttributes(menu, &attributes));
    EXPECT_EQ(kMenuAttrExcludesMarkColumn, attributes);
    EXPECT_EQ(1u, GetMenuRetainCount(menu));
    EXPECT_EQ(0u, CountMenuItems(menu));
    EXPECT_NE(nullptr, GetMenuEventTarget(menu));
    EXPECT_EQ(paramErr, CreateNewMenu(1, 0, nullptr));
}

TEST_F(MenuTest, AttributesAreSetAndCleared)
{
    MenuRef menu = NewMenu(1, "M");
    ChangeMenuAttributes(menu, kMenuAttrAutoDisable | kMenuAttrExcludesMarkColumn, 0);
    // The second argument sets bits and the third clears them. Clearing one attribute must leave
    // the other one set.
    ChangeMenuAttributes(menu, 0, kMenuAttrExcludesMarkColumn);
    MenuAttributes attributes = 0;
    GetMenuAttributes(menu, &attributes);
    EXPECT_EQ(kMenuAttrAutoDisable, attributes);
}

TEST_F(MenuTest, TitleReadsBackAndAnUntitledMenuAnswersAnEmptyText)
{
    MenuRef menu = NewMenu(1, "Format");
    CFStringRef title = reinterpret_cast<CFStringRef>(0xCCCC);
    ASSERT_EQ(noErr, CopyMenuTitleAsCFString(menu, &title));
    EXPECT_EQ("Format", Utf8(title));
    CFRelease(title);

    MenuRef untitled = nullptr;
    CreateNewMenu(2, 0, &untitled);
    owned.push_back(untitled);
    ASSERT_EQ(noErr, CopyMenuTitleAsCFString(untitled, &title));
    EXPECT_EQ("", Utf8(title));
    CFRelease(title);
    EXPECT_EQ(paramErr, SetMenuTitleWithCFString(untitled, nullptr));
}

TEST_F(MenuTest, TitleIsAUtf8RoundTrip)
{
    // Bytes outside ASCII must come back unchanged.
    MenuRef menu = NewMenu(0, "\xEF\xA3\xBF");
    CFStringRef title = nullptr;
    CopyMenuTitleAsCFString(menu, &title);
    EXPECT_EQ("\xEF\xA3\xBF", Utf8(title));
    CFRelease(title);
}

// OnDispose fills this through its data pointer. The menus are listed in the order of their
// events, while itemsSeen is overwritten each time and tells about the last menu only.
struct DisposeLog {
    std::vector<MenuRef> disposed;
    UInt16 itemsSeen = 0;
};

OSStatus OnDispose(EventHandlerCallRef call, EventRef event, void* data)
{
    auto* log = static_cast<DisposeLog*>(data);
    MenuRef menu = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu);
    log->disposed.push_back(menu);
    log->itemsSeen = CountMenuItems(menu);  // still usable while the event runs
    // Passes the event on, so that the default handling still takes place after this handler.
    return CallNextEventHandler(call, event);
}

TEST_F(MenuTest, LastReleaseSendsTheDisposeEventThenFreesTheMenu)
{
    MenuRef menu = nullptr;
    CreateNewMenu(0, 16, &menu);
    AppendMenuItemTextWithCFString(menu, S("a"), 0, 0, nullptr);
    DisposeLog log;
    const EventTypeSpec dispose{kEventClassMenu, kEventMenuDispose};
    // The handler keeps the address of the log, so the log has to live until the menu's last
    // release.
    ASSERT_EQ(noErr, InstallEventHandler(GetMenuEventTarget(menu), OnDispose, 1, &dispose, &log, nullptr));

    RetainMenu(menu);
    EXPECT_EQ(2u, GetMenuRetainCount(menu));
    // Two references exist, so this release only lowers the count: no event is sent and the menu
    // stays valid.
    ReleaseMenu(menu);
    EXPECT_TRUE(log.disposed.empty());
    EXPECT_TRUE(IsValidMenu(menu));

    ReleaseMenu(menu);
    ASSERT_EQ(1u, log.disposed.size());
    EXPECT_EQ(menu, log.disposed[0]);
    EXPECT_EQ(1u, log.itemsSeen);
    EXPECT_FALSE(IsValidMenu(menu));
    // The event reached the default handling because OnDispose passed it on.
    EXPECT_EQ(kEventMenuDispose, mac::testing::DefaultHandledEvents().back().eventKind);
}

// Hundreds of menus coming and going: each stays known exactly while it lives.
TEST_F(MenuTest, ManyMenusAreTrackedWhileTheyLive)
{
    const size_t before = mac::testing::LiveMenuCount();
    std::vector<MenuRef> menus;
    // Survivors carry over to the next round: 300 menus leave 150, then 450 leave 225, then 525
    // leave 263. New menus are thus always made among older ones that must stay known.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            MenuRef menu = nullptr;
            ASSERT_EQ(noErr, CreateNewMenu(MenuID(i), 0, &menu));
            menus.push_back(menu);
        }
        std::vector<MenuRef> kept;
        for (size_t i = 0; i < menus.size(); ++i) {
            if (i % 2) {
                ReleaseMenu(menus[i]);
                // Checked before another menu is created, so the address cannot have been taken by
                // a new one yet.
                EXPECT_FALSE(IsValidMenu(menus[i]));
            } else {
                kept.push_back(menus[i]);
            }
        }
        // Only the menus still alive go into the next round; releasing one of the others again
        // would be an error.
        menus = kept;
        for (MenuRef menu : menus)
            ASSERT_TRUE(IsValidMenu(menu));
        EXPECT_EQ(before + menus.size(), mac::testing::LiveMenuCount());
    }
    for (MenuRef menu : menus)
        ReleaseMenu(menu);
    EXPECT_EQ(before, mac::testing::LiveMenuCount());
}

// Passed to TryToKeep as its data. The results are in the order of the calls there: retain, set as
// root, attach as submenu.
struct Holder {
    MenuRef item;  // a menu whose item 1 may take the disposed menu as its submenu
    std::vector<OSStatus> results;
};

// Tries, while the dispose event runs, each way these tests know to hold on to a menu.
// InsertMenu's outcome is not recorded, so the test looks the ID up with GetMenuHandle afterwards.
OSStatus TryToKeep(EventHandlerCallRef call, EventRef event, void* data)
{
    auto* holder = static_cast<Holder*>(data);
    MenuRef menu = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu);
    holder->results.push_back(RetainMenu(menu));
    holder->results.push_back(SetRootMenu(menu));
    holder->results.push_back(SetMenuItemHierarchicalMenu(holder->item, 1, menu));
    InsertMenu(menu, 0);
    return CallNextEventHandler(call, event);
}

TEST_F(MenuTest, MenuBeingDisposedCannotBeKept)
{
    // The dispose event comes after the last release; nothing its handlers do keeps the menu.
    Holder holder{NewMenu(1, "Holder", {"Item"}), {}};
    MenuRef menu = nullptr;
    CreateNewMenu(42, 0, &menu);
    const EventTypeSpec dispose{kEventClassMenu, kEventMenuDispose};
    InstallEventHandler(GetMenuEventTarget(menu), TryToKeep, 1, &dispose, &holder, nullptr);
    ReleaseMenu(menu);
    // Exactly three entries also means that the handler ran once; a second event would have added
    // three more.
    EXPECT_EQ((std::vector<OSStatus>{paramErr, paramErr, paramErr}), holder.results);
    EXPECT_FALSE(IsValidMenu(menu));
    // Item 1 must not be left pointing at the freed menu, so its submenu has to read back as null.
    MenuRef submenu = reinterpret_cast<MenuRef>(0xCCCC);
    GetMenuItemHierarchicalMenu(holder.item, 1, &submenu);
    EXPECT_EQ(nullptr, submenu);
    EXPECT_EQ(nullptr, GetMenuHandle(42));
}

TEST_F(MenuTest, ReleasedMenuIsRefusedEverywhere)
{
    MenuRef menu = nullptr;
    CreateNewMenu(5, 0, &menu);
    ReleaseMenu(menu);
    // A released reference is recognised and refused, not followed. Calls that answer a status
    // give paramErr, and those that answer a value give 0 or null.
    EXPECT_EQ(paramErr, ReleaseMenu(menu));
    EXPECT_EQ(paramErr, RetainMenu(menu));
    EXPECT_EQ(0u, GetMenuRetainCount(menu));
    EXPECT_EQ(0u, CountMenuItems(menu));
    EXPECT_EQ(0, GetMenuID(menu));
    EXPECT_EQ(nullptr, GetMenuEventTarget(menu));
    EXPECT_EQ(paramErr, AppendMenuItemTextWithCFString(menu, S("x"), 0, 0, nullptr));
    CFStringRef text = nullptr;
    EXPECT_EQ(paramErr, CopyMenuItemTextAsCFString(menu, 1, &text));
    EXPECT_EQ(paramErr, SetRootMenu(menu));
}

TEST_F(MenuTest, SubmenuLivesAsLongAsAnItemHoldsIt)
{
    MenuRef parent = NewMenu(1, "Parent", {"Sub"});
    MenuRef sub = nullptr;
    CreateNewMenu(2, 0, &sub);
    SetMenuItemHierarchicalMenu(parent, 1, sub);
    // The item's reference is now the only one, so the menu lives on until that item is deleted.
    ReleaseMenu(sub);
    EXPECT_TRUE(IsValidMenu(sub));
    DeleteMenuItem(parent, 1);
    EXPECT_FALSE(IsValidMenu(sub));
}

// The data is the parent menu, not the one being disposed. The handler appends eight items without
// text, marked by the command 'grow' so that the test can tell them from the original ones.
OSStatus GrowParent(EventHandlerCallRef call, EventRef event, void* data)
{
    auto parent = static_cast<MenuRef>(data);
    for (int i = 0; i < 8; ++i)
        AppendMenuItemTextWithCFString(parent, nullptr, 0, 'grow', nullptr);
    return CallNextEventHandler(call, event);
}

TEST_F(MenuTest, SubmenuDisposedByDeletingItsItemSeesTheParentAfterTheDeletion)
{
    // A dispose handler may change the menu that held the submenu; the deletion is over by then.
    MenuRef parent = NewMenu(1, "Parent", {"Sub", "Kept", "Also kept"});
    MenuRef sub = nullptr;
    CreateNewMenu(2, 0, &sub);
    SetMenuItemHierarchicalMenu(parent, 1, sub);
    ReleaseMenu(sub);
    const EventTypeSpec dispose{kEventClassMenu, kEventMenuDispose};
    InstallEventHandler(GetMenuEventTarget(sub), GrowParent, 1, &dispose, parent, nullptr);
    // Deleting the item drops the last reference to the submenu, which runs GrowParent inside this
    // call. The item must be gone by then, as the handler changes the same item list.
    EXPECT_EQ(noErr, DeleteMenuItems(parent, 1, 1));
    EXPECT_FALSE(IsValidMenu(sub));
    // Three items less the deleted one, plus eight from the handler, make ten. The two kept items
    // move up to 1 and 2, and the new ones fill 3 to 10.
    ASSERT_EQ(10, CountMenuItems(parent));
    EXPECT_EQ("Kept", ItemText(parent, 1));
    EXPECT_EQ("Also kept", ItemText(parent, 2));
    for (MenuItemIndex i = 3; i <= 10; ++i) {
        MenuCommand command = 0;
        GetMenuItemCommandID(parent, i, &command);
        EXPECT_EQ('grow', command) << "item " << i;
    }
}

TEST_F(MenuTest, ReleasingAMenuDisposesTheSubmenusOnlyItHeld)
{
    MenuRef bar = nullptr, hidden = nullptr, shared = nullptr;
    CreateNewMenu(0, 0, &bar);
    CreateNewMenu(0, kMenuAttrAutoDisable, &hidden);
    CreateNewMenu(5, 0, &shared);
    AppendMenuItemTextWithCFString(bar, S("Shared"), 0, 0, nullptr);
    AppendMenuItemTextWithCFString(bar, S("Hidden"), kMenuItemAttrHidden, 0, nullptr);
    SetMenuItemHierarchicalMenu(bar, 1, shared);
    SetMenuItemHierarchicalMenu(bar, 2, hidden);
    // Leaves the bar's item as the only holder of this menu. The shared one also keeps the
    // reference that passes to the fixture on the next line.
    ReleaseMenu(hidden);
    owned.push_back(shared);
    DisposeLog log;
    const EventTypeSpec dispose{kEventClassMenu, kEventMenuDispose};
    EventHandlerRef handler = nullptr;
    // Installed on the application target, which the dispose events of all these menus reach, so
    // one handler sees them in order.
    InstallEventHandler(GetApplicationEventTarget(), OnDispose, 1, &dispose, &log, &handler);
    ReleaseMenu(bar);
    // The shared menu is disposed only in TearDown, when the log no longer exists, so the handler
    // has to be removed before the test ends.
    RemoveEventHandler(handler);
    // The bar's own event comes first, and then that of the submenu it alone held.
    EXPECT_EQ((std::vector<MenuRef>{bar, hidden}), log.disposed);
    EXPECT_TRUE(IsValidMenu(shared));
}

TEST_F(MenuTest, DisposingAMenuTakesItsHandlersAlong)
{
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    EventTargetRef target = GetMenuEventTarget(menu);
    const EventTypeSpec opening{kEventClassMenu, kEventMenuOpening};
    EventHandlerRef handler = nullptr;
    // Nothing opens the menu in this test, so OnDispose is not run and its null data is never
    // read.
    InstallEventHandler(target, OnDispose, 1, &opening, nullptr, &handler);
    EXPECT_EQ(1u, mac::testing::CountEventHandlers(target));
    ReleaseMenu(menu);
    // The target is kept from before the release and can still be asked about; it has no handlers
    // left.
    EXPECT_EQ(0u, mac::testing::CountEventHandlers(target));
    EXPECT_EQ(paramErr, RemoveEventHandler(handler));  // gone with the menu, refused rather than used
}

} // namespace
