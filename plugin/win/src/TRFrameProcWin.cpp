// The host frame's procedure: keeps the custom bar on the frame while the host works, runs the
// custom items chosen from it, refreshes custom menus when they open.
#include "FMMenuItemData.h"
#include "TRDynamicItems.h"
#include "TRHostHooksState.h"
#include "TRWinDynamicItems.h"
#include "TRWinHostWindows.h"
#include "TRWinMenus.h"
#include "fmx/FmObjects.h"
#include "fmx/Plugin.h"

namespace {

// The host's private messages that only need the host's own bar while it handles them.
constexpr UINT kHostPrivate[] = {874, 877, 878, 1026, 1027, 1074, 1524, 1527};
constexpr UINT kTimerLike = 874;

LRESULT PassOn(HWND frame, UINT message, WPARAM w, LPARAM l)
{
    return CallWindowProcA(HookState().hostFrameProc, frame, message, w, l);
}

LRESULT Locked(HWND frame, UINT message, WPARAM w, LPARAM l, bool refresh = true)
{
    return PassOnLocked(HookState().hostFrameProc, frame, message, w, l, refresh);
}

bool LockedMessage(UINT message)
{
    switch (message) {
    case WM_SETFOCUS: case WM_KILLFOCUS: case WM_CLOSE: case WM_ACTIVATEAPP: case WM_INITMENU:
    case WM_MDIACTIVATE: case WM_DROPFILES:
        return true;
    default:
        for (UINT m : kHostPrivate)
            if (m == message && m != kTimerLike)
                return true;
        return false;
    }
}

void ArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

bool RunnerIdle()
{
    try {
        return fmx::FmSession::GetCurrent().IsIdle(false);
    } catch (...) {
        return true;
    }
}

// A custom bar is installed but the host's (or another) bar is on the frame.
bool CustomBarHidden(const TRMenuMgr* manager, HWND frame)
{
    const TRRootMenu* installed = manager ? manager->InstalledMenu() : nullptr;
    return installed && GetMenu(frame) != AsHMENU(installed->GetMenu());
}

LRESULT EnterIdle(HWND frame, UINT message, WPARAM w, LPARAM l)
{
    TRMenuMgr* manager = GetMenuManager();
    const bool tracking = manager && manager->TrackedMenu();
    if (tracking)
        ArrowCursor();
    const LRESULT answer = PassOn(frame, message, w, l);
    if (tracking)
        ArrowCursor();
    return answer;
}

// Non-client painting while the host holds the frame: the custom bar is drawn, not the host's.
LRESULT MenuBarSwap(TRMenuMgr& manager, HWND frame, UINT message, WPARAM w, LPARAM l)
{
    // The painting that our own change of the bar causes needs no swap (nor does a swap's own).
    const bool swap = !manager.SettingFrameBar() && manager.RedrawLocks() > 0 &&
                      (manager.HostHandlingDepth() > 0 || !RunnerIdle()) && !manager.IsFrozen();
    if (!swap)
        return PassOn(frame, message, w, l);
    HMENU shown = GetMenu(frame);
    manager.PutBarOnFrame(AsHMENU(manager.InstalledMenu()->GetMenu()));
    manager.ReapplySecurity();
    const LRESULT answer = PassOn(frame, message, w, l);
    manager.SendFrameBar(kTRRestoreFrameMenu, shown);
    return answer;
}

// WM_TIMER and the host's timer-like message: handled inside a lock while the host's script
// runner is busy (and once more after), plainly while it idles.
LRESULT Timer(HWND frame, UINT message, WPARAM w, LPARAM l)
{
    TRHookState& state = HookState();
    TRMenuMgr* manager = GetMenuManager();
    const bool newHost = fmx::Plugin::GetHostExtnVersion() > 16;
    const bool idle = RunnerIdle();
    if (!manager || (newHost && idle && !state.timerAlternation))
        return PassOn(frame, message, w, l);
    if (state.menuLoop)
        return EnterIdle(frame, message, w, l);
    HostHandling handling;
    HostCallLock lock(false);
    manager->SetMenuRefreshNeeded(false);
    const bool enabled = IsWindowEnabled(frame);
    const LRESULT answer = PassOn(frame, message, w, l);
    if (TRMenuMgr* still = lock.Manager())
        if (still->MenuRefreshNeeded() || enabled != bool(IsWindowEnabled(frame)))
            still->RefreshAtUnlock();
    state.timerAlternation = !(newHost && idle);
    return answer;
}

// Carries out a WM_COMMAND of a custom item; host items go to the host unchanged.
LRESULT Command(HWND frame, WPARAM w, LPARAM l)
{
    TRMenuMgr* manager = GetMenuManager();
    if (!manager || w > 0xFFFF)
        return PassOn(frame, WM_COMMAND, w, l);
    HMENU lookup = manager->TakeCommandLookupMenu();
    if (!lookup)
        lookup = GetMenu(frame);
    const UINT id = UINT(w);
    FMMenuItemData data;
    if (!lookup || !WinItemData::Probe(lookup, id, false, data))
        return Locked(frame, WM_COMMAND, w, l);
    if (data.kind == FMMenuItemData::kHostCommand) {
        HMENU host = nullptr;
        int position = -1;
        if (!manager->FindFMMenuItem(data.commandID, &host, &position) || !host || position < 0)
            return 0;
        if (const int32_t first = TRListFirstItemID(data.commandID))
            position += int(id) - first;
        return Locked(frame, WM_COMMAND, LOWORD(TRItemID(host, position)), l);
    }
    HostCallLock lock(true);
    manager->RunMenuScript(data.scriptName, data.userString);
    return 0;
}

LRESULT FrameMessage(HWND frame, UINT message, WPARAM w, LPARAM l)
{
    TRHookState& state = HookState();
    TRMenuMgr* manager = GetMenuManager();
    switch (message) {
    case WM_DESTROY: {
        ReleaseCreationLock();
        if (manager)
            manager->RemoveAllMenus();
        const WNDPROC own = state.hostFrameProc;
        RestoreFrameAndClient();
        state.retrySubclass = true;
        return CallWindowProcA(own, frame, message, w, l);
    }
    case WM_ENABLE:
        if (manager)
            manager->SetMenuRefreshNeeded(true);
        return PassOn(frame, message, w, l);
    case WM_SETCURSOR:
        if (manager && manager->TrackedMenu()) {
            ArrowCursor();
            return 1;
        }
        return PassOn(frame, message, w, l);
    case WM_HELP:
        return manager && manager->InstalledMenu() ? 0 : PassOn(frame, message, w, l);
    case WM_NCHITTEST:
        if (CustomBarHidden(manager, frame)) {
            MENUBARINFO bar = {};
            bar.cbSize = sizeof bar;
            const POINT at = {short(LOWORD(l)), short(HIWORD(l))};
            if (GetMenuBarInfo(frame, OBJID_MENU, 0, &bar) && PtInRect(&bar.rcBar, at))
                return 0;
        }
        return PassOn(frame, message, w, l);
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        if (CustomBarHidden(manager, frame))
            return MenuBarSwap(*manager, frame, message, w, l);
        return PassOn(frame, message, w, l);
    case WM_NCLBUTTONDOWN:
        if (w == HTMENU && CustomBarHidden(manager, frame))
            return 0;
        return PassOn(frame, message, w, l);
    case WM_COMMAND:
        if (!manager)
            return PassOn(frame, message, w, l);
        {
            HostHandling handling;
            return Command(frame, w, l);
        }
    case WM_TIMER:
    case kTimerLike:
        return Timer(frame, message, w, l);
    case WM_INITMENUPOPUP:
        if (manager && IsOwnMenu(reinterpret_cast<HMENU>(w))) {
            RefreshPopupFromHost(frame, l, reinterpret_cast<HMENU>(w));
            return 0;
        }
        return Locked(frame, message, w, l);
    case WM_ENTERIDLE:
        return EnterIdle(frame, message, w, l);
    case WM_ENTERMENULOOP:
        ArrowCursor();
        state.menuLoop = true;
        return PassOn(frame, message, w, l);
    case WM_EXITMENULOOP:
        state.menuLoop = false;
        if (manager && manager->InContextClick()) {
            EmptyMenu(manager->TrackedMenu());
            state.rightClick = POINT{};
        }
        return PassOn(frame, message, w, l);
    default:
        if (LockedMessage(message))
            return Locked(frame, message, w, l);
        return PassOn(frame, message, w, l);
    }
}

}  // namespace

