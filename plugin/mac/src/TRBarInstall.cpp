/*
 * Turns a menu bar entry into the bar on screen. TRCreateInstalledCopy first copies the entry's
 * items into a new menu, so that later steps can delete and re-point items without touching the
 * entry's. MergeApplicationMenus then folds the copy into the host's application and Help menus,
 * makes it the root menu, and after that renames Quit, Preferences and Hide, because those are
 * looked up through the current root menu. The titles and the submenu it replaces are kept in the
 * TRRootMenu, from which TRRestoreApplicationMenuItems puts them back.
 */
#include "TRBarInstall.h"

#include "TRBarUpkeep.h"
#include "TRFileMakerMenu.h"
#include "TRMacMenus.h"
#include "fmx/AppShim.h"
#include "mac/CFBundle.h"

namespace {

constexpr UInt16 kAppKitSystemItems = 9;  // what the AppKit application menu keeps of its own
constexpr UInt32 kEnableContext = 0x150000;

void SetHidden(MenuRef menu, MenuItemIndex item, bool hidden)
{
    const MenuItemAttributes flag = kMenuItemAttrHidden;
    ChangeMenuItemAttributes(menu, item, hidden ? flag : 0, hidden ? 0 : flag);
}

MenuItemIndex AppendItem(MenuRef menu, const std::string& text, MenuItemAttributes attributes, MenuCommand command)
{
    CFStringRef t = TRCreateCFString(text);
    MenuItemIndex index = 0;
    AppendMenuItemTextWithCFString(menu, t, attributes, command, &index);
    CFRelease(t);
    return index;
}

// The host application's name, as its main bundle gives it.
std::string ApplicationName()
{
    CFBundleRef main = CFBundleGetMainBundle();
    CFTypeRef name = main ? CFBundleGetValueForInfoDictionaryKey(main, kCFBundleNameKey) : nullptr;
    return name && CFGetTypeID(name) == CFStringGetTypeID() ? TRToUtf8(static_cast<CFStringRef>(name)) : "";
}

// The text with the host application's name replaced by the caption (unchanged without the name).
std::string WithCaption(std::string text, const std::string& caption)
{
    std::string app = ApplicationName();
    // An empty name would be found at position 0 and put the caption in front of the text, so it
    // counts as not found. With the name "Host" and the caption "Sales", "Quit Host" becomes "Quit
    // Sales".
    size_t at = app.empty() ? std::string::npos : text.find(app);
    if (at != std::string::npos)
        text.replace(at, app.size(), caption);
    return text;
}

void EnableCommand(const TRFoundItem& item, bool enable)
{
    if (enable)
        EnableMenuItem(item.menu, item.index);
    else
        DisableMenuItem(item.menu, item.index);
}

// From version 55 on: the bar's application items go into the AppKit application menu.
void MergeIntoAppKitMenu(TRRootMenu& bar, MenuRef hostAppMenu, MenuRef custom, const std::string& title)
{
    UInt16 count = CountMenuItems(hostAppMenu);
    // A menu of 12 items has 3 beyond the AppKit ones, and 3 is passed on; with fewer than 9 the
    // unsigned result would wrap, hence the test.
    if (count > kAppKitSystemItems)
        fmx::ShimDeleteCocoaMenuItemsFromAppleMenu(0, uint16_t(count - kAppKitSystemItems));
    if (CountMenuItems(custom)) {
        fmx::ShimCopyMenuItemsToAppleMenu(custom, 1, CountMenuItems(custom), 0);
    } else {
        // Two hidden placeholders keep the AppKit menu's own items where they belong.
        AppendItem(custom, "Dummy about", kMenuItemAttrHidden, 0);
        fmx::ShimCopyMenuItemsToAppleMenu(custom, 1, 1, 0);
        fmx::ShimCopyMenuItemsToAppleMenu(custom, 1, 1, 0);
        // The custom menu can be shared with the entry the bar was copied from; a placeholder left
        // in it would count as an application item at the next merge.
        DeleteMenuItems(custom, 1, CountMenuItems(custom));
        SetHidden(hostAppMenu, 1, true);
        SetHidden(hostAppMenu, 2, true);
    }
    // Hide and Quit name the caption; a bar without one gives them the host's own name back
    // (a previous bar may have put its caption there), never an empty one.
    std::string owner = title.empty() ? ApplicationName() : title;
    if (!owner.empty()) {
        CFStringRef name = TRCreateCFString(owner);
        fmx::ShimReplaceSpecificApplMenuItems(name);
        CFRelease(name);
    }
    MenuRef apple = fmx::ShimGetCarbonAppleMenu();
    MenuRef barMenu = AsMenuRef(bar.GetMenu());
    if (apple)
        SetMenuItemHierarchicalMenu(barMenu, 1, apple);
    EventRef event = nullptr;
    // Sends the application the event that Carbon sends before a menu is used, so that the items
    // just merged can get their enabled state now.
    if (apple && CreateEvent(nullptr, kEventClassMenu, kEventMenuEnableItems, 0, 0, &event) == noErr) {
        Boolean forKey = true;
        UInt32 context = kEnableContext;
        SetEventParameter(event, kEventParamDirectObject, typeMenuRef, sizeof apple, &apple);
        SetEventParameter(event, kEventParamEnableMenuForKeyEvent, typeBoolean, sizeof forKey, &forKey);
        SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof context, &context);
        SendEventToEventTarget(event, GetApplicationEventTarget());
        ReleaseEvent(event);
    }
    // MergePreferencesItem is not called from version 55 on, so a Preferences name is handed over
    // here.
    if (!bar.GetSettings().prefsName.empty()) {
        CFStringRef prefs = TRCreateCFString(bar.GetSettings().prefsName);
        fmx::ShimSetupPreferencesItem(prefs);
        CFRelease(prefs);
    }
}

