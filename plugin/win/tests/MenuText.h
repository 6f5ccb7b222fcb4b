// What the tests read of a Win32 menu: an item's text.
#pragma once

#include <windows.h>

#include <string>

namespace wintest {

// The text of the item at that zero-based position; empty when there is none.
inline std::string MenuItemText(HMENU menu, int position)
{
    char text[256] = {};
    GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

}  // namespace wintest
