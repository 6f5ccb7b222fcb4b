// The host's lists in Win32 menus: a placeholder per list, filled from the host's own menus
// when the custom menu opens. Copies take ids from their list's own range, so that each runs the
// host entry at its place. TRDynamicItems is the layer's DynamicItems; its shared RemoveMenu is
// DynamicItems::DropMenu.
#include <algorithm>
#include <set>

#include "TRDynamicItems.h"
#include "TRWinDynamicItems.h"
#include "TRWinHostWindows.h"
#include "TRWinMenuBuild.h"

namespace {

bool IsListCopy(HMENU menu, int position)
{
    FMMenuItemData data;
    return WinItemData::Probe(menu, UINT(position), true, data) && data.kind == FMMenuItemData::kHostCommand &&
           TRDynamicItems::IsDynamicCommand(data.commandID);
}

// Lets the host fill the menus that hold the placeholders' commands, each once.
void PrepareHostLists(const std::vector<TRDynamicItems::Record>& records)
{
    TRWinHostMenus* host = TRGetWinHostMenus();
    HWND frame = GetHostFrameWindow();
    if (!host || !frame)
        return;
    std::set<HMENU> prepared;
    auto prepare = [&](int32_t command) {
        HMENU menu = nullptr;
        int position = -1;
        if (host->FindFMMenuItem(command, &menu, &position) && menu && prepared.insert(menu).second)
            SendMessageA(frame, WM_INITMENUPOPUP, WPARAM(menu), 0);
    };
    for (const TRDynamicItems::Record& r : records) {
        if (r.commandID == kHiddenWindows)
            prepare(kOpenWindows);
        prepare(r.commandID);
    }
}

// Copies the host's entries from the position on into the menu at `at`; answers how many.
int CopyDynamicItems(const TRDynamicItems::Record& r, HMENU host, int first, HMENU menu, UINT at)
{
    FMMenuItemData data;
    data.kind = FMMenuItemData::kHostCommand;
    data.commandID = r.commandID;
    data.enabled = uint8_t(r.enabled != 0);
    data.userString = r.userString;
    int copied = 0;
    for (int j = 0; first + j < TRItemCount(host); ++j) {
        char text[257] = {};
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE | MIIM_ID | MIIM_FTYPE | MIIM_CHECKMARKS | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof text - 1;
        if (!GetMenuItemInfoA(host, UINT(first + j), TRUE, &item))
            break;
        const bool separator = item.fType & MFT_SEPARATOR;
        if (separator && r.commandID != kWindowList)
            break;
        MENUITEMINFOA copy = {};
        copy.cbSize = sizeof copy;
        copy.fMask = MIIM_STATE | MIIM_ID | MIIM_FTYPE | MIIM_CHECKMARKS | (separator ? 0 : MIIM_STRING);
        copy.fType = item.fType;
        copy.fState = item.fState;
        copy.hbmpChecked = item.hbmpChecked;
        copy.hbmpUnchecked = item.hbmpUnchecked;
        copy.wID = UINT(TRListFirstItemID(r.commandID) + j);
        copy.dwTypeData = text;
        const UINT position = at + UINT(copied);
        if (!InsertMenuItemA(menu, position, TRUE, &copy))
            break;
        if (!separator && !WinItemData::Attach(data, menu, position)) {
            DeleteMenu(menu, position, MF_BYPOSITION);
            break;
        }
        ++copied;
    }
    return copied;
}

std::set<HMENU>& Filled()
{
    static std::set<HMENU> filled;  // menus that hold copies now
    return filled;
}

}  // namespace

int32_t TRListFirstItemID(int32_t commandID)
{
    switch (commandID) {
    case 37: return 65000;
    case 123: return 63000;
    case 128: return 64000;
    case 131: return 62000;
    // The other lists get ranges of their own below the system commands (0xF000 on).
    case 73: return 56000;
    case 167: return 57000;
    case 172: return 58000;
    case 174: return 59000;
    case 193: return 60000;
    default: return 0;
    }
}

