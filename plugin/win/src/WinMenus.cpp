// The menu model's native menus on Windows: HMENUs. Win32 menus have no reference count, so the
// roots the plug-in builds are counted here; the host's own menus are never destroyed.
#include <deque>
#include <map>
#include <set>
#include <string>

#include "FMMenuPath.h"
#include "FMMenuTypes.h"
#include "TRDynamicItems.h"
#include "TRMenu.h"
#include "TRWinMenus.h"

namespace {

// Carries out the menu model's operations with Win32 calls: a map holds a title and a reference
// count for adopted root menus, and the helpers read, move and free items. When the last reference
// goes, ReleaseMenu erases the record and TRDestroyItems frees the item data before the handles.
// Menus without a record are ignored by the counting. The Win32 helpers take positions from 0,
// while the detach, reattach and tree calls take indexes from 1. The path searches walk a live
// menu through a small adapter tree.
std::map<HMENU, TRWinMenuRecord>& Records()
{
    static std::map<HMENU, TRWinMenuRecord> records;
    return records;
}

void VisitSubmenus(HMENU menu, void (*f)(TRMenuHandle, void*), void* argument, std::set<HMENU>& seen)
{
    // The handle is marked before its items are walked, so a menu reachable by two ways, or from
    // itself, is reported once and the recursion ends.
    if (!IsMenu(menu) || !seen.insert(menu).second)
        return;
    f(menu, argument);
    for (int i = 0; i < TRItemCount(menu); ++i)
        if (HMENU submenu = TRItemSubmenu(menu, i))
            VisitSubmenus(submenu, f, argument, seen);
}

// Frees the blobs of a menu's items; a custom item that shows a host submenu lets go of it first.
void FreeItems(HMENU menu, int depth)
{
    // TRDestroyItems starts at depth 1, so items at level kMaxMenuNesting are still handled and
    // deeper ones are not entered.
    if (depth > kMaxMenuNesting)
        return;
    for (int i = 0; i < TRItemCount(menu); ++i) {
        // DestroyMenu later takes every attached submenu with it, so a host submenu has to be
        // detached before that.
        if (TRShowsHostSubmenu(menu, i)) {
            const int before = TRItemCount(menu);
            TRRemoveItem(menu, i);
            // The blank item keeps later positions steady: with A, host, C, removing position 1
            // would move C there and the loop would skip it. It goes in only after a real removal;
            // otherwise it would push the same item on to i + 1.
            if (TRItemCount(menu) < before)
                InsertMenuA(menu, UINT(i), MF_BYPOSITION | MF_STRING, 0, "");
            continue;
        }
        FMMenuItemData data;
        if (WinItemData::Probe(menu, UINT(i), true, data))
            WinItemData::Free(menu, UINT(i));
        else if (HMENU submenu = TRItemSubmenu(menu, i))
            FreeItems(submenu, depth + 1);
    }
}

// Moves an item to another menu with all it carries: its blob and its submenu go along as they are.
bool MoveItem(HMENU from, int fromPosition, HMENU to, int toPosition)
{
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    // With no buffer set, this first call only reports the text length in cch.
    if (!GetMenuItemInfoA(from, UINT(fromPosition), TRUE, &item))
        return false;
    // One more than the length leaves room for the terminating null: "Print" reports 5 and gets 6
    // bytes.
    std::string text(item.cch + 1, '\0');
    item.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_DATA | MIIM_FTYPE | MIIM_STRING;
    item.dwTypeData = text.data();
    item.cch = UINT(text.size());
    if (!GetMenuItemInfoA(from, UINT(fromPosition), TRUE, &item))
        return false;
    if (item.fType & MFT_SEPARATOR)
        item.fMask &= ~UINT(MIIM_STRING);
    // Inserting before removing means that a failure leaves the source item where it was.
    if (!InsertMenuItemA(to, UINT(toPosition), TRUE, &item))
        return false;
    // DeleteMenu here would destroy the submenu that the new item now holds.
    RemoveMenu(from, UINT(fromPosition), MF_BYPOSITION);  // the submenu stays alive in the copy
    return true;
}

// A built menu as the reader's path lookups see it.
class WinMenuTree final : public FMMenuTreeNode {
public:
    explicit WinMenuTree(HMENU menu) : menu_(menu) {}

