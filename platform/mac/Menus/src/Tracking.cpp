// Menu tracking: opening events, choices, key matching and pop-up menus.
#include "KeyGlyphs.h"
#include "MenuObject.h"

#include <mac/carbonevents/ObjectTargets.h>
#include <mac/testing/Menus.h>

#include <cctype>
#include <deque>
#include <set>

namespace macmenus {
namespace {

// Plays out menu tracking without a user: opens menus, matches keys to items and runs pop-ups from
// a queue of prepared choices. PopUpMenuSelect takes the front choice, opens the menu, finds the
// path to the chosen item, then sends the closing events and the item's command. IsMenuKeyEvent
// first lets handlers update item states and then searches for the shortcut. Handlers can change
// or release menus during any event, so menus are held and items looked up again after sending.
struct Choice {
    MenuRef menu;  // null: cancel, unless titles name the item
    MenuItemIndex item;
    std::vector<std::string> titles;  // item texts from the menu shown down
};

struct TrackingState {
    std::deque<Choice> choices;
    std::vector<mac::testing::PopUpRecord> popUps;
};

// Built on first use, so it does not depend on the order in which static objects are initialized.
TrackingState& tracking()
{
    static TrackingState s;
    return s;
}

bool ModifiersMatch(UInt8 itemModifiers, UInt32 eventModifiers)
{
    auto wants = [&](UInt8 bit) { return (itemModifiers & bit) != 0; };
    auto has = [&](UInt32 bit) { return (eventModifiers & bit) != 0; };
    // Command is the inverted case: an item's modifiers of 0 require it, and
    // kMenuNoCommandModifier requires its absence. The four keys must match exactly, so
    // Command-Shift-L does not trigger Command-L; other event bits, such as caps lock, are
    // ignored.
    return has(cmdKey) == !wants(kMenuNoCommandModifier) && has(shiftKey) == wants(kMenuShiftModifier) &&
           has(optionKey) == wants(kMenuOptionModifier) && has(controlKey) == wants(kMenuControlModifier);
}

bool KeyMatches(const Item& item, char character, UInt32 keyCode, UInt32 modifiers)
{
    if (item.attributes & (kMenuItemAttrHidden | kMenuItemAttrSeparator))
        return false;
    if (!ModifiersMatch(item.modifiers, modifiers))
        return false;
    // A glyph that does not match is no refusal; the item's command key can still match below.
    if (item.glyph != kMenuNullGlyph && GlyphKeyMatches(item.glyph, character, keyCode))
        return true;
    if (item.commandKey == 0)
        return false;
    // With virtualKey set, commandKey holds a key code and the character is ignored.
    if (item.virtualKey)
        return keyCode == item.commandKey;
    // Case is ignored, so an item with 'L' matches a typed 'l'. The cast keeps characters above
    // 127 from reaching tolower as negative values, for which it is undefined.
    return std::tolower(static_cast<unsigned char>(character)) == std::tolower(item.commandKey & 0xFF);
}

// The first item whose shortcut the key is; each menu is searched once.
bool FindKey(MenuRef menu, bool includeDisabled, bool submenus, char character, UInt32 keyCode,
             UInt32 modifiers, MenuRef& outMenu, MenuItemIndex& outIndex, std::set<MenuRef>& searched,
             int depth = 0)
{
    // The searched set ends cycles among submenus, and the depth limit bounds the recursion. A
    // disabled menu hides its submenus as well, unless disabled items are included.
    if (!Live(menu) || depth > kMaxSubmenuDepth || !searched.insert(menu).second || (!includeDisabled && !menu->enabled))
        return false;
    // The counter is wider than MenuItemIndex: in a full menu of 65535 items it must reach 65536
    // for the loop to end.
    for (UInt32 i = 1; i <= menu->items.size(); ++i) {
        const Item& item = menu->items[i - 1];
        bool enabled = !(item.attributes & kMenuItemAttrDisabled);
        if ((enabled || includeDisabled) && KeyMatches(item, character, keyCode, modifiers)) {
            outMenu = menu;
            outIndex = i;
            return true;
        }
        // A submenu is searched before the items that follow it, so a match below item 2 wins over
        // one at item 3.
        if (submenus && item.submenu &&
            FindKey(item.submenu, includeDisabled, submenus, character, keyCode, modifiers, outMenu,
                    outIndex, searched, depth + 1))
            return true;
    }
    return false;
}

// The menus from `top` down to `wanted` through item submenus, or empty; each menu is tried once.
bool PathTo(MenuRef top, MenuRef wanted, std::vector<MenuRef>& path, std::set<MenuRef>& tried, int depth = 0)
{
    if (!Live(top) || depth > kMaxSubmenuDepth || !tried.insert(top).second)
        return false;
    path.push_back(top);
    if (top == wanted)
        return true;
    for (const Item& item : top->items)
        if (item.submenu && PathTo(item.submenu, wanted, path, tried, depth + 1))
            return true;
    // Takes back the dead end. If A holds B and then C, looking for C grows the path to A, B,
    // shrinks it to A and ends with A, C.
    path.pop_back();
    return false;
}

// The menu must be live and the index between 1 and the item count; nothing is checked here.
HICommand CommandOf(MenuRef menu, MenuItemIndex index)
{
    HICommand command{kHICommandFromMenu, menu->items[index - 1].command, {menu, index}};
    return command;
}

OSStatus SendItemCommand(MenuRef menu, MenuItemIndex index, UInt32 kind, UInt32 context)
{
    HICommand command = CommandOf(menu, index);
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kind, 0, kEventAttributeNone, &event);
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof context, &context);
    OSStatus result = SendEventToEventTarget(event, menu->target);
    ReleaseEvent(event);
    return result;
}

