// Built menus read back as menu code: what Zelo_GetMenuCode answers.
#pragma once

#include <string>

#include "mac/Menus.h"

// Writes the menu as menu code: a bar as FM_APPMENU with its caption (the bar's title) followed by
// its menus, a context menu as its items at the root, so that the code builds the same menu
// again. Every menu is written as a custom menu with its present caption, every item with its
// present text; a host list counts as one item, written where it stands, whatever copies of the
// host's items it shows while its menu is open. False when the writer fails.
bool TRReadBackMenuCode(MenuRef menu, bool mainBar, std::string& code);