    int32_t CountItems() const override { return TRItemCount(menu_); }
    // Writes commandID only when the answer is kHostCommand; otherwise the caller's value is
    // untouched.
    ItemData GetItemData(int32_t index, uint32_t* commandID) const override
    {
        FMMenuItemData data;
        if (!WinItemData::Probe(menu_, UINT(index - 1), true, data))
            return kNoData;
        if (data.kind != FMMenuItemData::kHostCommand)
            return kOtherData;
        *commandID = uint32_t(data.commandID);
        return kHostCommand;
    }
    const FMMenuTreeNode* GetSubmenu(int32_t index) const override
    {
        HMENU submenu = TRItemSubmenu(menu_, index - 1);
        if (!submenu)
            return nullptr;
        // Each call adds a node, even for an index asked before, and the pointer is good as long
        // as this node lives.
        children_.emplace_back(submenu);
        return &children_.back();
    }
    uint32_t GetHostMenuID() const override { return TRMenuHostID(menu_); }

private:
    HMENU menu_;
    mutable std::deque<WinMenuTree> children_;  // stable addresses
};

}  // namespace

void TRWinAdoptMenu(HMENU menu, const std::string& title)
{
    TRWinMenuRecord record;
    record.title = title;
    // Adopting a handle again replaces its whole record, the reference count included.
    Records()[menu] = record;
}

// The pointer stays good until that menu's record is erased; adopting other menus does not move
// it.
TRWinMenuRecord* TRWinMenuRecordOf(HMENU menu)
{
    auto at = Records().find(menu);
    return at == Records().end() ? nullptr : &at->second;
}

void TRWinSetMenuTitle(HMENU menu, const std::string& title)
{
    if (TRWinMenuRecord* record = TRWinMenuRecordOf(menu))
        record->title = title;
}

int TRItemCount(HMENU menu)
{
    // A null or dead handle counts as 0 items, so loops over it simply do not run.
    const int count = menu ? GetMenuItemCount(menu) : -1;
    return count < 0 ? 0 : count;
}

HMENU TRItemSubmenu(HMENU menu, int position) { return position < 0 ? nullptr : GetSubMenu(menu, position); }

std::string TRItemText(HMENU menu, int position)
{
    // Holds 1024 characters and the terminating null; longer text is cut.
    char text[1025] = {};
    const int length = GetMenuStringA(menu, UINT(position), text, sizeof text, MF_BYPOSITION);
    return std::string(text, length > 0 ? size_t(length) : 0);
}

UINT TRItemID(HMENU menu, int position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    // 0 stands for a failed query as well as for an item whose ID is 0.
    return GetMenuItemInfoA(menu, UINT(position), TRUE, &info) ? info.wID : 0;
}

UINT TRItemType(HMENU menu, int position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoA(menu, UINT(position), TRUE, &info) ? info.fType : 0;
}

// A maximized MDI child puts its icon in the bar as a bitmap item at position 0.
bool TRHasMDIIcon(HMENU bar) { return TRItemCount(bar) > 0 && (TRItemType(bar, 0) & MFT_BITMAP); }

int TRCountMDIButtons(HMENU bar)
{
    int buttons = 0;
    // Without the icon the loop starts at its end and counts nothing. With icon, File, Edit and
    // three bitmap items it starts at 1 and gives 3.
    for (int i = TRHasMDIIcon(bar) ? 1 : TRItemCount(bar); i < TRItemCount(bar); ++i)
        buttons += (TRItemType(bar, i) & MFT_BITMAP) ? 1 : 0;
    return buttons;
}

uint32_t TRMenuHostID(HMENU menu)
{
    MENUINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    return menu && GetMenuInfo(menu, &info) ? uint32_t(info.dwMenuData) : 0;
}

bool TRSetMenuHostID(HMENU menu, uint32_t hostMenuID)
{
    MENUINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = hostMenuID;
    return SetMenuInfo(menu, &info) != FALSE;
}

int TRPositionOfID(HMENU menu, UINT id)
{
    // Items that open a submenu are passed over even if their ID matches; the first other match
    // wins.
    for (int i = 0; i < TRItemCount(menu); ++i)
        if (!TRItemSubmenu(menu, i) && TRItemID(menu, i) == id)
            return i;
    return -1;
}

bool TRShowsHostSubmenu(HMENU menu, int position)
{
    FMMenuItemData data;
    return TRItemSubmenu(menu, position) && WinItemData::Probe(menu, UINT(position), true, data) &&
           data.kind == FMMenuItemData::kHostCommand;
}

