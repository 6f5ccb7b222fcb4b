// Menus as text for tests.
#include "MenuObject.h"

#include <mac/testing/Menus.h>

#include <cstdio>

namespace {

// Writes a menu tree as text by walking it depth first and appending to one string that is handed
// down the recursion. Liveness is checked before a menu is read, and a depth limit ends the walk
// when submenus form a loop. DumpMenu starts the walk at depth 0, and DumpRootMenu does the same
// from the root menu.
std::string Hex(unsigned long value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%lx", value);
    return buffer;
}

std::string FourChar(UInt32 code)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>(code >> shift);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text + "'";
}

void DumpInto(MenuRef menu, int depth, std::string& out)
{
    std::string indent(static_cast<size_t>(depth) * 4, ' ');
    // Checked before any field is read, so a stale handle gives a line instead of a read of freed
    // memory.
    if (!macmenus::Live(menu)) {
        out += indent + "(released menu)\n";
        return;
    }
    out += indent + "menu " + std::to_string(menu->id) + " \"" + menu->title.Utf8() + "\"";
    if (menu->attributes)
        out += " attrs=" + Hex(menu->attributes);
    if (!menu->enabled)
        out += " disabled";
    if (!menu->properties.empty())
        out += " props=" + std::to_string(menu->properties.size());
    out += "\n";
    // Depth grows by 2 per submenu, so nine nested menus (depths 0 to 16) list their items and the
    // tenth shows only its title line.
    if (depth > 16)
        return;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const macmenus::Item& item = menu->items[i];
        out += indent + "    " + std::to_string(i + 1) + " \"" + item.text.Utf8() + "\"";
        if (item.command)
            out += " cmd=" + FourChar(item.command);
        if (item.commandKey)
            out += item.virtualKey ? " vkey=" + Hex(item.commandKey)
                                   : std::string(" key=") + static_cast<char>(item.commandKey);
        if (item.modifiers)
            out += " mods=" + Hex(item.modifiers);
        // Through UInt16 so that a negative glyph is not sign-extended: -1 prints 0xffff.
        if (item.glyph)
            out += " glyph=" + Hex(static_cast<UInt16>(item.glyph));
        if (item.mark)
            out += " mark=" + Hex(static_cast<UInt16>(item.mark));
        // An attached submenu prints its own ID below, so the stored one is shown only without it.
        if (item.hierID && !item.submenu)
            out += " hier=" + std::to_string(item.hierID);
        // The disabled bit is printed as a word, so it is kept out of the hex value.
        MenuItemAttributes attributes = item.attributes & ~MenuItemAttributes(kMenuItemAttrDisabled);
        if (attributes)
            out += " attrs=" + Hex(attributes);
        if (item.attributes & kMenuItemAttrDisabled)
            out += " disabled";
        if (!item.properties.empty())
            out += " props=" + std::to_string(item.properties.size());
        out += "\n";
        if (item.submenu)
            DumpInto(item.submenu, depth + 2, out);
    }
}

} // namespace

namespace mac::testing {

std::string DumpMenu(MenuRef menu)
{
    std::string out;
    DumpInto(menu, 0, out);
    return out;
}

std::string DumpRootMenu() { return DumpMenu(macmenus::Root()); }

} // namespace mac::testing