uint16_t TRDynamicItems::CountItems(TRMenuHandle menu)
{
    StripItems(menu);
    return uint16_t(TRItemCount(AsHMENU(menu)) + CountRecords(menu));
}

// DynamicItems::AdjustPosition: false when the position falls on a placeholder.
bool TRDynamicItems::ToStoredIndex(TRMenuHandle menu, uint16_t& index)
{
    StripItems(menu);
    const bool list = NamesList(menu, index);
    index = StoredIndexOf(menu, index);
    return !list;
}

bool TRDynamicItems::RemoveItem(TRMenuHandle menu, uint16_t visible)
{
    uint16_t stored = visible;
    if (!ToStoredIndex(menu, stored))
        return RemoveRecordAt(menu, visible);
    HMENU m = AsHMENU(menu);
    if (stored < 1 || stored > TRItemCount(m))
        return false;
    TRRemoveItem(m, stored - 1);
    RemoveRecordAt(menu, visible);  // later lists move up
    return true;
}

// RemoveDynamicItems: the copies of the last opening go.
void TRDynamicItems::StripItems(TRMenuHandle menu)
{
    // Only a filled menu holds copies: a custom item of command 131 made without the host's is kept.
    if (!Filled().erase(AsHMENU(menu)))
        return;
    HMENU m = AsHMENU(menu);
    for (int i = 0; i < TRItemCount(m);) {
        const UINT id = TRItemID(m, i);
        const bool listSeparator = (TRItemType(m, i) & MFT_SEPARATOR) && id >= UINT(TRListFirstItemID(kWindowList)) &&
                                   id < UINT(TRListFirstItemID(kWindowList) + 1000);
        if (IsListCopy(m, i) || listSeparator)
            TRRemoveItem(m, i);
        else
            ++i;
    }
}

void TRDynamicItems::FillMenu(TRMenuHandle menu)
{
    StripItems(menu);
    const std::vector<Record> records = GetMenuRecords(menu);
    TRWinHostMenus* host = TRGetWinHostMenus();
    if (records.empty() || !host)
        return;
    PrepareHostLists(records);
    HMENU m = AsHMENU(menu);
    int inserted = 0;
    bool copied = false;
    for (const Record& r : records) {
        HMENU list = nullptr;
        int first = -1;
        if (!host->FindFMMenuItem(r.commandID, &list, &first) || !list || first < 0)
            continue;
        const UINT at = UINT(std::min<int>(StoredIndexOf(menu, r.position) - 1 + inserted, TRItemCount(m)));
        const int n = CopyDynamicItems(r, list, first, m, at);
        inserted += n;
        copied = copied || n > 0;
    }
    if (copied)
        Filled().insert(m);
}

// DynamicItems::GetListItemID.
bool TRGetListItemID(HMENU root, int32_t commandID, int n, UINT& id)
{
    if (!TRDynamicItems::Exists() || n < 1)
        return false;
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    struct Search {
        TRDynamicItems* lists;
        int32_t command;
        HMENU found = nullptr;
    } search{&lists, commandID};
    trnative::ForEachSubmenu(
        root,
        [](TRMenuHandle menu, void* argument) {
            auto* s = static_cast<Search*>(argument);
            if (s->found)
                return;
            for (const TRDynamicItems::Record& r : s->lists->GetMenuRecords(menu))
                if (r.commandID == s->command)
                    s->found = AsHMENU(menu);
        },
        &search);
    if (!search.found)
        return false;
    lists.FillMenu(search.found);
    int seen = 0;
    for (int i = 0; i < TRItemCount(search.found); ++i) {
        FMMenuItemData data;
        if (!WinItemData::Probe(search.found, UINT(i), true, data) || data.kind != FMMenuItemData::kHostCommand ||
            data.commandID != commandID)
            continue;  // separators of the list are not counted
        if (++seen == n) {
            id = TRItemID(search.found, i);
            return true;
        }
    }
    return false;
}