// Before version 55: the host's own items stay in its application menu, hidden, before the bar's.
void MergeIntoCarbonMenu(TRRootMenu& bar, MenuRef hostAppMenu, MenuRef savedItems, MenuRef custom)
{
    // The menu is rebuilt from nothing, so items of a previous bar cannot pile up. With 6 saved
    // items they take 1 to 6, hidden, and the bar's own follow from 7.
    DeleteMenuItems(hostAppMenu, 1, CountMenuItems(hostAppMenu));
    if (UInt16 saved = savedItems ? CountMenuItems(savedItems) : 0) {
        CopyMenuItems(savedItems, 1, saved, hostAppMenu, 0);
        for (UInt32 i = 1; i <= saved; ++i)
            SetHidden(hostAppMenu, i, true);
    }
    if (CountMenuItems(custom))
        CopyMenuItems(custom, 1, CountMenuItems(custom), hostAppMenu, CountMenuItems(hostAppMenu));
    else
        AppendItem(hostAppMenu, "Dummy about", kMenuItemAttrHidden, 0);
    SetMenuItemHierarchicalMenu(AsMenuRef(bar.GetMenu()), 1, hostAppMenu);
}

// The Help menu shows the bar's Help items (before version 55), or says that there is no help.
void MergeHelp(MenuRef barMenu)
{
    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    TRGetHelpMenu(&help, &first);
    if (!help)
        return;
    bool appKit = TRHostVersion() >= 55;
    MenuItemIndex end = TREndOfHiddenBlock(help, first);
    // Items hidden by an earlier merge mark the host's part, and what follows them came from the
    // previous bar: with 10 items and end at 8, items 8 to 10 go. Without a hidden block these are
    // still the host's own items, which must not be deleted.
    if (!appKit && end > first && end <= CountMenuItems(help))
        DeleteMenuItems(help, end, CountMenuItems(help) - end + 1);  // a previous bar's items
    for (UInt32 i = first; i <= CountMenuItems(help); ++i)
        SetHidden(help, i, true);
    if (appKit)
        return;
    if (MenuItemIndex own = TRBarHelpItem(barMenu, help)) {
        MenuRef barHelp = TRItemSubmenu(barMenu, own);
        CopyMenuItems(barHelp, 1, CountMenuItems(barHelp), help, CountMenuItems(help));
        // Its items now stand in the host's Help menu, so leaving it would show Help twice.
        // TRComparedItemCount allows for the missing item.
        DeleteMenuItem(barMenu, own);
    } else {
        MenuItemIndex none = AppendItem(help, "Help is not available", 0, kHICommandAppHelp);
        DisableMenuItem(help, none);
    }
}

// Needs the new root menu in place, as the search for Quit starts there. A Quit name in the
// settings wins over the caption and is the one case that also sets the enabled state; with
// neither, nothing is saved or changed.
void MergeQuitItem(TRRootMenu& bar, const std::string& title)
{
    TRFoundItem quit = TRAppMenuItemWithCommand(kHICommandQuit);
    if (!quit)
        return;
    const TRAppItemSettings& s = bar.GetSettings();
    std::string text = TRItemText(quit.menu, quit.index);
    if (s.quitName.empty() && !title.empty()) {
        bar.savedQuitTitle = text;
        TRSetItemText(quit.menu, quit.index, WithCaption(text, title));
    } else if (!s.quitName.empty()) {
        bar.savedQuitTitle = text;
        TRSetItemText(quit.menu, quit.index, s.quitName);
        EnableCommand(quit, s.quitEnabled != 0);
    }
}

void MergePreferencesItem(TRRootMenu& bar)
{
    const TRAppItemSettings& s = bar.GetSettings();
    TRFoundItem prefs = TRAppMenuItemWithCommand(kHICommandPreferences);
    if (s.prefsName.empty() || !prefs)
        return;
    MenuRef submenu = TRItemSubmenu(prefs.menu, prefs.index);
    MenuID id = 0;
    // A submenu can be attached by menu ID alone, in which case it has to be fetched from the menu
    // list by that ID.
    if (!submenu && GetMenuItemHierarchicalID(prefs.menu, prefs.index, &id) == noErr && id)
        submenu = GetMenuHandle(id);
    bar.SetSavedPrefsSubmenu(submenu);
    SetMenuItemHierarchicalMenu(prefs.menu, prefs.index, nullptr);
    bar.savedPrefsTitle = TRItemText(prefs.menu, prefs.index);
    TRSetItemText(prefs.menu, prefs.index, s.prefsName);
    EnableCommand(prefs, s.prefsEnabled != 0);
}

}  // namespace