// Before matching keys, each menu that is searched hears kEventMenuEnableItems and every item with
// a command a status update, so that handlers can disable what must not run.
// A submenu shown from several items is updated once.
void UpdateForKeyMatching(MenuRef menu, bool submenus, std::set<MenuRef>& updated)
{
    // Inserting before any event is sent also stops the recursion when submenus form a cycle.
    if (!Live(menu) || !updated.insert(menu).second)
        return;
    SendMenuEvent(menu, kEventMenuEnableItems, kMenuContextKeyMatching);
    // Liveness and count are tested on every pass, because a handler may release the menu or
    // delete items.
    for (UInt32 i = 1; Live(menu) && i <= menu->items.size(); ++i) {
        if (menu->items[i - 1].command)
            SendItemCommand(menu, i, kEventCommandUpdateStatus, kMenuContextKeyMatching);
        // The item is looked up afresh, since the status handler may have removed it or changed
        // its submenu.
        if (Item* item = ItemAt(menu, i); submenus && item && item->submenu)
            UpdateForKeyMatching(item->submenu, submenus, updated);
    }
}

// Keeps a menu alive while it is tracked: handlers may release the caller's reference meanwhile.
class MenuHold {
public:
    // A menu already being disposed of refuses both the retain and the release, so the pair stays
    // balanced. The release can be the last one and then destroys the menu at the end of the
    // scope.
    explicit MenuHold(MenuRef menu) : menu_(menu) { RetainMenu(menu_); }
    ~MenuHold() { ReleaseMenu(menu_); }
    // A copy would release the menu twice for one retain.
    MenuHold(const MenuHold&) = delete;
    MenuHold& operator=(const MenuHold&) = delete;

private:
    MenuRef menu_;
};

// Shows the submenus of a path as the user opens them, each propagating to the menu above it.
class SubmenuChain {
public:
    SubmenuChain(const std::vector<MenuRef>& path, UInt32 context) : path_(path)
    {
        // Starts at 1 because the caller has already opened the top menu.
        for (size_t i = 1; i < path_.size(); ++i) {
            EventTargetRef target = path_[i]->target;
            saved_.push_back(macevents::GetEventTargetParent(target));
            // The parent is set before the submenu opens, so that its opening events already reach
            // the menu above.
            macevents::SetEventTargetParent(target, path_[i - 1]->target);
            mac::testing::OpenMenu(path_[i], context | kMenuContextSubmenu, false);
        }
    }
    // Restores the parents from the deepest menu up, skipping menus that handlers destroyed.
    // saved_[i - 1] belongs to path_[i], as the top menu has no entry: a path of three menus
    // restores 2 and then 1, and a path of one restores nothing.
    ~SubmenuChain()
    {
        for (size_t i = path_.size(); i-- > 1;)
            if (Live(path_[i]))
                macevents::SetEventTargetParent(path_[i]->target, saved_[i - 1]);
    }

private:
    std::vector<MenuRef> path_;
    std::vector<EventTargetRef> saved_;
};

