// Opening and choosing from menus: the events sent, pop-up choices with their command, key matching.
#include "MenuFixture.h"

namespace {

// Shared log that the handlers append to and the tests compare whole. SetUp empties it; a test
// that cares only about later events clears it again midway.
std::vector<std::string> events;

// Turns an event into one log entry. Command events carry their item, so a status request for item
// 3 of Menu3 reads "status CMCm #3"; a menu event without a case below falls back to its number.
std::string Name(EventRef event)
{
    UInt32 kind = GetEventKind(event);
    if (GetEventClass(event) == kEventClassCommand) {
        HICommand command{};
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
        std::string id(4, ' ');
        // The command ID packs four characters with the first in the highest byte. The shifts 24,
        // 16, 8 and 0 bring each down in turn and the cast keeps the low byte, so 'CMCm' reads
        // "CMCm" whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            id[i] = static_cast<char>(command.commandID >> (24 - 8 * i));
        // Every command kind but process is called "status", which holds because kAllMenuEvents
        // asks for just those two command kinds.
        return (kind == kEventCommandProcess ? "process " : "status ") + id + " #" +
               std::to_string(command.menu.menuItemIndex);
    }
    switch (kind) {
    case kEventMenuBeginTracking: return "begin";
    case kEventMenuEndTracking: return "end";
    case kEventMenuOpening: return "opening";
    case kEventMenuClosed: return "closed";
    case kEventMenuEnableItems: return "enable";
    case kEventMenuPopulate: return "populate";
    default: return "menu " + std::to_string(kind);
    }
}

// Records the event before passing it on, so the entry of a submenu's handler comes ahead of those
// of handlers further along the chain. Returning the next handler's answer keeps the logging from
// counting as handling, and the tests can still expect eventNotHandledErr.
OSStatus Log(EventHandlerCallRef call, EventRef event, void* data)
{
    std::string prefix = data ? static_cast<const char*>(data) : "";
    events.push_back(prefix + Name(event));
    return CallNextEventHandler(call, event);
}

// Stops the opening: it answers an error and does not call the next handler, so a Log installed
// earlier on the same menu never sees this event.
OSStatus CancelOpening(EventHandlerCallRef, EventRef event, void*)
{
    events.push_back("opening cancelled");
    return userCanceledErr;
}

// The events Log subscribes to. A kind added here also needs a case in Name to get a readable
// entry.
const EventTypeSpec kAllMenuEvents[] = {
    {kEventClassMenu, kEventMenuBeginTracking}, {kEventClassMenu, kEventMenuEndTracking},
    {kEventClassMenu, kEventMenuOpening},       {kEventClassMenu, kEventMenuClosed},
    {kEventClassMenu, kEventMenuEnableItems},   {kEventClassMenu, kEventMenuPopulate},
    {kEventClassCommand, kEventCommandProcess}, {kEventClassCommand, kEventCommandUpdateStatus},
};

// Fixture for the tests below. The log is emptied after the base class has set up, so each test
// body starts with no entries.
struct TrackingTest : MenuFixture {
    void SetUp() override
    {
        MenuFixture::SetUp();
        events.clear();
    }
    // Logs everything sent to one menu. The handler keeps the prefix pointer itself, not a copy,
    // so the text must outlive the handler; the callers pass string literals. The cast is needed
    // because handler data is a non-const pointer, though Log only reads it.
    void Watch(MenuRef menu, const char* prefix = nullptr)
    {
        InstallEventHandler(GetMenuEventTarget(menu), Log, std::size(kAllMenuEvents), kAllMenuEvents,
                            const_cast<char*>(prefix), nullptr);
    }
    // Items 1 and 3 share a command ID on purpose: only the index in the log tells them apart. The
    // separator has no command, so it gets no status entry, and several tests hang a submenu on
    // it.
    MenuRef Menu3()
    {
        MenuRef menu = NewMenu(0, "Context", {"One", "-", "Three"});
        SetMenuItemCommandID(menu, 1, 'CMCm');
        SetMenuItemCommandID(menu, 3, 'CMCm');
        return menu;
    }
};

TEST_F(TrackingTest, OpeningSendsItsEventsInOrder)
{
    MenuRef menu = Menu3();
    Watch(menu);
    // Log passes each event on and no other handler takes the opening, hence eventNotHandledErr as
    // the answer of an opening that went ahead.
    EXPECT_EQ(eventNotHandledErr, mac::testing::OpenMenu(menu, kMenuContextMenuBar | kMenuContextPullDown));
    // The list stops at the status requests: OpenMenu leaves the menu open, so neither "closed"
    // nor "end" is expected yet.
    EXPECT_EQ((std::vector<std::string>{"begin", "populate", "opening", "enable", "status CMCm #1",
                                        "status CMCm #3"}),
              events);
}

// Collects the context and first-open flag of each opening into the vector passed as handler data,
// then lets the event go on.
OSStatus ReadOpening(EventHandlerCallRef call, EventRef event, void* data)
{
    auto* seen = static_cast<std::vector<std::pair<UInt32, Boolean>>*>(data);
    UInt32 context = 0;
    Boolean first = 0xCC;  // every opening must say whether it is the first
    // The results are not checked because the starting values show a missing parameter: context
    // would stay 0, and 0xCC equals neither true nor false in the test's comparisons.
    GetEventParameter(event, kEventParamMenuContext, typeUInt32, nullptr, sizeof context, nullptr, &context);
    GetEventParameter(event, kEventParamMenuFirstOpen, typeBoolean, nullptr, sizeof first, nullptr, &first);
    seen->push_back({context, first});
    return CallNextEventHandler(call, event);
}

TEST_F(TrackingTest, OpeningCarriesTheContextAndTheFirstOpening)
{
    MenuRef menu = Menu3();
    std::vector<std::pair<UInt32, Boolean>> seen;
    const EventTypeSpec opening{kEventClassMenu, kEventMenuOpening};
    // The menu has no handler of its own here, so the application's handler sees the opening only
    // because unhandled menu events travel on to the application target.
    InstallEventHandler(GetApplicationEventTarget(), ReadOpening, 1, &opening, &seen, nullptr);
    // The same menu is opened twice, so only the first opening may carry the flag.
    mac::testing::OpenMenu(menu, kMenuContextPopUp);
    mac::testing::OpenMenu(menu, kMenuContextPopUp);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(UInt32(kMenuContextPopUp), seen[0].first);
    EXPECT_EQ(true, seen[0].second);
    EXPECT_EQ(false, seen[1].second);
}

TEST_F(TrackingTest, CancelledOpeningEndsTrackingWithoutEnabling)
{
    MenuRef menu = Menu3();
    Watch(menu);
    const EventTypeSpec opening{kEventClassMenu, kEventMenuOpening};
    // Installed after Watch, so it runs before Log for this event: the newest handler on a target
    // is called first. That is why the log shows "opening cancelled" and no plain "opening".
    InstallEventHandler(GetMenuEventTarget(menu), CancelOpening, 1, &opening, nullptr, nullptr);
    EXPECT_EQ(userCanceledErr, mac::testing::OpenMenu(menu, kMenuContextPopUp));
    // A cancelled opening still balances "begin" with "end", but there is no "closed", since the
    // menu never opened, and no enabling or status request.
    EXPECT_EQ((std::vector<std::string>{"begin", "populate", "opening cancelled", "end"}), events);
}

TEST_F(TrackingTest, PopUpChoiceProcessesTheItemsCommandFromTheMenu)
{
    MenuRef menu = Menu3();
    Watch(menu);
    // The choice has to be queued beforehand, because PopUpMenuSelect returns only when the
    // tracking is over.
    mac::testing::QueueMenuChoice(menu, 3);
    EXPECT_EQ(3, PopUpMenuSelect(menu, 100, 200, 0));
    // The command comes last, after "closed" and "end", so its handler runs when the tracking is
    // already finished.
    EXPECT_EQ((std::vector<std::string>{"begin", "populate", "opening", "enable", "status CMCm #1",
                                        "status CMCm #3", "closed", "end", "process CMCm #3"}),
              events);
    auto popUps = mac::testing::PopUps();
    ASSERT_EQ(1u, popUps.size());
    EXPECT_EQ(menu, popUps[0].menu);
    // The position arguments are top first, then left: 100 and 200 must not be swapped.
    EXPECT_EQ(100, popUps[0].top);
    EXPECT_EQ(200, popUps[0].left);
}

TEST_F(TrackingTest, CancelledOrUnqueuedPopUpAnswersZeroWithoutCommand)
{
    MenuRef menu = Menu3();
    Watch(menu);
    mac::testing::QueueMenuCancel();
    // The first call meets the queued cancel and the second has nothing queued. Both answer 0, and
    // both still count as pop-ups shown, which gives the 2 below.
    EXPECT_EQ(0, PopUpMenuSelect(menu, 0, 0, 0));
    EXPECT_EQ(0, PopUpMenuSelect(menu, 0, 0, 0));
    for (const auto& e : events)
        EXPECT_EQ(std::string::npos, e.find("process")) << e;
    EXPECT_EQ(2u, mac::testing::PopUps().size());
}

TEST_F(TrackingTest, DisabledItemCannotBeChosen)
{
    MenuRef menu = Menu3();
    DisableMenuItem(menu, 1);
    Watch(menu);
    mac::testing::QueueMenuChoice(menu, 1);
    EXPECT_EQ(0, PopUpMenuSelect(menu, 0, 0, 0));
    // The tracking ran to its end and nothing followed it; a processed command would have been
    // logged after "end".
    EXPECT_EQ("end", events.back());
}

TEST_F(TrackingTest, SubmenuChoiceAnswersTheSubmenuIdAndReachesTheParentsHandlers)
{
    MenuRef menu = Menu3();
    MenuRef format = NewMenu(140, "Format", {"Bold", "Italic"});
    SetMenuItemCommandID(format, 2, 'ital');
    SetMenuItemHierarchicalMenu(menu, 2, format);
    // Both menus write to the same log, so the prefixes show whose handler made an entry.
    Watch(menu, "popup ");
    Watch(format, "format ");
    mac::testing::QueueMenuChoice(format, 2);
    // The submenu's ID is in the high 16 bits and the item in the low ones: 140 * 65536 + 2 =
    // 9175042.
    EXPECT_EQ((140 << 16) | 2, PopUpMenuSelect(menu, 0, 0, 0));
    // The submenu's events go on to the pop-up's target while it is shown from there.
    std::vector<std::string> tail(events.end() - 6, events.end());
    // Six entries from four events. The submenu's close is logged by its own handler and again by
    // the pop-up's, then the pop-up closes and ends by itself, and the command for "Italic" takes
    // the same two steps as the submenu's close.
    EXPECT_EQ((std::vector<std::string>{"format closed", "popup closed", "popup closed", "popup end",
                                        "format process ital #2", "popup process ital #2"}),
              tail);
    // Neither Log handles the command, so it goes through both menus and arrives at the default
    // handling.
    EXPECT_EQ('ital', mac::testing::DefaultHandledEvents().back().commandID);
}

// Appends an item, whose title is the CFString passed as handler data, to the menu that is about
// to open. On Menu3 it becomes item 4.
OSStatus PopulateWithRecent(EventHandlerCallRef call, EventRef event, void* data)
{
    MenuRef menu = nullptr;
    GetEventParameter(event, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu);
    AppendMenuItemTextWithCFString(menu, static_cast<CFStringRef>(data), 0, 'rcnt', nullptr);
    return CallNextEventHandler(call, event);
}

TEST_F(TrackingTest, PopUpChoiceByTitlesFindsItemsAddedWhileThePopUpOpens)
{
    MenuRef menu = Menu3();
    MenuRef format = NewMenu(140, "Format", {"Bold", "Italic"});
    SetMenuItemHierarchicalMenu(menu, 2, format);
    const EventTypeSpec populate{kEventClassMenu, kEventMenuPopulate};
    InstallEventHandler(GetMenuEventTarget(menu), PopulateWithRecent, 1, &populate, (void*)S("Recent"), nullptr);
    // Each title but the last must name an item that opens a submenu. Menu3 has the ID 0, so a
    // choice in the menu itself answers the bare item number, as 3 for "Three"; a path that leads
    // nowhere answers 0.
    struct Case {
        std::vector<std::string> titles;
        SInt32 selection;
    } cases[] = {
        {{"Three"}, 3},
        {{"Recent"}, 4},              // appended by the populate handler
        {{"-", "Italic"}, (140 << 16) | 2},
        {{"Nothing"}, 0},
        {{"One", "Bold"}, 0},         // One opens no submenu
        {{"-", "Bold", "More"}, 0},
    };
    for (const Case& c : cases) {
        // "Recent" does not exist yet when its title is queued, so the titles have to be looked up
        // after the populate event.
        mac::testing::QueueMenuChoiceByTitles(c.titles);
        EXPECT_EQ(c.selection, PopUpMenuSelect(menu, 0, 0, 0)) << c.titles.back();
        // Every pass adds another "Recent". Cutting the menu back to its three own items keeps the
        // next one at index 4, the number the second case expects.
        while (CountMenuItems(menu) > 3)
            DeleteMenuItem(menu, CountMenuItems(menu));
    }
}

TEST_F(TrackingTest, ChoosingAnItemOfAnOpenMenu)
{
    MenuRef menu = Menu3();
    Watch(menu);
    mac::testing::OpenMenu(menu, kMenuContextMenuBar);
    // Drops the entries of the opening, so that the comparison covers the choice alone.
    events.clear();
    EXPECT_EQ(eventNotHandledErr, mac::testing::ChooseMenuItem(menu, 1, kMenuContextMenuBar));
    EXPECT_EQ((std::vector<std::string>{"closed", "end", "process CMCm #1"}), events);
    // The menu has three items, so index 9 is refused with an error.
    EXPECT_EQ(menuItemNotFoundErr, mac::testing::ChooseMenuItem(menu, 9, kMenuContextMenuBar));
}

// Gives up a reference to the menu in the middle of an event of the kind that data points to. It
// is installed for several kinds but acts on one, and then passes the event on although the menu
// may have no other owner.
OSStatus ReleaseOnKind(EventHandlerCallRef call, EventRef event, void* data)
{
    if (GetEventKind(event) == *static_cast<UInt32*>(data)) {
        MenuRef menu = nullptr;
        GetEventParameter(event, kEventParamDirectObject, typeMenuRef, nullptr, sizeof menu, nullptr, &menu);
        ReleaseMenu(menu);
    }
    return CallNextEventHandler(call, event);
}

TEST_F(TrackingTest, HandlerMayReleaseTheMenuWhileItIsOpenedOrChosenFrom)
{
    // The caller's last reference may go in any event; the menu lasts until the tracking ends.
    for (UInt32 kind : {UInt32(kEventMenuBeginTracking), UInt32(kEventMenuPopulate), UInt32(kEventMenuClosed)}) {
        SCOPED_TRACE(kind);
        MenuRef menu = nullptr;
        // The reference from CreateNewMenu is the one the handler releases, so the test body
        // itself must not release the menu.
        CreateNewMenu(0, 0, &menu);
        AppendMenuItemTextWithCFString(menu, S("One"), 0, 'one ', nullptr);
        const EventTypeSpec types[] = {{kEventClassMenu, kEventMenuBeginTracking},
                                       {kEventClassMenu, kEventMenuPopulate},
                                       {kEventClassMenu, kEventMenuClosed}};
        // The handler reads the loop variable through its address. That works because the menu,
        // and its handler with it, is gone before the pass ends.
        InstallEventHandler(GetMenuEventTarget(menu), ReleaseOnKind, std::size(types), types, &kind, nullptr);
        Watch(menu);
        events.clear();
        mac::testing::OpenMenu(menu, kMenuContextPopUp);
        // Opening does not send the closed event, so in this case the menu must still be valid
        // after OpenMenu and goes only with the choice. The command is processed even though the
        // release came before it.
        if (kind == kEventMenuClosed) {
            ASSERT_TRUE(IsValidMenu(menu));
            mac::testing::ChooseMenuItem(menu, 1, kMenuContextPopUp);
            // The two spaces are right: the command ID 'one ' ends in a space and Name adds
            // another before the number.
            EXPECT_EQ("process one  #1", events.back());
        } else {
            // The release came at the start of the opening, yet the status requests that follow
            // still reach the menu's handlers.
            EXPECT_EQ("status one  #1", events.back());
        }
        EXPECT_FALSE(IsValidMenu(menu));
    }
}

// Copies the command into the HICommand that data points to. Answering noErr marks the event as
// handled, and UpdateMenuItemStatus reports that in the test.
OSStatus ReadStatus(EventHandlerCallRef, EventRef event, void* data)
{
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(HICommand), nullptr, data);
    return noErr;
}