void TRRemoveItem(HMENU menu, int position)
{
    HMENU submenu = TRItemSubmenu(menu, position);
    // Has to be asked before the data is freed, because the item's data is what marks the submenu
    // as the host's.
    const bool hostsSubmenu = TRShowsHostSubmenu(menu, position);
    WinItemData::Free(menu, UINT(position));
    // RemoveMenu only detaches the submenu, which leaves a host submenu alive for its owner.
    RemoveMenu(menu, UINT(position), MF_BYPOSITION);
    if (!submenu || hostsSubmenu)
        return;
    // This runs while the submenu tree still stands, since the walk needs live handles.
    if (TRDynamicItems::Exists())  // the lists placed in the submenu's tree go with it
        trnative::ForEachSubmenu(
            submenu, [](TRMenuHandle m, void*) { TRDynamicItems::GetInstance().RemoveMenu(m); }, nullptr);
    TRDestroyItems(submenu);
}

void TRDestroyItems(HMENU menu)
{
    if (!IsMenu(menu))
        return;
    // DestroyMenu knows nothing of the item data, so that is freed while the items can still be
    // read.
    FreeItems(menu, 1);
    DestroyMenu(menu);
}

namespace trnative {

void RetainMenu(TRMenuHandle menu)
{
    if (TRWinMenuRecord* record = TRWinMenuRecordOf(AsHMENU(menu)))
        ++record->references;
}

void ReleaseMenu(TRMenuHandle menu)
{
    auto at = Records().find(AsHMENU(menu));
    // A count of 2 drops to 1 and the menu stays; 1 drops to 0 and the menu goes.
    if (at == Records().end() || --at->second.references > 0)
        return;
    // Windows may reuse a destroyed handle's value, so no record may outlast its menu.
    Records().erase(at);
    TRDestroyItems(AsHMENU(menu));
}

std::string MenuTitle(TRMenuHandle menu)
{
    const TRWinMenuRecord* record = TRWinMenuRecordOf(AsHMENU(menu));
    return record ? record->title : std::string();
}

void ForEachSubmenu(TRMenuHandle menu, void (*f)(TRMenuHandle, void*), void* argument)
{
    std::set<HMENU> seen;
    VisitSubmenus(AsHMENU(menu), f, argument, seen);
}

bool DetachItem(TRMenuHandle handle, int index, TRMenuHandle& holder)
{
    HMENU menu = AsHMENU(handle);
    holder = nullptr;
    // An index out of range is no failure: the answer is true with a null holder.
    if (index < 1 || index > TRItemCount(menu))
        return true;
    HMENU own = CreatePopupMenu();
    if (!own)
        return false;
    if (!MoveItem(menu, index - 1, own, 0)) {
        DestroyMenu(own);
        return false;
    }
    holder = own;
    return true;
}

bool ReattachItem(TRMenuHandle holder, TRMenuHandle menu, int index)
{
    // The holder is used up either way: on failure its item is discarded with it, so the caller
    // must not use it again.
    if (!MoveItem(AsHMENU(holder), 0, AsHMENU(menu), index - 1)) {
        DiscardItem(holder);
        return false;
    }
    // The holder is empty by now, so destroying it cannot reach the moved submenu.
    DestroyMenu(AsHMENU(holder));
    return true;
}

void DiscardItem(TRMenuHandle holder)
{
    // Removing the item first frees its data and keeps a host submenu out of the holder's
    // destruction.
    TRRemoveItem(AsHMENU(holder), 0);
    DestroyMenu(AsHMENU(holder));
}

void EnsureApplicationMenu(TRMenuHandle) {}  // Windows bars have no application menu

std::shared_ptr<void> InstallCommandHandler(TRMenuHandle) { return nullptr; }  // commands come by message

}  // namespace trnative

bool TRMenu::FindItemPathByCommand(int32_t commandID, int32_t path[4]) const
{
    WinMenuTree tree(AsHMENU(menu_));
    // Cleared before the null check, so a null menu answers false with four zeros.
    path[0] = path[1] = path[2] = path[3] = 0;
    return menu_ && TRFindFMCommandPath(&tree, uint32_t(commandID), path);
}

void TRMenu::ForEachCommandPath(TRFMCommandPathProc f, void* context) const
{
    WinMenuTree tree(AsHMENU(menu_));
    if (menu_)
        TRForEachFMCommandPath(&tree, f, context);
}

bool TRMenu::FindItemPathBySubmenuID(uint32_t hostMenuID, int32_t path[4]) const
{
    WinMenuTree tree(AsHMENU(menu_));
    path[0] = path[1] = path[2] = path[3] = 0;
    return menu_ && TRGetFMSubmenuPath(&tree, hostMenuID, path);
}

void TRRootMenu::RestoreApplicationMenuItems() { SetSavedPrefsSubmenu(nullptr); }
