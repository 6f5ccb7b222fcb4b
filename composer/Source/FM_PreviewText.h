// What an item of a preview menu shows besides its text: its shortcut as the Mac writes it
// (the Option and Command signs before the key, a key glyph as its symbol, function keys by name).
#pragma once

#include <mac/Menus.h>

#include <string>

// The item's shortcut, for example "⌘A", "⌥A", "⌥⌘A", "F5" or "⌘←"; empty when it has none.
std::string FM_ShortcutText(MenuRef menu, MenuItemIndex item);
// The item's text in UTF-8.
std::string FM_ItemText(MenuRef menu, MenuItemIndex item);