TEST_F(TrackingTest, StatusUpdateNamesTheItemAndComesFromTheMenu)
{
    MenuRef menu = Menu3();
    HICommand seen;
    // Filled with a pattern so that a field the event leaves out cannot match an expected value by
    // chance.
    std::memset(&seen, 0xCC, sizeof seen);
    const EventTypeSpec status{kEventClassCommand, kEventCommandUpdateStatus};
    InstallEventHandler(GetApplicationEventTarget(), ReadStatus, 1, &status, &seen, nullptr);
    EXPECT_EQ(noErr, mac::testing::UpdateMenuItemStatus(menu, 3));
    EXPECT_EQ(UInt32(kHICommandFromMenu), seen.attributes);
    EXPECT_EQ('CMCm', seen.commandID);
    EXPECT_EQ(menu, seen.menu.menuRef);
    EXPECT_EQ(3, seen.menu.menuItemIndex);
}

TEST_F(TrackingTest, KeyMatching)
{
    MenuRef bar = NewMenu(0, "bar", {"Edit"});
    MenuRef edit = NewMenu(3, "Edit", {"Save", "Option S", "F5", "Disabled", "Plain"});
    SetMenuItemHierarchicalMenu(bar, 1, edit);
    SetItemCmd(edit, 1, 'S');
    SetItemCmd(edit, 2, 'S');
    // Items 1 and 2 share the letter S and differ by modifiers only: command for the first, option
    // without command for the second.
    SetMenuItemModifiers(edit, 2, kMenuOptionModifier | kMenuNoCommandModifier);
    SetMenuItemModifiers(edit, 3, kMenuNoCommandModifier);
    // The glyphs of the function keys follow one another, so four past F1 is F5.
    SetMenuItemKeyGlyph(edit, 3, kMenuF1Glyph + 4);
    SetItemCmd(edit, 4, 'D');
    DisableMenuItem(edit, 4);
    // The rows pass no menu to IsMenuKeyEvent, which then searches the root menu; "Edit" is
    // reached as a submenu of the bar.
    SetRootMenu(bar);

    // Letters match in either case, but modifiers must match exactly: command with option and S
    // fits neither item 1 nor item 2. The last row finds nothing because the bar itself has no
    // shortcuts.
    struct Row {
        const char* name;
        char character;
        UInt32 keyCode;
        UInt32 modifiers;
        MenuEventOptions options;
        bool matches;
        MenuItemIndex index;
    } rows[] = {
        {"command s", 's', 1, cmdKey, kMenuEventQueryOnly, true, 1},
        {"command S upper", 'S', 1, cmdKey, kMenuEventQueryOnly, true, 1},
        {"plain s", 's', 1, 0, kMenuEventQueryOnly, false, 0},
        {"option s without command", 's', 1, optionKey, kMenuEventQueryOnly, true, 2},
        {"command option s", 's', 1, cmdKey | optionKey, kMenuEventQueryOnly, false, 0},
        {"F5", 0x10, 0x60, 0, kMenuEventQueryOnly, true, 3},
        {"command F5", 0x10, 0x60, cmdKey, kMenuEventQueryOnly, false, 0},
        {"disabled", 'd', 2, cmdKey, kMenuEventQueryOnly, false, 0},
        {"disabled included", 'd', 2, cmdKey, kMenuEventQueryOnly | kMenuEventIncludeDisabledItems, true, 4},
        {"not in submenus", 's', 1, cmdKey, kMenuEventQueryOnly | kMenuEventDontCheckSubmenus, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventRef key = mac::testing::NewRawKeyEvent(row.character, row.keyCode, row.modifiers);
        // Marker values: a match must replace both, while a miss has to leave the index as it was.
        MenuRef found = reinterpret_cast<MenuRef>(0xCCCC);
        MenuItemIndex index = 0xCCCC;
        EXPECT_EQ(row.matches, IsMenuKeyEvent(nullptr, key, row.options, &found, &index) != 0);
        if (row.matches) {
            EXPECT_EQ(edit, found);
            EXPECT_EQ(row.index, index);
        } else {
            EXPECT_EQ(0xCCCC, index);
        }
        ReleaseEvent(key);
    }
}

// Items whose shortcut is a named key show its glyph; that key's code, or the character it alone
// types, chooses them.
TEST_F(TrackingTest, NamedKeyGlyphsMatchTheirKey)
{
    // The order matters: each glyph becomes the item at its position, counted from 1, and the rows
    // below name those numbers, from left arrow at 1 to help at 15.
    const SInt16 glyphs[] = {kMenuLeftArrowGlyph, kMenuRightArrowGlyph, kMenuUpArrowGlyph, kMenuDownArrowGlyph,
                             kMenuPageUpGlyph, kMenuPageDownGlyph, kMenuNorthwestArrowGlyph,
                             kMenuSoutheastArrowGlyph, kMenuEscapeGlyph, kMenuEnterGlyph, kMenuReturnGlyph,
                             kMenuClearGlyph, kMenuDeleteLeftGlyph, kMenuTabRightGlyph, kMenuHelpGlyph};
    MenuRef menu = NewMenu(4, "Keys");
    for (SInt16 glyph : glyphs) {
        MenuItemIndex index = 0;
        AppendMenuItemTextWithCFString(menu, S("key"), 0, 0, &index);
        SetMenuItemKeyGlyph(menu, index, glyph);
    }
    SetMenuItemModifiers(menu, 9, kMenuNoCommandModifier);  // Escape alone

    // Code 0xFF leaves the character alone to decide, and character 0 leaves it to the key code.
    // Escape and clear both type 0x1B, so only the codes 0x35 and 0x47 tell them apart; by
    // character alone with command, the clear item is not chosen.
    struct Row {
        const char* name;
        char character;
        UInt32 keyCode;
        UInt32 modifiers;
        MenuItemIndex index;  // 0: no match
    } rows[] = {
        {"left", 0x1C, 0x7B, cmdKey, 1},
        {"right", 0x1D, 0x7C, cmdKey, 2},
        {"up", 0x1E, 0x7E, cmdKey, 3},
        {"down", 0x1F, 0x7D, cmdKey, 4},
        {"page up", 0x0B, 0x74, cmdKey, 5},
        {"page down", 0x0C, 0x79, cmdKey, 6},
        {"home", 0x01, 0x73, cmdKey, 7},
        {"end", 0x04, 0x77, cmdKey, 8},
        {"escape", 0x1B, 0x35, 0, 9},
        {"enter", 0x03, 0x4C, cmdKey, 10},
        {"return", 0x0D, 0x24, cmdKey, 11},
        {"clear", 0x1B, 0x47, cmdKey, 12},
        {"delete", 0x08, 0x33, cmdKey, 13},
        {"tab", 0x09, 0x30, cmdKey, 14},
        {"help", 0x05, 0x72, cmdKey, 15},
        {"return by its character", 0x0D, 0xFF, cmdKey, 11},
        {"left by its key code", 0, 0x7B, cmdKey, 1},
        {"escape with command", 0x1B, 0x35, cmdKey, 0},
        {"clear without command", 0x1B, 0x47, 0, 0},
        {"clear's character is escape's", 0x1B, 0xFF, cmdKey, 0},
        {"plain letter", 'a', 0x00, cmdKey, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EventRef key = mac::testing::NewRawKeyEvent(row.character, row.keyCode, row.modifiers);
        MenuRef found = reinterpret_cast<MenuRef>(0xCCCC);
        MenuItemIndex index = 0xCCCC;
        EXPECT_EQ(row.index != 0, IsMenuKeyEvent(menu, key, kMenuEventQueryOnly, &found, &index) != 0);
        // On a miss the index must still hold its marker, not 0.
        EXPECT_EQ(row.index != 0 ? row.index : MenuItemIndex(0xCCCC), index);
        ReleaseEvent(key);
    }
}

TEST_F(TrackingTest, KeyMatchWithoutQueryOnlyProcessesTheCommand)
{
    MenuRef menu = Menu3();
    SetItemCmd(menu, 3, 'T');
    Watch(menu);
    EventRef key = mac::testing::NewRawKeyEvent('t', 17, cmdKey);
    // Without the query-only option a match also carries out the command. The menu is enabled and
    // its items asked for their status first, but no tracking, populate or opening event is sent.
    EXPECT_TRUE(IsMenuKeyEvent(menu, key, 0, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"enable", "status CMCm #1", "status CMCm #3", "process CMCm #3"}), events);
    events.clear();
    // The same key as a query gives the same answer and the same updates, only without the
    // "process" entry. Callers may pass null for the menu and index they do not need.
    EXPECT_TRUE(IsMenuKeyEvent(menu, key, kMenuEventQueryOnly, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"enable", "status CMCm #1", "status CMCm #3"}), events);
    ReleaseEvent(key);
}

