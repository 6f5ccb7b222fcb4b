// What keeps an installed custom bar in step with the host: the standard key equivalents, the
// hidden last item that tells when the copy goes, the bar's Help menu, whether the host replaced
// or edited the bar, and the return of host menus the host put into it.
#pragma once

#include "TRMacMenus.h"
#include "mac/Menus.h"

// The attribute of the empty submenu of the "Hidden" item that ends every installed copy.
constexpr MenuAttributes kTRHiddenMenuAttribute = 16;

// The first item with the command in the current root's application menu (its item 1's submenu,
// with that menu's submenus): the only place of the host's Hide, Quit and Preferences items, so
// that finding them does not walk a whole custom bar. Not found without such a menu.
TRFoundItem TRAppMenuItemWithCommand(MenuCommand command);

// Command-H for 'hide', Command-Option-H for 'hido', Command-Q for 'quit' in the current root.
void TRSetStandardKeyEquivalents();

// Whether the bar's application menu is its item 1 (a submenu behind the Apple-logo item).
bool TRBarHasApplicationMenu(MenuRef bar);
// The item of the bar's own Help menu: its last (or, before a trailing hidden item, its last but
// one) item when that opens a menu and reads "Help" or the Help menu's title; else 0.
MenuItemIndex TRBarHelpItem(MenuRef bar, MenuRef helpMenu);
inline bool TRBarHasHelpMenu(MenuRef bar, MenuRef helpMenu) { return TRBarHelpItem(bar, helpMenu) != 0; }
// How many of the entry's items the upkeep compares: all, less its Help menu before version 55
// (that menu's items went into the Help menu).
UInt16 TRComparedItemCount(MenuRef entry, MenuRef helpMenu);

// Whether the root, an installed copy of the entry, still holds the entry's menus. When it does
// not, `rebuilt` tells whether the host replaced its menus (rather than inserting one).
bool TRInstalledBarUnchanged(MenuRef entry, MenuRef root, MenuRef helpMenu, bool* rebuilt);
