// Test side of the Menu Manager: dump menus as text, drive menu tracking, queue the user's choice
// in pop-up menus and inspect what the manager was asked to do.
#pragma once

#include <mac/Menus.h>

#include <string>
#include <vector>

namespace mac::testing {

// The menu and its items, one line each, submenus indented below their item:
//   menu 0 "Title" attrs=0x4
//     1 "Open" cmd='open' key=O mods=0x2 glyph=0x6f mark=0x12 hier=130 attrs=0x800 disabled props=1
// Only what differs from a fresh item is written.
std::string DumpMenu(MenuRef menu);
std::string DumpRootMenu();

// What the user does in the next PopUpMenuSelect: choose an item of the menu (or of one of its
// submenus) or cancel. Without a queued answer the pop-up is cancelled.
void QueueMenuChoice(MenuRef menu, MenuItemIndex item);
void QueueMenuCancel();
// What the user does in the next PopUpMenuSelect, named by item texts from the menu shown down:
// each text but the last names an item whose submenu opens, the last the item chosen. A path
// that names no item cancels the pop-up.
void QueueMenuChoiceByTitles(std::vector<std::string> titles);

struct PopUpRecord {
    MenuRef menu;
    short top;
    short left;
    short popUpItem;
};
std::vector<PopUpRecord> PopUps();

// The events of opening a menu, sent to the menu's target in this order: kEventMenuBeginTracking
// (when `beginTracking`), kEventMenuPopulate, kEventMenuOpening; unless the opening is cancelled
// (its answer is the result), kEventMenuEnableItems and a command update-status event for every
// item with a command ID.
OSStatus OpenMenu(MenuRef menu, UInt32 menuContext, bool beginTracking = true);
// The user chooses an item of an open menu: kEventMenuClosed and kEventMenuEndTracking, then the
// item's command is processed. Answers the command's result (eventNotHandledErr without command).
OSStatus ChooseMenuItem(MenuRef menu, MenuItemIndex item, UInt32 menuContext);
// One command update-status event for an item, as the Menu Manager sends before showing it.
OSStatus UpdateMenuItemStatus(MenuRef menu, MenuItemIndex item);

// A new menu with the title given in UTF-8.
MenuRef NewTitledMenu(const char* title);

int DrawMenuBarCount();
int InvalidateMenuEnablingCount(MenuRef menu);
// Menus alive now (leak checks).
size_t LiveMenuCount();
// Back to the start: an empty root menu, a fresh Help menu, an empty menu list, no queued answers.
void ResetMenus();

} // namespace mac::testing