// Disables the very item whose status is asked for and reports the event as handled.
OSStatus DisableOnStatus(EventHandlerCallRef, EventRef event, void*)
{
    HICommand command{};
    GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command);
    DisableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    return noErr;
}

TEST_F(TrackingTest, KeyMatchingAsksForTheStatusOfItemsFirst)
{
    // An item that its status handler disables is no shortcut, in the menu or in a submenu.
    MenuRef menu = Menu3();
    MenuRef sub = NewMenu(7, "Sub", {"Deep"});
    SetMenuItemCommandID(sub, 1, 'CMCm');
    SetItemCmd(sub, 1, 'D');
    SetItemCmd(menu, 3, 'T');
    SetMenuItemHierarchicalMenu(menu, 2, sub);
    const EventTypeSpec status{kEventClassCommand, kEventCommandUpdateStatus};
    InstallEventHandler(GetApplicationEventTarget(), DisableOnStatus, 1, &status, nullptr, nullptr);
    // 't' would match item 3 of the menu and 'd' the item in the submenu, so both depths are
    // covered. Only the character changes; the key code stays 17.
    for (char key : {'t', 'd'}) {
        SCOPED_TRACE(key);
        EventRef event = mac::testing::NewRawKeyEvent(key, 17, cmdKey);
        EXPECT_FALSE(IsMenuKeyEvent(menu, event, kMenuEventQueryOnly, nullptr, nullptr));
        ReleaseEvent(event);
    }
    // Shows that the keys failed because the handler had disabled both items, not because they
    // matched nothing.
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    EXPECT_FALSE(IsMenuItemEnabled(sub, 1));
}

