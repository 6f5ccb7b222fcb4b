// Finding a host command or a host submenu inside a built menu, as an index path.
#pragma once

#include <cstdint>

// A built menu as the path lookups see it. Items are numbered 1..CountItems() as the menu model
// numbers them; a submenu stays valid as long as the menu that holds it.
class FMMenuTreeNode {
public:
    enum ItemData { kNoData, kHostCommand, kOtherData };

    virtual int32_t CountItems() const = 0;
    // What the item carries; commandID is set for kHostCommand.
    virtual ItemData GetItemData(int32_t index, uint32_t* commandID) const = 0;
    virtual const FMMenuTreeNode* GetSubmenu(int32_t index) const = 0;  // null when none
    virtual uint32_t GetHostMenuID() const = 0;                         // 0 for a custom menu

protected:
    ~FMMenuTreeNode() = default;
};

constexpr int kFMMenuPathLength = 4;

// Path of the first item, depth first, that carries the host command: item indexes from the top
// menu down, ended by 0 when shorter than four. For FM_QUIT the last index becomes -1.
bool TRGetFMMenuItemPath(const FMMenuTreeNode* menu, uint32_t commandID, int32_t path[kFMMenuPathLength]);
// The same path without the Quit rule.
bool TRFindFMCommandPath(const FMMenuTreeNode* menu, uint32_t commandID, int32_t path[kFMMenuPathLength]);
// Path of the first submenu, depth first, whose menu carries the host menu id.
bool TRGetFMSubmenuPath(const FMMenuTreeNode* menu, uint32_t menuID, int32_t path[kFMMenuPathLength]);
// The host's Quit item is addressed as the last item of its menu: the path's last index becomes -1.
void TRAddressQuitAsLast(int32_t path[kFMMenuPathLength]);

// Every item that carries a host command, with its path, in the order of the walk above: the
// first call for a command has the path TRFindFMCommandPath answers for it.
using TRFMCommandPathProc = void (*)(uint32_t commandID, const int32_t path[kFMMenuPathLength], void* context);
void TRForEachFMCommandPath(const FMMenuTreeNode* menu, TRFMCommandPathProc found, void* context);
