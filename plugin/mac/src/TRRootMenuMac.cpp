// What an installed bar gives back to the host's application menu items.
#include "TRMacMenus.h"
#include "TRMenu.h"

namespace {

void SetCommandText(MenuCommand command, const std::optional<std::string>& text)
{
    MenuRef menu = nullptr;
    MenuItemIndex item = 0;
    if (text && GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item) == noErr)
        TRSetItemText(menu, item, *text);
}

}  // namespace

void TRRootMenu::RestoreApplicationMenuItems()
{
    SetCommandText('hide', savedHideTitle);
    SetCommandText('quit', savedQuitTitle);
    SetCommandText('pref', savedPrefsTitle);
    if (savedPrefsSubmenu_) {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        if (GetIndMenuItemWithCommandID(nullptr, 'pref', 1, &menu, &item) == noErr)
            SetMenuItemHierarchicalMenu(menu, item, AsMenuRef(savedPrefsSubmenu_));
    }
    SetSavedPrefsSubmenu(nullptr);
}
