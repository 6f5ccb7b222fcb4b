// Writes the menu code of one default host bar from the description rows.
#pragma once

#include "DefaultMenuRows.h"

#include <string>

namespace default_menus {

struct MenuVariant {
    Generation generation;
    Edition edition;
    MenuSet set;
};

// The bar as menu code with LF line ends; throws std::runtime_error when a row names no host menu
// or command, or the rows do not form a bar the writer accepts.
std::string GenerateDefaultMenuText(std::span<const MenuRow> rows, const MenuVariant& variant);

}  // namespace default_menus
