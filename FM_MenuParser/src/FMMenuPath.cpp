#include "FMMenuPath.h"

#include "FMNameTables.h"

namespace {

// What a depth-first walk looks for.
struct Wanted {
    bool byCommand;
    uint32_t id;
};

bool Matches(const FMMenuTreeNode& menu, int32_t index, const Wanted& wanted, const FMMenuTreeNode** submenu)
{
    uint32_t commandID = 0;
    FMMenuTreeNode::ItemData data = menu.GetItemData(index, &commandID);
    *submenu = nullptr;
    if (wanted.byCommand && data == FMMenuTreeNode::kHostCommand)
        return commandID == wanted.id;
    if (data != FMMenuTreeNode::kNoData)
        return false;  // items with data of their own are not entered
    *submenu = menu.GetSubmenu(index);
    return !wanted.byCommand && *submenu != nullptr && (*submenu)->GetHostMenuID() == wanted.id;
}

// Writes the index at each depth while it descends and clears it when a branch yields nothing. A
// path holds four levels: deeper submenus are not entered.
bool FindPath(const FMMenuTreeNode& menu, const Wanted& wanted, int depth, int32_t path[kFMMenuPathLength])
{
    int32_t count = menu.CountItems();
    for (int32_t index = 1; index <= count; ++index) {
        const FMMenuTreeNode* submenu = nullptr;
        path[depth] = index;
        if (Matches(menu, index, wanted, &submenu))
            return true;
        if (submenu != nullptr && depth + 1 < kFMMenuPathLength && FindPath(*submenu, wanted, depth + 1, path))
            return true;
        path[depth] = 0;
    }
    return false;
}

bool FindPath(const FMMenuTreeNode* menu, const Wanted& wanted, int32_t path[kFMMenuPathLength])
{
    if (menu == nullptr)
        return false;
    for (int i = 0; i < kFMMenuPathLength; ++i)
        path[i] = 0;
    return FindPath(*menu, wanted, 0, path);
}

}  // namespace

bool TRFindFMCommandPath(const FMMenuTreeNode* menu, uint32_t commandID, int32_t path[kFMMenuPathLength])
{
    return FindPath(menu, {true, commandID}, path);
}

bool TRGetFMMenuItemPath(const FMMenuTreeNode* menu, uint32_t commandID, int32_t path[kFMMenuPathLength])
{
    if (!TRFindFMCommandPath(menu, commandID, path))
        return false;
    if (commandID == kFMCommandQuit) {
        // The host's Quit item is addressed as the last item of its menu.
        int last = kFMMenuPathLength - 1;
        while (last > 0 && path[last] == 0)
            --last;
        path[last] = -1;
    }
    return true;
}

bool TRGetFMSubmenuPath(const FMMenuTreeNode* menu, uint32_t menuID, int32_t path[kFMMenuPathLength])
{
    return FindPath(menu, {false, menuID}, path);
}