LRESULT CALLBACK HostFrameWndProc(HWND frame, UINT message, WPARAM w, LPARAM l)
{
    try {
        return FrameMessage(frame, message, w, l);
    } catch (...) {
        return 0;
    }
}

// A custom menu: the tracked pop-up itself outside a context click, or a custom submenu (one
// whose item carries no blob) of the tracked pop-up or of the installed bar.
bool IsOwnMenu(HMENU menu)
{
    TRMenuMgr* manager = GetMenuManager();
    if (!manager || !menu)
        return false;
    HMENU tracked = manager->TrackedMenu();
    if (tracked == menu && !manager->InContextClick())
        return true;
    struct Walk {
        static bool Holds(HMENU parent, HMENU wanted, int depth)
        {
            for (int i = 0; parent && depth < 8 && i < TRItemCount(parent); ++i) {
                HMENU sub = TRItemSubmenu(parent, i);
                FMMenuItemData data;
                if (!sub || WinItemData::Probe(parent, UINT(i), true, data))
                    continue;  // host submenus under custom items are the host's
                if (sub == wanted || Holds(sub, wanted, depth + 1))
                    return true;
            }
            return false;
        }
    };
    const TRRootMenu* installed = manager->InstalledMenu();
    return Walk::Holds(tracked, menu, 0) || (installed && Walk::Holds(AsHMENU(installed->GetMenu()), menu, 0));
}
