// The menu model's native menus on the Mac: Carbon menus.
#include <algorithm>
#include <vector>

#include "TRMacMenus.h"
#include "TRNativeMenu.h"

namespace {

// InstallCommandHandler reads this pair when it runs, so TRSetAppCommandHandler has to come first;
// a handler already installed on a menu keeps the values it was given.
EventHandlerUPP gCommandHandler = nullptr;
void* gCommandHandlerData = nullptr;

// The menus a walk has reached, sorted: a bar has a few dozen, and a tree would allocate for each.
class SeenMenus {
public:
    // False when the menu was there already.
    bool Insert(MenuRef menu)
    {
        auto at = std::lower_bound(menus_.begin(), menus_.end(), menu);
        if (at != menus_.end() && *at == menu)
            return false;
        menus_.insert(at, menu);
        return true;
    }

private:
    std::vector<MenuRef> menus_;
};

// Calls f for the given menu itself, then goes depth first through its submenus. The menu is
// marked as seen before the descent, so a menu that leads back to itself ends the recursion.
void VisitSubmenus(MenuRef menu, void (*f)(TRMenuHandle, void*), void* argument, SeenMenus& seen)
{
    if (!IsValidMenu(menu) || !seen.Insert(menu))
        return;  // a menu shared or reached again is visited once
    f(menu, argument);
    const MenuItemIndex count = CountMenuItems(menu);
    for (UInt32 i = 1; i <= count; ++i)
        if (MenuRef submenu = TRItemSubmenu(menu, i))
            VisitSubmenus(submenu, f, argument, seen);
}

// Keep this test in step with TRBarHasApplicationMenu, or an application menu added here would not
// be recognised when the bar is installed.
bool HasApplicationMenu(MenuRef bar)
{
    return CountMenuItems(bar) >= 1 && TRItemSubmenu(bar, 1) && TRItemText(bar, 1) == kTRAppleMenuTitle;
}

}  // namespace

void TRSetAppCommandHandler(EventHandlerUPP handler, void* userData)
{
    gCommandHandler = handler;
    gCommandHandlerData = userData;
}

namespace trnative {

void RetainMenu(TRMenuHandle menu) { ::RetainMenu(AsMenuRef(menu)); }
void ReleaseMenu(TRMenuHandle menu) { ::ReleaseMenu(AsMenuRef(menu)); }

std::string MenuTitle(TRMenuHandle menu)
{
    CFStringRef title = nullptr;
    if (CopyMenuTitleAsCFString(AsMenuRef(menu), &title) != noErr || !title)
        return std::string();
    std::string out = TRToUtf8(title);
    CFRelease(title);
    return out;
}

void ForEachSubmenu(TRMenuHandle menu, void (*f)(TRMenuHandle, void*), void* argument)
{
    SeenMenus seen;
    VisitSubmenus(AsMenuRef(menu), f, argument, seen);
}

void EnsureApplicationMenu(TRMenuHandle handle)
{
    MenuRef bar = AsMenuRef(handle);
    if (HasApplicationMenu(bar))
        return;
    MenuRef apple = nullptr;
    if (CreateNewMenu(0, kMenuAttrExcludesMarkColumn, &apple) != noErr)
        return;
    CFStringRef title = TRCreateCFString(kTRAppleMenuTitle);
    // Inserting after item 0 puts the new item first and moves the old item 1 to 2. If the title
    // or the insertion fails, nothing was added, so only a failed attachment has an item to
    // delete.
    if (SetMenuTitleWithCFString(apple, title) == noErr &&
        InsertMenuItemTextWithCFString(bar, title, 0, kMenuItemAttrCustomDraw, 0) == noErr &&
        SetMenuItemHierarchicalMenu(bar, 1, apple) != noErr)
        DeleteMenuItem(bar, 1);  // no half-made application menu
    CFRelease(title);
    ::ReleaseMenu(apple);  // the bar's item holds it
}

// True with a null holder means the index named no item and nothing was taken out; false means the
// menu is unchanged. Otherwise the caller owns the holder and ends it with ReattachItem or
// DiscardItem.
bool DetachItem(TRMenuHandle handle, int index, TRMenuHandle& holder)
{
    MenuRef menu = AsMenuRef(handle);
    holder = nullptr;
    if (index < 1 || index > CountMenuItems(menu))
        return true;
    MenuRef own = nullptr;
    if (CreateNewMenu(0, 0, &own) != noErr)
        return false;
    if (CopyMenuItems(menu, MenuItemIndex(index), 1, own, 0) != noErr) {
        ::ReleaseMenu(own);
        return false;
    }
    DeleteMenuItem(menu, MenuItemIndex(index));  // the copy keeps its submenu alive
    holder = own;
    return true;
}

bool ReattachItem(TRMenuHandle holder, TRMenuHandle menu, int index)
{
    // Carbon inserts after the given item, so index 3 passes 2 and the item becomes the third
    // again; an index of 1 or less passes 0, the front. The holder is released even when the copy
    // fails.
    const bool back =
        CopyMenuItems(AsMenuRef(holder), 1, 1, AsMenuRef(menu), MenuItemIndex(std::max(index, 1) - 1)) == noErr;
    ::ReleaseMenu(AsMenuRef(holder));
    return back;
}

void DiscardItem(TRMenuHandle holder) { ::ReleaseMenu(AsMenuRef(holder)); }

std::shared_ptr<void> InstallCommandHandler(TRMenuHandle menu)
{
    if (!gCommandHandler || TRHostVersion() < 55)
        return nullptr;
    static const EventTypeSpec kinds[] = {{kEventClassCommand, kEventCommandProcess},
                                          {kEventClassCommand, kEventCommandUpdateStatus}};
    EventHandlerRef installed = nullptr;
    if (InstallEventHandler(GetMenuEventTarget(AsMenuRef(menu)), gCommandHandler, 2, kinds, gCommandHandlerData,
                            &installed) != noErr)
        return nullptr;
    // The handler stays installed as long as a copy of this pointer lives; the last one to go
    // removes it.
    return std::shared_ptr<void>(installed, [](void* ref) { RemoveEventHandler(static_cast<EventHandlerRef>(ref)); });
}

}  // namespace trnative
