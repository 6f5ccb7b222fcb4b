// The menu model's item walks on Carbon menus.
#include "TRMacMenus.h"
#include "TRMenu.h"

// The path is cleared before the search, so a null menu gives false and four zeros.
bool TRMenu::FindItemPathByCommand(int32_t commandID, int32_t path[4]) const
{
    TRMacMenuTree tree(AsMenuRef(menu_));
    path[0] = path[1] = path[2] = path[3] = 0;
    return menu_ && TRFindFMCommandPath(&tree, uint32_t(commandID), path);
}

// Without a menu the walk is skipped and f is not called.
void TRMenu::ForEachCommandPath(TRFMCommandPathProc f, void* context) const
{
    TRMacMenuTree tree(AsMenuRef(menu_));
    if (menu_)
        TRForEachFMCommandPath(&tree, f, context);
}

// Matches the host's menu ID instead of a command.
bool TRMenu::FindItemPathBySubmenuID(uint32_t hostMenuID, int32_t path[4]) const
{
    TRMacMenuTree tree(AsMenuRef(menu_));
    path[0] = path[1] = path[2] = path[3] = 0;
    return menu_ && TRGetFMSubmenuPath(&tree, hostMenuID, path);
}
