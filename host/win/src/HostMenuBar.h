// The test host's own menu bar (see HostMenuBar.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace winhost {

// Entries of the host's lists: base + command * range + index.
// Below the plug-in's own ids (33000 on), so that the host never takes one of them for its own.
constexpr UINT kListEntryBase = 1200, kListEntryRange = 100, kPluginItemBase = 33000;

// The id of the host's item for a command, and the command of an item id (0 for none).
UINT HostCommandItemID(int32_t command);
int32_t HostCommandOfItemID(UINT id);
// The default bar of the host's version and edition as a Win32 bar.
HMENU BuildHostMenuBar(int16_t extnVersion, uint8_t hostVersion, uint8_t appType);
// Puts the lists' current entries into the menu ("-" entries are separators).
void FillHostLists(HMENU menu, const std::map<int32_t, std::vector<std::string>>& lists);
std::string HostItemText(HMENU bar, UINT id);

}  // namespace winhost
