// A menu bar as the person in front of the host sees it.
#pragma once

#include <string>
#include <vector>

#include "mac/Menus.h"

namespace host {

// One line a menu or item: the bar's menus by their titles (the application menu by the
// application's name), their items indented two spaces a level below, a shortcut after two
// spaces in the Mac's signs ("⌥⌘H", "⌘F5"), "-" a separator, a check mark before a checked
// item, and "(disabled)" or "(hidden)" after an item the person cannot choose or cannot see.
std::vector<std::string> BarAsShown(MenuRef root, const std::string& applicationName);

}  // namespace host
