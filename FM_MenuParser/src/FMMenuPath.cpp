#include "FMMenuPath.h"

#include "FMNameTables.h"

namespace {

// One depth-first walk for every lookup: items in order, a submenu entered only from an item
// without data of its own, four levels at most. Writes the index at each depth while it descends
// and clears it when a branch yields nothing; `stop` sees every item (its submenu only for items
// without data) and ends the walk, with the path at that item, when it answers true.
template <class Stop>
bool Walk(const FMMenuTreeNode& menu, int depth, int32_t path[kFMMenuPathLength], Stop& stop)
{
    int32_t count = menu.CountItems();
    for (int32_t index = 1; index <= count; ++index) {
        path[depth] = index;
        uint32_t commandID = 0;
        FMMenuTreeNode::ItemData data = menu.GetItemData(index, &commandID);
        const FMMenuTreeNode* submenu = data == FMMenuTreeNode::kNoData ? menu.GetSubmenu(index) : nullptr;
        if (stop(data, commandID, submenu))
            return true;
        if (submenu != nullptr && depth + 1 < kFMMenuPathLength && Walk(*submenu, depth + 1, path, stop))
            return true;
        path[depth] = 0;
    }
    return false;
}

template <class Stop>
bool Walk(const FMMenuTreeNode* menu, int32_t path[kFMMenuPathLength], Stop stop)
{
    if (menu == nullptr)
        return false;
    for (int i = 0; i < kFMMenuPathLength; ++i)
        path[i] = 0;
    return Walk(*menu, 0, path, stop);
}

}  // namespace

bool TRFindFMCommandPath(const FMMenuTreeNode* menu, uint32_t commandID, int32_t path[kFMMenuPathLength])
{
    return Walk(menu, path, [commandID](FMMenuTreeNode::ItemData data, uint32_t id, const FMMenuTreeNode*) {
        return data == FMMenuTreeNode::kHostCommand && id == commandID;
    });
}

void TRAddressQuitAsLast(int32_t path[kFMMenuPathLength])
{
    int last = kFMMenuPathLength - 1;
    while (last > 0 && path[last] == 0)
        --last;
    path[last] = -1;
}

bool TRGetFMMenuItemPath(const FMMenuTreeNode* menu, uint32_t commandID, int32_t path[kFMMenuPathLength])
{
    if (!TRFindFMCommandPath(menu, commandID, path))
        return false;
    if (commandID == kFMCommandQuit)
        TRAddressQuitAsLast(path);
    return true;
}

bool TRGetFMSubmenuPath(const FMMenuTreeNode* menu, uint32_t menuID, int32_t path[kFMMenuPathLength])
{
    return Walk(menu, path, [menuID](FMMenuTreeNode::ItemData, uint32_t, const FMMenuTreeNode* submenu) {
        return submenu != nullptr && submenu->GetHostMenuID() == menuID;
    });
}

void TRForEachFMCommandPath(const FMMenuTreeNode* menu, TRFMCommandPathProc found, void* context)
{
    int32_t path[kFMMenuPathLength];
    Walk(menu, path, [&](FMMenuTreeNode::ItemData data, uint32_t id, const FMMenuTreeNode*) {
        if (data == FMMenuTreeNode::kHostCommand)
            found(id, path, context);
        return false;
    });
}
