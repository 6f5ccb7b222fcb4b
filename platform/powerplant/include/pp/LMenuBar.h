// The application's menus, built from resources: a menu bar resource lists menu ids; each menu
// resource holds a title and items with their commands. Items without a command of their own get
// a synthetic command that names the menu and the item.
#pragma once

#include "pp/LCommander.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SMenuItem {
    std::string text;   // "-" for a separator
    CommandT command = cmd_Nothing;
    char key = 0;       // Command-key equivalent, 0 for none
    bool enabled = true;
    bool marked = false;
    ResIDT submenu = 0;  // the menu the item opens, 0 for none
};

class LMenu {
public:
    LMenu(ResIDT menuID, std::string title) : mMenuID(menuID), mTitle(std::move(title)) {}

    // The menu of a menu resource; nothing when missing or no JSON.
    static std::optional<LMenu> FromResource(ResIDT menuID);

    ResIDT GetMenuID() const { return mMenuID; }
    // A menu that an item of another menu opens, not a menu of the bar itself.
    bool IsSubmenu() const { return mIsSubmenu; }
    void SetIsSubmenu(bool isSubmenu) { mIsSubmenu = isSubmenu; }
    const std::string& GetTitle() const { return mTitle; }
    std::vector<SMenuItem>& Items() { return mItems; }
    const std::vector<SMenuItem>& Items() const { return mItems; }

    // The command of an item (from 1): its own, or the synthetic command of menu and item.
    CommandT CommandOfItem(size_t item) const;
    static CommandT SyntheticCommand(ResIDT menuID, size_t item) { return -CommandT((SInt32(menuID) << 16) | SInt32(item)); }
    static bool IsSyntheticCommand(CommandT command, ResIDT* menuID, size_t* item);

    void InsertItem(size_t afterItem, SMenuItem item);  // 0: at the top
    void RemoveItem(size_t item);

private:
    ResIDT mMenuID;
    bool mIsSubmenu = false;
    std::string mTitle;
    std::vector<SMenuItem> mItems;
};

class LMenuBar {
public:
    // The menus of a menu bar resource, and the submenus their items open; menus whose resource
    // is missing are left out.
    static LMenuBar FromResource(ResIDT menuBarID);

    std::vector<LMenu>& Menus() { return mMenus; }
    LMenu* FindMenu(ResIDT menuID);
    void AddMenu(LMenu menu) { mMenus.push_back(std::move(menu)); }

    // The update-status pass: asks the target chain about every item's command and sets its
    // enabled state, mark and (when the answer gives one) text.
    void UpdateMenus();

private:
    std::vector<LMenu> mMenus;
};
