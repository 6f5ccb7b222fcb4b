// What the Carbon event handlers ask of the manager: chosen custom items carried out, their
// enabling and marks kept in step with the host's own items, keys offered to context menus, host
// lists filled into menus about to open.
#include <cstdlib>
#include <cstring>

#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "TRDynamicItems.h"
#include "TRHostState.h"
#include "TRHostWindows.h"
#include "TRMacMenus.h"
#include "TRMenuMgr.h"
#include "fmx/AppShim.h"
#include "fmx/FmObjects.h"

namespace {

// Marks items whose data can be read from the menu item itself.
constexpr MenuCommand kCustomItem = 'CMCm';
// Marks items of the AppKit application menu, whose data comes through libappshim.
constexpr MenuCommand kCustomAppMenuItem = 'CCMC';
constexpr MenuCommand kMinimize = 'mini';
constexpr UInt32 kEnableContext = 0x150000;
constexpr CharParameter kCheckMark = 18;

// Gives 0 when the item has no command ID or cannot be read, which matches none of the commands
// compared here.
MenuCommand CommandOf(MenuRef menu, MenuItemIndex item)
{
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, item, &command);
    return command;
}

// The data of an item of the AppKit application menu (0-based), copied by libappshim.
bool AppMenuItemData(uint16_t index, FMMenuItemData& out)
{
    void* copy = nullptr;
    if (!fmx::ShimGetApplMenuItemData(index, &copy) || !copy)
        return false;
    // A size of 0 marks an unusable record, which is not read. The copy belongs to this function
    // and is freed either way.
    size_t size = FMMenuItemData::RecordSize(copy);
    bool ok = size && out.GetMenuItemData(copy, size);
    std::free(copy);
    return ok;
}

// The command is taken by value: only the event changes, and the caller's command keeps its ID.
void SetEventCommand(EventRef event, HICommand command, MenuCommand id)
{
    command.commandID = id;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof command, &command);
}

void EnableItem(MenuRef menu, MenuItemIndex item, bool enable)
{
    if (enable)
        EnableMenuItem(menu, item);
    else
        DisableMenuItem(menu, item);
}

// The host updates its own menu before its items are looked at.
void AskHostToEnable(MenuRef hostMenu)
{
    EventRef event = nullptr;
    if (CreateEvent(nullptr, kEventClassMenu, kEventMenuEnableItems, 0, 0, &event) != noErr)
        return;
    Boolean forKey = true;
    UInt32 context = kEnableContext;
    SetEventParameter(event, kEventParamDirectObject, typeMenuRef, sizeof hostMenu, &hostMenu);
    SetEventParameter(event, kEventParamEnableMenuForKeyEvent, typeBoolean, sizeof forKey, &forKey);
    SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof context, &context);
    // Sent directly and not queued, so the host's items are up to date when this returns.
    SendEventToEventTarget(event, GetMenuEventTarget(hostMenu));
    ReleaseEvent(event);
}

// A modal window in front leaves the host's front window unhighlighted.
bool ModalWindowInFront()
{
    WindowRef front = static_cast<WindowRef>(GetFrontWindowRef());
    return front && !IsWindowHilited(front);
}

// Without a current session no script counts as paused.
bool ScriptPaused()
{
    fmx::FmSession session = fmx::FmSession::GetCurrent();
    return !session.IsNull() && session.IsScriptPaused();
}

}  // namespace

// Carries out a chosen item. Returning noErr ends the event, so the host sees only what is passed
// to the next handler.
OSStatus TRMenuMgr::ProcessCommand(EventHandlerCallRef call, EventRef event, const HICommand& command)
{
    switch (command.commandID) {
    case kCustomItem:
    case kCustomAppMenuItem: {
        FMMenuItemData data;
        bool read = command.commandID == kCustomItem
                        ? FMMenuItemData::Probe(command.menu.menuRef, command.menu.menuItemIndex, data)
                        : AppMenuItemData(command.menu.menuItemIndex, data);
        // An ordinary custom item without readable data is swallowed, since its ID means nothing
        // to the host. An application menu item is passed on.
        if (!read)
            return command.commandID == kCustomItem ? noErr : CallNextEventHandler(call, event);
        if (data.kind == FMMenuItemData::kHostCommand) {
            MenuRef hostMenu = nullptr;
            MenuItemIndex hostItem = 0;
            // FindFMMenuItem also returns true with a null menu, so the menu is tested before its
            // command is read.
            if (FindFMMenuItem(data.commandID, &hostMenu, &hostItem) && hostMenu &&
                CommandOf(hostMenu, hostItem) == kMinimize) {
                // The host minimizes the front window itself.
                if (!ScriptPaused())
                    SetEventCommand(event, command, kMinimize);
                return CallNextEventHandler(call, event);
            }
            RunFMCommand(data.commandID, &data.userString, data.listIndex);
        } else if (data.kind == FMMenuItemData::kScript) {
            RunMenuScript(data.scriptName, data.userString);
        }
        return noErr;
    }
    case kHICommandQuit:
    case kHICommandPreferences: {
        // A bar's own script replaces the host's action: once it has run, the event ends here and
        // the host neither quits nor opens its preferences.
        const std::string* script = BarScript(command.commandID);
        if (!script)
            return CallNextEventHandler(call, event);
        RunMenuScript(*script, "");
        return noErr;
    }
    default:
        return CallNextEventHandler(call, event);
    }
}