TEST_F(TrackingTest, KeyMatchingUpdatesASharedSubmenuOnce)
{
    MenuRef menu = NewMenu(0, "Context", {"A", "B"});
    MenuRef sub = NewMenu(7, "Sub", {"Deep"});
    SetMenuItemCommandID(sub, 1, 'CMCm');
    SetMenuItemHierarchicalMenu(menu, 1, sub);
    SetMenuItemHierarchicalMenu(menu, 2, sub);
    Watch(sub);
    // No item has Q as its shortcut, so the search cannot stop early and has to come past the
    // submenu by both items.
    EventRef key = mac::testing::NewRawKeyEvent('q', 12, cmdKey);
    EXPECT_FALSE(IsMenuKeyEvent(menu, key, kMenuEventQueryOnly, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"enable", "status CMCm #1"}), events);
    ReleaseEvent(key);
}

// Menus reached through several items, or around a cycle longer than one menu, are searched once:
// a ladder of 40 menus whose two items both lead to the next would take 2^40 steps otherwise.
TEST_F(TrackingTest, SharedAndCyclicSubmenusAreSearchedOnce)
{
    std::vector<MenuRef> ladder;
    for (MenuID id = 1; id <= 40; ++id)
        ladder.push_back(NewMenu(id, "Rung", {"Left", "Right"}));
    // Stops one short of the end, because the last menu has no next one; its first item closes the
    // cycle instead.
    for (size_t i = 0; i + 1 < ladder.size(); ++i) {
        SetMenuItemHierarchicalMenu(ladder[i], 1, ladder[i + 1]);
        SetMenuItemHierarchicalMenu(ladder[i], 2, ladder[i + 1]);
    }
    MenuRef last = ladder.back();
    SetMenuItemHierarchicalMenu(last, 1, ladder.front());  // the cycle back to the top
    SetMenuItemCommandID(last, 2, 'Last');
    SetItemCmd(last, 2, 'L');
    SetRootMenu(ladder.front());

    // A key that matches nothing is the hardest case, as every menu must be visited before the
    // answer is no.
    EventRef miss = mac::testing::NewRawKeyEvent('q', 12, cmdKey);
    EXPECT_FALSE(IsMenuKeyEvent(nullptr, miss, kMenuEventQueryOnly, nullptr, nullptr));
    ReleaseEvent(miss);
    EventRef hit = mac::testing::NewRawKeyEvent('l', 37, cmdKey);
    MenuRef found = nullptr;
    MenuItemIndex index = 0;
    // The only shortcut sits on the last rung, so the search must get through all 40 menus and
    // still find it.
    EXPECT_TRUE(IsMenuKeyEvent(nullptr, hit, kMenuEventQueryOnly, &found, &index));
    EXPECT_EQ(last, found);
    EXPECT_EQ(2, index);
    ReleaseEvent(hit);

    // Looking up a command ID or a menu ID that does not exist must come to an end in the same
    // cyclic menus.
    EXPECT_EQ(menuItemNotFoundErr, GetIndMenuItemWithCommandID(nullptr, 'none', 1, nullptr, nullptr));
    EXPECT_EQ(nullptr, GetMenuHandle(999));

    MenuRef stray = NewMenu(77, "Stray", {"Away"});
    mac::testing::QueueMenuChoice(stray, 1);  // not reachable from the pop-up
    EXPECT_EQ(0, PopUpMenuSelect(ladder.front(), 0, 0, 0));
    mac::testing::QueueMenuChoice(last, 2);
    // The last rung has the ID 40, so the answer is 40 * 65536 + 2 = 2621442.
    EXPECT_EQ((SInt32(40) << 16) | 2, PopUpMenuSelect(ladder.front(), 0, 0, 0));

    SetMenuItemHierarchicalMenu(last, 1, nullptr);  // break the cycle so every menu goes
}

TEST_F(TrackingTest, KeyMatchingRefusesWhatIsNoKeyEvent)
{
    MenuRef menu = Menu3();
    // Gives the menu a shortcut, so that there is something to match if the event were taken for a
    // key.
    SetItemCmd(menu, 1, 'A');
    EventRef click = nullptr;
    CreateEvent(nullptr, kEventClassMouse, kEventMouseDown, 0, 0, &click);
    EXPECT_FALSE(IsMenuKeyEvent(menu, click, kMenuEventQueryOnly, nullptr, nullptr));
    // A null event gets a plain no as well.
    EXPECT_FALSE(IsMenuKeyEvent(menu, nullptr, kMenuEventQueryOnly, nullptr, nullptr));
    ReleaseEvent(click);
}

} // namespace
