// The host's lists in Carbon menus: copied in from the host's bar before a menu opens, stripped
// before positions are converted.
#include <algorithm>

#include "FMMenuItemData.h"
#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"

namespace {

constexpr MenuCommand kCustomCommand = 'CMCm';

bool IsListCopy(MenuRef menu, MenuItemIndex item)
{
    FMMenuItemData data;
    return FMMenuItemData::Probe(menu, item, data) && data.kind == FMMenuItemData::kHostCommand &&
           TRDynamicItems::IsDynamicCommand(data.commandID);
}

}  // namespace

uint16_t TRDynamicItems::CountItems(TRMenuHandle menu)
{
    if (records_.empty() && filled_.empty())
        return CountMenuItems(AsMenuRef(menu));  // no lists anywhere, the common case
    StripItems(menu);
    return uint16_t(CountMenuItems(AsMenuRef(menu)) + CountRecords(menu));
}

bool TRDynamicItems::ToStoredIndex(TRMenuHandle menu, uint16_t& index)
{
    if (records_.empty() && filled_.empty())
        return true;  // no lists anywhere: every position is stored as it is
    StripItems(menu);
    bool list = NamesList(menu, index);
    index = StoredIndexOf(menu, index);
    return !list;
}

bool TRDynamicItems::RemoveItem(TRMenuHandle menu, uint16_t visible)
{
    uint16_t stored = visible;
    if (!ToStoredIndex(menu, stored))
        return RemoveRecordAt(menu, visible);
    MenuRef m = AsMenuRef(menu);
    if (stored < 1 || stored > CountMenuItems(m))
        return false;
    DeleteMenuItem(m, stored);
    RemoveRecordAt(menu, visible);  // later lists move up
    return true;
}

void TRDynamicItems::StripItems(TRMenuHandle menu)
{
    // Only a filled menu holds copies, so menus being built are never walked.
    auto at = std::find(filled_.begin(), filled_.end(), menu);
    if (at == filled_.end())
        return;
    filled_.erase(at);
    // From the last item down: an index never passes the count it starts from, whatever its width.
    MenuRef m = AsMenuRef(menu);
    for (MenuItemIndex i = CountMenuItems(m); i >= 1; --i)
        if (IsListCopy(m, i))
            DeleteMenuItem(m, i);
}

void TRDynamicItems::FillMenu(TRMenuHandle menu)
{
    StripItems(menu);
    MenuRef m = AsMenuRef(menu);
    TRHostMenus* host = TRGetHostMenus();
    int offset = 0;
    bool copied = false;
    for (const Record& r : GetMenuRecords(menu)) {
        int target = offset + r.position;
        MenuRef list = nullptr;
        MenuItemIndex first = 0;
        if (!host || !host->FindFMMenuItem(r.commandID, &list, &first) || !list || !first) {
            --offset;  // the list shows nothing
            continue;
        }
        FMMenuItemData data;
        data.kind = FMMenuItemData::kHostCommand;
        data.commandID = r.commandID;
        data.enabled = uint8_t(r.enabled);
        data.userString = r.userString;
        for (uint16_t j = 0; first + j <= CountMenuItems(list) && target >= 1; ++j) {
            MenuItemIndex at = MenuItemIndex(std::min<int>(target, CountMenuItems(m) + 1));
            if (CopyMenuItems(list, first + j, 1, m, at - 1) != noErr)
                break;
            SetMenuItemCommandID(m, at, kCustomCommand);
            data.listIndex = j;
            if (!data.SetMenuItemData(m, at)) {
                DeleteMenuItem(m, at);
                break;
            }
            copied = true;
            ++target;
        }
        offset = target - r.position - 1;
    }
    if (copied)
        filled_.push_back(menu);
}