// Null means the host's own behaviour applies: no bar is installed, or its script is empty. The
// pointer leads into the installed bar's settings and must not be kept beyond that bar.
const std::string* TRMenuMgr::BarScript(MenuCommand command) const
{
    if (!installed_)
        return nullptr;
    const TRAppItemSettings& s = installed_->GetSettings();
    const std::string& script = command == kHICommandQuit ? s.quitScript : s.prefsScript;
    return script.empty() ? nullptr : &script;
}

OSStatus TRMenuMgr::UpdateCommandStatus(EventHandlerCallRef call, EventRef event, const HICommand& command)
{
    // Only commands from a menu carry the menu and item that the code below changes.
    if (!(command.attributes & kHICommandFromMenu))
        return noErr;
    switch (command.commandID) {
    case kHICommandQuit:
    case kHICommandPreferences: {
        // A script also proves that a bar is installed, so installed_ can be used below without
        // another check.
        if (!BarScript(command.commandID))
            return CallNextEventHandler(call, event);
        const TRAppItemSettings& s = installed_->GetSettings();
        bool enabled = (command.commandID == kHICommandQuit ? s.quitEnabled : s.prefsEnabled) != 0;
        EnableItem(command.menu.menuRef, command.menu.menuItemIndex, enabled);
        return noErr;
    }
    case kHICommandAppHelp:
        // Application help is available only while no custom bar is installed.
        EnableItem(command.menu.menuRef, command.menu.menuItemIndex, !installed_);
        return noErr;
    case kCustomItem:
        return UpdateCustomItem(call, event, command);
    default:
        return CallNextEventHandler(call, event);
    }
}

// Cases are tried in order: a modal window disables everything, then items without data, then
// scripts and other custom items by their own settings, and last host commands, which follow the
// host's item.
OSStatus TRMenuMgr::UpdateCustomItem(EventHandlerCallRef call, EventRef event, const HICommand& command)
{
    MenuRef menu = command.menu.menuRef;
    MenuItemIndex item = command.menu.menuItemIndex;
    if (ModalWindowInFront()) {
        // A modal window is in front: nothing of ours may run.
        EnableInstalledMenus(false);
        DisableMenuItem(menu, item);
        return noErr;
    }
    SetThemeCursor(kThemeArrowCursor);
    FMMenuItemData data;
    if (!FMMenuItemData::Probe(menu, item, data)) {
        // An item without data is useful only as the parent of a submenu, so it is enabled just
        // for that.
        EnableItem(menu, item, TRItemSubmenu(menu, item) != nullptr);
        return noErr;
    }
    if (data.kind != FMMenuItemData::kHostCommand) {
        EnableItem(menu, item, data.enabled != 0);
        CheckMenuItem(menu, item, data.checked != 0);
        return noErr;
    }
    MenuRef hostMenu = nullptr;
    MenuItemIndex hostItem = 0;
    // The host knows the command but its item cannot be reached now, so choosing it could do
    // nothing.
    if (!FindFMMenuItem(data.commandID, &hostMenu, &hostItem)) {
        DisableMenuItem(menu, item);
        return noErr;
    }
    // Must come before the host item is looked at, or its state from an earlier moment would be
    // copied.
    if (hostMenu && TRHostVersion() >= 55)
        AskHostToEnable(hostMenu);
    if (hostMenu && CommandOf(hostMenu, hostItem) == kMinimize) {
        // The host enables its Minimize item itself: it is asked in this item's place.
        SetMenuItemCommandID(menu, item, kMinimize);
        SetEventCommand(event, command, kMinimize);
        OSStatus result = CallNextEventHandler(call, event);
        // The custom ID has to come back, or choosing the item would no longer reach
        // ProcessCommand as a custom item.
        SetMenuItemCommandID(menu, item, kCustomItem);
        return result;
    }
    // A list entry lies its offset below the command's own item: host item 4 with list index 2
    // mirrors item 6.
    MirrorHostItem(menu, item, data, hostMenu, MenuItemIndex(hostItem + data.listIndex));
    return noErr;
}

