// The Windows side of the host's lists in custom menus (the placeholders are TRDynamicItems').
#pragma once

#include <windows.h>

#include <cstdint>

// The host's lists that the Windows layer treats on their own: the window list (its separators
// are copied, Ctrl+digit chooses its entries), the open windows, and the hidden windows (made
// even where the host's bar has no item; the open windows' menu is filled before its list).
constexpr int32_t kWindowList = 123, kOpenWindows = 128, kHiddenWindows = 131;

// The id of a list's first copied item; each list has a range of its own. 0 for other commands.
int32_t TRListFirstItemID(int32_t commandID);
// The id of the n-th (1-based) entry of the list of the command inside the built root menu, after
// refreshing the list from the host; separators are not counted. False beyond the list's end.
bool TRGetListItemID(HMENU root, int32_t commandID, int n, UINT& id);
