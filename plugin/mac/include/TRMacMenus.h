// Small Carbon helpers of the Mac core: texts, the host menu id stored on every built menu and the
// menu model seen as a tree for the path lookups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "FMMenuPath.h"
#include "TRHostState.h"  // TRHostVersion
#include "TRNativeMenu.h"
#include "mac/Menus.h"

inline MenuRef AsMenuRef(TRMenuHandle menu) { return static_cast<MenuRef>(menu); }

// The character of the application menu's title, U+F8FF.
extern const char kTRAppleMenuTitle[];

// A new CFString of UTF-8 text (never null for valid UTF-8); the caller releases it.
CFStringRef TRCreateCFString(std::string_view utf8);
std::string TRToUtf8(CFStringRef text);
std::string TRItemText(MenuRef menu, MenuItemIndex item);
bool TRSetItemText(MenuRef menu, MenuItemIndex item, const std::string& utf8);
bool TRSetMenuTitle(MenuRef menu, const std::string& utf8);
// Whether the menu's title is this short text (under 32 bytes), without copying the title out.
bool TRMenuTitleIs(MenuRef menu, std::string_view utf8);
// The same for an item's text (no item: only the empty text matches).
bool TRItemTextIs(MenuRef menu, MenuItemIndex item, std::string_view utf8);
// The item's submenu: its own, else the menu of its hierarchical ID among the given menus (may be null).
MenuRef TRItemSubmenu(MenuRef menu, MenuItemIndex item);

// An item found by its command: its menu (null when there is none) and its index there.
struct TRFoundItem {
    MenuRef menu = nullptr;
    MenuItemIndex index = 0;
    explicit operator bool() const { return menu != nullptr; }
};
// The first item with the command in the menu and its submenus (a null menu: the whole bar).
TRFoundItem TRItemWithCommand(MenuRef menu, MenuCommand command);
// The index after the block of hidden items that starts at `first` (count + 1 when all are hidden);
// `first` itself when the block is empty.
MenuItemIndex TREndOfHiddenBlock(MenuRef menu, MenuItemIndex first);

// The host menu id of a built menu (0 for a custom menu), kept on the menu itself.
bool SetMenuCustomData(MenuRef menu, uint32_t hostMenuID);
uint32_t GetMenuCustomData(MenuRef menu);

// A Carbon menu seen by the path lookups of the menu code reader.
class TRMacMenuTree final : public FMMenuTreeNode {
public:
    explicit TRMacMenuTree(MenuRef menu) : menu_(menu) {}
    ~TRMacMenuTree() { delete child_; }
    TRMacMenuTree(const TRMacMenuTree&) = delete;
    TRMacMenuTree& operator=(const TRMacMenuTree&) = delete;

    int32_t CountItems() const override;
    ItemData GetItemData(int32_t index, uint32_t* commandID) const override;
    const FMMenuTreeNode* GetSubmenu(int32_t index) const override;
    uint32_t GetHostMenuID() const override { return GetMenuCustomData(menu_); }

private:
    MenuRef menu_;
    mutable TRMacMenuTree* child_ = nullptr;  // the submenu handed out last, owned
};

// The application command handler that menus of a database context get from interface version 55
// on; set by the event handling while the plug-in runs, null otherwise.
void TRSetAppCommandHandler(EventHandlerUPP handler, void* userData);
