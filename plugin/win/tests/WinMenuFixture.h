// A host bar of real Win32 menus that the building procedures look host items up in, and a text
// walk of Win32 menus for comparisons.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>

#include "TRDynamicItems.h"
#include "TRWinMenuBuild.h"

class FakeHostBar final : public TRWinHostMenus {
public:
    FakeHostBar() { TRSetWinHostMenus(this); }
    ~FakeHostBar()
    {
        TRSetWinHostMenus(nullptr);
        DestroyMenu(bar);
    }

    // A host menu appended to the bar under the host menu id.
    HMENU AddMenu(uint32_t hostMenuID, const char* title)
    {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(bar, MF_POPUP | MF_STRING, UINT_PTR(menu), title);
        menus[hostMenuID] = {bar, GetMenuItemCount(bar) - 1};
        return menu;
    }
    // A host item for the command (standard bar place known); id 1000 + command.
    void AddItem(HMENU menu, int32_t command, const char* text)
    {
        AppendMenuA(menu, MF_STRING, 1000 + command, text);
        commands[command] = {menu, GetMenuItemCount(menu) - 1};
    }

    bool FindFMMenuItem(int32_t commandID, HMENU* menu, int* position) override
    {
        *menu = nullptr;
        *position = -1;
        if (missing.count(commandID))
            return false;
        auto at = commands.find(commandID);
        if (at != commands.end()) {
            *menu = at->second.first;
            *position = at->second.second;
        }
        return true;
    }
    bool FindFMMenuByID(uint32_t hostMenuID, HMENU* menu, int* position) override
    {
        *menu = nullptr;
        *position = -1;
        auto at = menus.find(hostMenuID);
        if (at != menus.end()) {
            *menu = at->second.first;
            *position = at->second.second;
        }
        return true;
    }

    HMENU bar = CreateMenu();
    std::map<int32_t, std::pair<HMENU, int>> commands;
    std::map<uint32_t, std::pair<HMENU, int>> menus;
    std::map<int32_t, bool> missing;  // commands whose standard place the host's bar lacks
};

// One line per item: depth, text (tabs as "\t"), id, "sep", "-> submenu".
inline std::string DumpWinMenu(HMENU menu, int depth = 0)
{
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[300] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        GetMenuItemInfoA(menu, UINT(i), TRUE, &info);
        out += std::string(size_t(depth) * 2, ' ');
        if (info.fType & MFT_SEPARATOR) {
            out += "---- " + std::to_string(info.wID) + "\n";
            continue;
        }
        std::string shown;
        for (const char* c = text; *c; ++c)
            shown += *c == '\t' ? std::string("\\t") : std::string(1, *c);
        out += "\"" + shown + "\"";
        if (info.hSubMenu) {
            out += "\n" + DumpWinMenu(info.hSubMenu, depth + 1);
            continue;
        }
        out += " " + std::to_string(info.wID) + ((info.fState & MFS_GRAYED) ? " grayed" : "") +
               ((info.fState & MFS_CHECKED) ? " checked" : "") + "\n";
    }
    return out;
}
