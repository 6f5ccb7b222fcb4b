// An opening custom menu mirrors the host's: each host command item takes the state, check marks
// and (where it has no caption of its own) the text of the host's item; scripts show their own
// marks; the host's lists are copied in afresh.
#include <set>

#include "FMMenuItemData.h"
#include "TRDynamicItems.h"
#include "TRHostHooksState.h"
#include "TRWinMenus.h"

namespace {

constexpr UINT kHostTextMax = 256;

// Commands 14, 15 and 16 take the host's text even when ownCaption is set; for other commands a
// caption of their own wins.
bool TakesHostText(const FMMenuItemData& data)
{
    return data.commandID == 14 || data.commandID == 15 || data.commandID == 16 || !data.ownCaption;
}

void SetState(HMENU menu, int position, UINT state)
{
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STATE;
    item.fState = state;
    SetMenuItemInfoA(menu, UINT(position), TRUE, &item);
}

// One structure and one mask serve both the read and the write, so only the requested fields reach
// our item. If the read fails, our item keeps what it had.
void CopyHostItem(HMENU host, int hostPosition, HMENU menu, int position, bool withText)
{
    char text[kHostTextMax + 1] = {};
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STATE | MIIM_CHECKMARKS | (withText ? MIIM_STRING : 0);
    item.dwTypeData = text;
    item.cch = kHostTextMax;
    if (!GetMenuItemInfoA(host, UINT(hostPosition), TRUE, &item))
        return;
    item.dwTypeData = text;
    SetMenuItemInfoA(menu, UINT(position), TRUE, &item);
}

}  // namespace

void RefreshPopupFromHost(HWND frame, LPARAM l, HMENU menu)
{
    TRMenuMgr* manager = GetMenuManager();
    if (!manager)
        return;
    HostCallLock lock(false);
    TRDynamicItems* lists = TRDynamicItems::Exists() ? &TRDynamicItems::GetInstance() : nullptr;
    // The lists come out before the loop and go back in after it, so that filling them cannot
    // shift positions while i walks the menu.
    if (lists)
        lists->StripItems(menu);
    const bool popupTracked = manager->TrackedMenu() && !manager->InContextClick();
    std::set<HMENU> initialised;
    for (int i = 0; i < TRItemCount(menu); ++i) {
        FMMenuItemData data;
        if (!WinItemData::Probe(menu, UINT(i), true, data))
            continue;
        if (data.kind == FMMenuItemData::kScript) {
            SetState(menu, i, (data.checked ? MFS_CHECKED : 0) | (data.enabled ? 0 : MFS_GRAYED));
            continue;
        }
        if (data.kind != FMMenuItemData::kHostCommand)
            continue;
        HMENU host = nullptr;
        int position = -1;
        if (!manager->FindFMMenuItem(data.commandID, &host, &position)) {
            EnableMenuItem(menu, UINT(i), MF_BYPOSITION | MF_DISABLED);
            continue;
        }
        // While a popup is tracked outside a context click the host is not asked: the state
        // follows the item's record. A record that is not enabled stays grayed whatever the host
        // shows.
        if (!host || !data.enabled || popupTracked) {
            SetState(menu, i, data.enabled && host ? MFS_ENABLED : MFS_GRAYED);
            continue;
        }
        // A program brings a menu's items up to date on this message, so it goes out before the
        // copy, straight to the host's procedure. The set passes it once per host menu: five items
        // from one menu cause one message.
        if (initialised.insert(host).second)
            CallWindowProcA(HookState().hostFrameProc, frame, WM_INITMENUPOPUP, WPARAM(host), LOWORD(l));
        // Handling the message may have changed the host's menu, so an item without a position, or
        // one of a list, is looked up again.
        if (position < 0 || TRDynamicItems::IsDynamicCommand(data.commandID))
            manager->FindFMMenuItem(data.commandID, &host, &position);
        if (host && position >= 0)
            CopyHostItem(host, position, menu, i, TakesHostText(data));
    }
    if (lists)
        lists->FillMenu(menu);
}