std::unique_ptr<TRRootMenu> TRCreateInstalledCopy(const TRRootMenu& entry, EventHandlerUPP onDispose)
{
    MenuRef source = AsMenuRef(entry.GetMenu());
    MenuRef copy = nullptr;
    if (!source || CreateNewMenu(0, 0, &copy) != noErr)
        return nullptr;
    // The copied items open the same submenus as the entry's; TRInstalledBarUnchanged and
    // ReturnHostMenus rely on that to recognise the bar's own menus.
    CopyMenuItems(source, 1, CountMenuItems(source), copy, 0);
    CFStringRef title = nullptr;
    if (CopyMenuTitleAsCFString(source, &title) == noErr) {
        SetMenuTitleWithCFString(copy, title);
        CFRelease(title);
    }
    auto installed = std::make_unique<TRRootMenu>(copy, entry.GetSettings(), entry.GetLayoutName(),
                                                  entry.GetFileName(), true);
    ReleaseMenu(copy);  // the object holds its own reference
    installed->SetName(entry.GetName());
    installed->SetMode(entry.GetMode());
    MenuRef hidden = nullptr;
    if (CreateNewMenu(0, kTRHiddenMenuAttribute, &hidden) == noErr) {
        // Appended after the copied items. TRBarHelpItem knows it by its menu's attribute, and
        // TRInstalledBarUnchanged leaves it out of its count.
        MenuItemIndex item = AppendItem(copy, "Hidden", kMenuItemAttrHidden, 0);
        SetMenuItemHierarchicalMenu(copy, item, hidden);
        ReleaseMenu(hidden);  // the item holds it
        // The hidden menu is held by its item, so it goes when the copy does, and its dispose
        // event reports that with the copy as user data.
        static const EventTypeSpec dispose{kEventClassMenu, kEventMenuDispose};
        if (onDispose)
            InstallEventHandler(GetMenuEventTarget(hidden), onDispose, 1, &dispose, copy, nullptr);
    }
    return installed;
}

void TRRootMenu::MergeApplicationMenus(TRMenuHandle hostApp, TRMenuHandle saved)
{
    MenuRef hostAppMenu = AsMenuRef(hostApp), savedItems = AsMenuRef(saved);
    MenuRef barMenu = AsMenuRef(GetMenu());
    std::string title = trnative::MenuTitle(barMenu);
    bool appMenu = TRBarHasApplicationMenu(barMenu);
    bool appKit = TRHostVersion() >= 55;
    if (appMenu && hostAppMenu) {
        MenuRef custom = TRItemSubmenu(barMenu, 1);
        if (appKit)
            MergeIntoAppKitMenu(*this, hostAppMenu, custom, title);
        else
            MergeIntoCarbonMenu(*this, hostAppMenu, savedItems, custom);
    }
    // The marker title replaces a caption that a previous bar may have left; this bar's own
    // caption is set further down, and without one the marker stays.
    if (hostAppMenu)
        TRSetMenuTitle(hostAppMenu, kTRAppleMenuTitle);
    MergeHelp(barMenu);
    SetRootMenu(barMenu);
    MergeQuitItem(*this, title);
    if (!appKit)
        MergePreferencesItem(*this);
    if (appMenu && hostAppMenu) {
        if (!title.empty()) {
            TRSetMenuTitle(hostAppMenu, title);
            if (TRFoundItem hide = TRAppMenuItemWithCommand(kHICommandHide)) {
                std::string text = TRItemText(hide.menu, hide.index);
                savedHideTitle = text;
                TRSetItemText(hide.menu, hide.index, WithCaption(text, title));
            }
        }
        InvalidateMenuEnabling(hostAppMenu);
    }
    InvalidateMenuEnabling(barMenu);
}

// Has to run while the items can still be reached through the root menu. A title that was never
// saved is skipped. The saved titles are not cleared, but the submenu is, so a second call does
// not attach it again.
void TRRestoreApplicationMenuItems(TRRootMenu& bar)
{
    if (TRFoundItem hide = TRAppMenuItemWithCommand(kHICommandHide); hide && bar.savedHideTitle)
        TRSetItemText(hide.menu, hide.index, *bar.savedHideTitle);
    if (TRFoundItem quit = TRAppMenuItemWithCommand(kHICommandQuit); quit && bar.savedQuitTitle)
        TRSetItemText(quit.menu, quit.index, *bar.savedQuitTitle);
    if (TRFoundItem prefs = TRAppMenuItemWithCommand(kHICommandPreferences)) {
        if (bar.savedPrefsTitle)
            TRSetItemText(prefs.menu, prefs.index, *bar.savedPrefsTitle);
        if (MenuRef submenu = AsMenuRef(bar.GetSavedPrefsSubmenu()))
            SetMenuItemHierarchicalMenu(prefs.menu, prefs.index, submenu);
    }
    bar.SetSavedPrefsSubmenu(nullptr);
}
