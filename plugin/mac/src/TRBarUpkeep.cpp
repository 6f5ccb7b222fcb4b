/*
 * Compares an installed bar with its entry and gives the host back the menus it added.
 * TRInstalledBarUnchanged matches the two bars by the submenus their items open. ReturnHostMenus
 * moves menus that the entry does not have from the installed copy to the host's bar. Both use
 * TRComparedItemCount, so that indexes in the entry and the installed bar line up. The lookups for
 * application and Help items serve the installing code as well.
 */
#include "TRBarUpkeep.h"

#include "TRMacMenus.h"
#include "TRMenu.h"

namespace {

bool IsHidden(MenuRef menu, MenuItemIndex item)
{
    MenuItemAttributes attributes = 0;
    return GetMenuItemAttributes(menu, item, &attributes) == noErr && (attributes & kMenuItemAttrHidden);
}

MenuID HierarchicalID(MenuRef menu, MenuItemIndex item)
{
    MenuID id = 0;
    GetMenuItemHierarchicalID(menu, item, &id);
    return id;
}

// The item of the bar that opens the menu of that ID, or 0.
MenuItemIndex ItemWithID(MenuRef bar, MenuID id)
{
    // Items without a menu ID report 0, so an ID of 0 must match nothing; otherwise an unrelated
    // item would be replaced.
    for (UInt32 i = 1; id && i <= CountMenuItems(bar); ++i)
        if (HierarchicalID(bar, i) == id)
            return i;
    return 0;
}

// Puts a copy of the installed copy's item in place of the host's item of the same menu.
bool ReplaceHostItem(MenuRef installed, MenuItemIndex item, MenuRef hostRoot)
{
    MenuItemIndex at = ItemWithID(hostRoot, HierarchicalID(installed, item));
    if (!at)
        return false;
    DeleteMenuItem(hostRoot, at);
    // The copy goes in after the item before the gap: when the host's item 3 is deleted, the copy
    // is inserted after 2 and becomes item 3.
    CopyMenuItems(installed, item, 1, hostRoot, MenuItemIndex(at - 1));
    return true;
}

}  // namespace

TRFoundItem TRAppMenuItemWithCommand(MenuCommand command)
{
    MenuRef root = AcquireRootMenu();
    MenuRef app = root && CountMenuItems(root) >= 1 ? TRItemSubmenu(root, 1) : nullptr;
    if (root)
        ReleaseMenu(root);  // the menu bar keeps its own reference
    return app ? TRItemWithCommand(app, command) : TRFoundItem{};
}

void TRSetStandardKeyEquivalents()
{
    const struct {
        MenuCommand command;
        char key;
        UInt8 modifiers;
    } keys[] = {{kHICommandHide, 'H', 0}, {kHICommandHideOthers, 'H', kMenuOptionModifier}, {kHICommandQuit, 'Q', 0}};
    for (const auto& k : keys) {
        if (TRFoundItem item = TRAppMenuItemWithCommand(k.command)) {
            SetItemCmd(item.menu, item.index, k.key);
            SetMenuItemModifiers(item.menu, item.index, k.modifiers);
        }
    }
}

bool TRBarHasApplicationMenu(MenuRef bar)
{
    return CountMenuItems(bar) >= 1 && TRItemSubmenu(bar, 1) && TRItemText(bar, 1) == kTRAppleMenuTitle;
}

MenuItemIndex TRBarHelpItem(MenuRef bar, MenuRef helpMenu)
{
    UInt16 last = CountMenuItems(bar);
    MenuAttributes attributes = 0;
    MenuRef lastMenu = last ? TRItemSubmenu(bar, last) : nullptr;
    // The hidden item is stepped over: with File, Edit, Help and the hidden item, last goes from 4
    // to 3, which is Help.
    if (last >= 2 && lastMenu && GetMenuAttributes(lastMenu, &attributes) == noErr &&
        (attributes & kTRHiddenMenuAttribute))
        --last;
    if (!last || !TRItemSubmenu(bar, last))
        return 0;
    std::string text = TRItemText(bar, last);
    return text == "Help" || (helpMenu && text == trnative::MenuTitle(helpMenu)) ? last : 0;
}

UInt16 TRComparedItemCount(MenuRef entry, MenuRef helpMenu)
{
    UInt16 n = CountMenuItems(entry);
    // Before version 55 MergeHelp deletes the Help item from the installed copy, so the entry's is
    // left out too: 5 items with Help compare as 4.
    if (TRHostVersion() < 55 && n && TRBarHasHelpMenu(entry, helpMenu))
        --n;
    return n;
}

bool TRInstalledBarUnchanged(MenuRef entry, MenuRef root, MenuRef helpMenu, bool* rebuilt)
{
    *rebuilt = true;
    UInt16 n = TRComparedItemCount(entry, helpMenu);
    UInt16 m = CountMenuItems(root) ? UInt16(CountMenuItems(root) - 1) : 0;  // less the hidden item
    if (m == n) {
        // Item 1 is not compared, since installing can point it at the host's application menu.
        for (UInt32 i = 2; i <= n; ++i)
            if (TRItemSubmenu(entry, i) != TRItemSubmenu(root, i))
                return false;
        return true;
    }
    *rebuilt = n >= 2 ? TRItemSubmenu(entry, 2) != TRItemSubmenu(root, 2) : CountMenuItems(root) > 3;
    return false;
}

void TRRootMenu::ReturnHostMenus(TRMenuHandle entryBar, TRMenuHandle hostBar, TRMenuHandle help)
{
    MenuRef entry = AsMenuRef(entryBar), installed = AsMenuRef(GetMenu()), hostRoot = AsMenuRef(hostBar),
            helpMenu = AsMenuRef(help);
    UInt16 n = TRComparedItemCount(entry, helpMenu);
    MenuItemIndex start = TRBarHasApplicationMenu(entry) ? 2 : 1;
    // After an item goes, the next one takes its index and is looked at there.
    for (UInt32 i = start; i <= n && i <= CountMenuItems(installed);) {
        // An item that opens the entry's submenu is the bar's own and stays, as does a hidden one;
        // what remains was put there by the host.
        if (TRItemSubmenu(entry, i) == TRItemSubmenu(installed, i) || IsHidden(installed, i)) {
            ++i;
            continue;
        }
        if (!ReplaceHostItem(installed, i, hostRoot)) {
            // A menu the host's bar does not know yet: it gets an item of its own there.
            MenuRef sub = TRItemSubmenu(installed, i);
            if (sub) {
                CFStringRef title = TRCreateCFString(trnative::MenuTitle(sub));
                MenuItemIndex added = 0;
                AppendMenuItemTextWithCFString(hostRoot, title, 0, 0, &added);
                CFRelease(title);
                SetMenuItemHierarchicalMenu(hostRoot, added, sub);
            }
        }
        DeleteMenuItem(installed, i);
    }
    // Goes from the end, so a deletion does not shift the items still to come. Hidden items are
    // passed over, which keeps the one added by TRCreateInstalledCopy.
    for (MenuItemIndex i = CountMenuItems(installed); i > n; --i) {
        if (IsHidden(installed, i))
            continue;
        ReplaceHostItem(installed, i, hostRoot);
        DeleteMenuItem(installed, i);
    }
}