// The menu and item that item texts name from `menu` down; false when one is missing.
bool ResolveTitles(MenuRef menu, const std::vector<std::string>& titles, Choice& choice)
{
    for (size_t level = 0; level < titles.size(); ++level) {
        if (!Live(menu))
            return false;
        // Indexes start at 1, so 0 can stand for not found; the first item with the title wins.
        MenuItemIndex found = 0;
        for (UInt32 i = 1; !found && i <= menu->items.size(); ++i)
            if (menu->items[i - 1].text.Utf8() == titles[level])
                found = i;
        if (!found)
            return false;
        if (level + 1 == titles.size()) {
            choice.menu = menu;
            choice.item = found;
            return true;
        }
        // An item without a submenu gives null here, which the Live test of the next round turns
        // into a failure.
        menu = menu->items[found - 1].submenu;
    }
    return false;
}

} // namespace

void ResetTracking()
{
    tracking() = TrackingState{};
}

} // namespace macmenus

using namespace macmenus;

Boolean IsMenuKeyEvent(MenuRef startMenu, EventRef event, MenuEventOptions options, MenuRef* outMenu,
                       MenuItemIndex* outMenuItem)
{
    // A null start menu means the root menu, while a stale one is refused and does not fall back
    // to it.
    MenuRef menu = startMenu ? Live(startMenu) : Root();
    if (!menu || !event || GetEventClass(event) != kEventClassKeyboard ||
        (GetEventKind(event) != kEventRawKeyDown && GetEventKind(event) != kEventRawKeyRepeat))
        return false;
    // The zeros stand when the event lacks a parameter.
    char character = 0;
    UInt32 keyCode = 0, modifiers = 0;
    GetEventParameter(event, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
    GetEventParameter(event, kEventParamKeyCode, typeUInt32, nullptr, sizeof keyCode, nullptr, &keyCode);
    GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
    MenuHold hold(menu);
    std::set<MenuRef> updated;
    // Runs before the search so that FindKey sees items the handlers have just disabled. It
    // happens for queries too; kMenuEventQueryOnly holds back only the command.
    UpdateForKeyMatching(menu, !(options & kMenuEventDontCheckSubmenus), updated);
    MenuRef found = nullptr;
    MenuItemIndex index = 0;
    std::set<MenuRef> searched;
    if (!FindKey(menu, options & kMenuEventIncludeDisabledItems, !(options & kMenuEventDontCheckSubmenus),
                 character, keyCode, modifiers, found, index, searched))
        return false;
    if (outMenu)
        *outMenu = found;
    if (outMenuItem)
        *outMenuItem = index;
    // No handler has run since FindKey, so the found menu and index still hold. A matched item
    // without a command counts as a match but sends nothing.
    if (!(options & kMenuEventQueryOnly) && found->items[index - 1].command) {
        HICommand command = CommandOf(found, index);
        ProcessHICommand(&command);
    }
    return true;
}

SInt32 PopUpMenuSelect(MenuRef menu, short top, short left, short popUpItem)
{
    if (!Live(menu))
        return 0;
    MenuHold hold(menu);
    // Recorded before opening, so a pop-up that is cancelled is listed too.
    tracking().popUps.push_back({menu, top, left, popUpItem});
    const UInt32 context = kMenuContextPopUp | kMenuContextPopUpTracking;
    Choice choice{nullptr, 0, {}};
    // The choice leaves the queue before any event is sent, so a pop-up shown by a handler takes
    // the next one. An empty queue acts as a cancel.
    if (!tracking().choices.empty()) {
        choice = tracking().choices.front();
        tracking().choices.pop_front();
    }
    SInt32 selection = 0;
    if (mac::testing::OpenMenu(menu, context) != userCanceledErr) {
        if (!choice.titles.empty() && !ResolveTitles(menu, choice.titles, choice))
            choice.menu = nullptr;  // populated while opening, so resolved only now
        std::vector<MenuRef> path;
        std::set<MenuRef> tried;
        Item* item = choice.menu ? ItemAt(choice.menu, choice.item) : nullptr;
        // A missing or disabled item, or a menu that cannot be reached from this one, ends like a
        // cancel with a selection of 0.
        if (item && PathTo(menu, choice.menu, path, tried) && !(item->attributes & kMenuItemAttrDisabled)) {
            SubmenuChain shown(path, context);
            // The menu ID fills the high 16 bits and the item the low ones: ID 5 and item 65535
            // give 393215. It is computed before the closing events, whose handlers may release
            // the menu.
            selection = (SInt32(UInt16(GetMenuID(choice.menu))) << 16) | choice.item;
            // Menus close from the deepest up; tracking then ends once, for the top menu.
            for (auto m = path.rbegin(); m != path.rend(); ++m)
                SendMenuEvent(*m, kEventMenuClosed, context);
            SendMenuEvent(menu, kEventMenuEndTracking, context);
            // Looked up again because the closing handlers may have removed the item. The submenu
            // chain is still in place while the command is processed.
            if (Item* chosen = ItemAt(choice.menu, choice.item); chosen && chosen->command) {
                HICommand command = CommandOf(choice.menu, choice.item);
                ProcessHICommand(&command);
            }
        } else {
            SendMenuEvent(menu, kEventMenuClosed, context);
            SendMenuEvent(menu, kEventMenuEndTracking, context);
        }
    }
    return selection;
}

namespace mac::testing {

// The choice holds no reference to the menu, so one released before the pop-up runs counts as a
// cancel.
void QueueMenuChoice(MenuRef menu, MenuItemIndex item) { tracking().choices.push_back({menu, item, {}}); }
void QueueMenuCancel() { tracking().choices.push_back({nullptr, 0, {}}); }
void QueueMenuChoiceByTitles(std::vector<std::string> titles)
{
    tracking().choices.push_back({nullptr, 0, std::move(titles)});
}
std::vector<PopUpRecord> PopUps() { return tracking().popUps; }

OSStatus OpenMenu(MenuRef menu, UInt32 menuContext, bool beginTracking)
{
    if (!Live(menu))
        return paramErr;
    MenuHold hold(menu);
    if (beginTracking)
        SendMenuEvent(menu, kEventMenuBeginTracking, menuContext);
    // Populate handlers may add items, so this event precedes opening and the status updates.
    SendMenuEvent(menu, kEventMenuPopulate, menuContext);
    bool first = !menu->openedBefore;
    // Set before the event is sent, so a nested opening from a handler is not reported as first. A
    // cancelled opening counts as well.
    menu->openedBefore = true;
    OSStatus opening = SendMenuEvent(menu, kEventMenuOpening, menuContext, first);
    // Cancelling skips the enabling and status events, and ends tracking only if this call began
    // it.
    if (opening == userCanceledErr) {
        if (beginTracking)
            SendMenuEvent(menu, kEventMenuEndTracking, menuContext);
        return opening;
    }
    SendMenuEvent(menu, kEventMenuEnableItems, menuContext);
    for (UInt32 i = 1; Live(menu) && i <= menu->items.size(); ++i)
        if (menu->items[i - 1].command)
            SendItemCommand(menu, i, kEventCommandUpdateStatus, menuContext);
    return opening;
}

OSStatus ChooseMenuItem(MenuRef menu, MenuItemIndex index, UInt32 menuContext)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    MenuHold hold(menu);
    // Read before the closing events: an item disabled at the time of the choice stays refused
    // even if a handler then enables it.
    bool enabled = !(item->attributes & kMenuItemAttrDisabled);
    SendMenuEvent(menu, kEventMenuClosed, menuContext);
    SendMenuEvent(menu, kEventMenuEndTracking, menuContext);
    item = ItemAt(menu, index);  // the handlers may have changed the menu
    if (!item || !enabled || item->command == 0)
        return eventNotHandledErr;
    HICommand command = CommandOf(menu, index);
    return ProcessHICommand(&command);
}

OSStatus UpdateMenuItemStatus(MenuRef menu, MenuItemIndex index)
{
    if (!ItemAt(menu, index))
        return ItemError(menu);
    return SendItemCommand(menu, index, kEventCommandUpdateStatus, kMenuContextMenuEnabling);
}

} // namespace mac::testing
