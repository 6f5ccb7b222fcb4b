// Built menus read back as menu code: what Zelo_GetMenuCode answers.
#pragma once

#include <string>

#include "FMMenuTypes.h"
#include "mac/Menus.h"

// Writes the menu as menu code: a bar as FM_APPMENU with its caption (the bar's title) followed by
// its menus, a context menu as its items at the root, so that the code builds the same menu
// again. Every menu is written as a custom menu with its present caption, every item with its
// present text; a host list counts as one item, written where it stands, whatever copies of the
// host's items it shows while its menu is open. False when the writer fails.
bool TRReadBackMenuCode(MenuRef menu, bool mainBar, std::string& code);

// An item's shortcut as menu code gives it: the key code (its character, else the key name of its
// glyph, else 0), and the modifiers (CTRL unless the item needs no Command key, ALT with Option).
int32_t TRItemShortcutKey(MenuRef menu, MenuItemIndex item);
e_modifier_t TRItemShortcutModifiers(MenuRef menu, MenuItemIndex item, int32_t key);
