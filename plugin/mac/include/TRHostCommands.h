// Carrying out what a chosen item names on the Mac: the host's own item, selected through the
// 'misc'/'menu' Apple event the plug-in sends to its own process, and the alert for a script that
// cannot be found.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "TRMenu.h"
#include "mac/Menus.h"

// Selects the host's item at the path (one index per level from the bar down, ended by 0) of the
// host's bar: every menu named by its title, the item by its index. The application menu's items
// are those saved at capture when given; submenus known only by their ID come from the list.
// False when the path leads nowhere or the event cannot be sent.
bool TRPerformFMMenuItem(MenuRef root, MenuRef savedAppItems, const std::list<TRMenu>& submenus,
                         const int32_t path[4]);

// The stop alert "The following script can not be found in the current file: <name>", titled
// with the plug-in's name, run modally.
void TRShowScriptNotFoundAlert(const std::string& scriptName);