// Copies the enabling, check mark and, unless the item has its own caption, the text of the host's
// item.
void TRMenuMgr::MirrorHostItem(MenuRef menu, MenuItemIndex item, const FMMenuItemData& data, MenuRef hostMenu,
                               MenuItemIndex hostItem)
{
    // With no host item to follow, or an index past the menu's end because a list became shorter,
    // the item is disabled. Only an enabled quit command stays available, as it needs no host item
    // to run.
    if (!hostMenu || !hostItem || hostItem > CountMenuItems(hostMenu)) {
        EnableItem(menu, item, uint32_t(data.commandID) == kFMCommandQuit && data.enabled);
        return;
    }
    // An item disabled by its own code stays so, whatever the host's item says.
    if (!data.enabled) {
        DisableMenuItem(menu, item);
        return;
    }
    // While a script's pop-up is tracked, the item is enabled without looking at the host item's
    // state, mark or text.
    if (trackingPopup_) {
        EnableItem(menu, item, true);
        return;
    }
    EnableItem(menu, item, IsMenuItemEnabled(hostMenu, hostItem));
    CharParameter mark = 0;
    GetItemMark(hostMenu, hostItem, &mark);
    CheckMenuItem(menu, item, mark == kCheckMark);
    if (!data.ownCaption)
        TRSetItemText(menu, item, TRItemText(hostMenu, hostItem));
}

// Counts from 1 like Carbon menus, while libappshim counts from 0: item 3 here is its entry 2.
// Indexes outside the menu are ignored.
void TRMenuMgr::UpdateApplMenuItem(int index)
{
    MenuRef app = fmx::ShimGetCarbonAppleMenu();
    if (!app || index < 1 || index > CountMenuItems(app))
        return;
    MenuItemIndex item = MenuItemIndex(index);
    FMMenuItemData data;
    if (!AppMenuItemData(uint16_t(index - 1), data)) {
        // No item of the bar (libappshim's own Preferences item, a submenu): its AppKit side keeps
        // the state it has.
        EnableItem(app, item, TRItemSubmenu(app, item) != nullptr);
        return;
    }
    // The state is worked out on the menu's Carbon side by the rules of the bar's items.
    if (ModalWindowInFront()) {
        EnableInstalledMenus(false);
        DisableMenuItem(app, item);
    } else if (data.kind != FMMenuItemData::kHostCommand) {
        EnableItem(app, item, data.enabled != 0);
        CheckMenuItem(app, item, data.checked != 0);
    } else {
        MenuRef hostMenu = nullptr;
        MenuItemIndex hostItem = 0;
        // Both variables start empty, since a command without a host item may leave them
        // unwritten; MirrorHostItem then gets a null menu.
        if (FindFMMenuItem(data.commandID, &hostMenu, &hostItem)) {
            if (hostMenu)
                AskHostToEnable(hostMenu);  // called from version 55 on only
            MirrorHostItem(app, item, data, hostMenu, MenuItemIndex(hostItem + data.listIndex));
        } else {
            DisableMenuItem(app, item);
        }
    }
    // The user sees the AppKit item, which does not follow its Carbon side's enabling.
    fmx::ShimEnableApplMenuItem(uint16_t(index - 1), IsMenuItemEnabled(app, item));
}

// Looks for the key among the menu's shortcuts and runs the matching item as if it had been chosen
// from the menu.
bool TRMenuMgr::HandleMenuKeyEvent(TRContextualMenu& entry, EventRef event)
{
    MenuRef menu = AsMenuRef(entry.GetMenu());
    // Forces the items to be enabled afresh, since this menu may not have been opened since the
    // host's state changed.
    InvalidateMenuEnabling(menu);
    MenuRef found = nullptr;
    MenuItemIndex item = 0;
    // The query only finds the item. Without that option the toolbox would also act on the match,
    // and the command sent below would be a second one.
    if (!IsMenuKeyEvent(menu, event, kMenuEventQueryOnly, &found, &item))
        return false;
    // Marked as coming from a menu, so the handlers can read the item's data through the menu and
    // index given here.
    HICommand command{kHICommandFromMenu, kCustomItem, {found, item}};
    ProcessHICommand(&command);
    return true;
}

// Returns true when a context menu took the key, which makes KeyHandler keep it from the host.
bool TRMenuMgr::HandleKeyEvent(EventRef event)
{
    return ForEachApplicableMenu([&](TRContextualMenu& entry) { return HandleMenuKeyEvent(entry, event); });
}

void TRMenuMgr::PopulateMenu(MenuRef menu)
{
    // Tested first, so opening a menu does not create the list object when nothing uses it.
    if (!TRDynamicItems::Exists())
        return;
    // Entries from an earlier opening are removed before filling, or the lists would grow each
    // time the menu opens.
    TRDynamicItems::GetInstance().StripItems(menu);
    TRDynamicItems::GetInstance().FillMenu(menu);
}

// An unset hook is skipped, so the manager also works where nothing persistent is to be restored.
void TRMenuMgr::RestorePersistentMenus()
{
    if (hooks_.restorePersistentMenus)
        hooks_.restorePersistentMenus();
}

void TRMenuMgr::ApplyWindowSecurity()
{
    if (hooks_.applyWindowSecurity)
        hooks_.applyWindowSecurity();
}

WindowRef TRMenuMgr::FrontDocumentWindow() { return GetFrontDocumentWindowRef(); }

// A plain function without a manager argument, so it finds the current one itself and does nothing
// when there is none.
void TRApplMenuItemUpdate(int index)
{
    if (TRMenuMgr* manager = GetMenuManager())
        manager->UpdateApplMenuItem(index);
}
