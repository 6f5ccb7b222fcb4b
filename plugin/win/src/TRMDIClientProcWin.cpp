// The MDI client's procedure: document windows are subclassed as they are made, the frame's bar
// is set through the plug-in's private messages, and the host's own MDI work runs under the lock.
#include "TRHostHooksState.h"
#include "TRWinDynamicItems.h"
#include "TRWinHostWindows.h"

namespace {

LRESULT PassOn(HWND client, UINT message, WPARAM w, LPARAM l)
{
    return CallWindowProcA(HookState().hostClientProc, client, message, w, l);
}

LRESULT LockedAndRefresh(HWND client, UINT message, WPARAM w, LPARAM l)
{
    const LRESULT answer = PassOnLocked(HookState().hostClientProc, client, message, w, l);
    if (TRMenuMgr* manager = GetMenuManager())
        manager->SetMenuRefreshNeeded(true);
    return answer;
}

// The window menu Windows lists the documents in: the one the host set, else the host's own
// submenu that holds its window list.
HMENU WindowMenu()
{
    TRHookState& state = HookState();
    TRMenuMgr* manager = GetMenuManager();
    if (!state.windowMenu && manager) {
        HMENU menu = nullptr;
        int position = -1;
        if (manager->FindFMMenuItem(kOpenWindows, &menu, &position))
            state.windowMenu = menu;
    }
    return state.windowMenu;
}

LRESULT ClientMessage(HWND client, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_MDICREATE: {
        TakeCreationLock();
        const LRESULT answer = PassOn(client, message, w, l);
        HWND document = reinterpret_cast<HWND>(answer);
        SubclassDocument(document);
        if (!document || !IsWindowVisible(document))
            ReleaseCreationLock();  // a window that is not shown is never painted
        return answer;
    }
    case WM_MDISETMENU:
        HookState().windowMenu = reinterpret_cast<HMENU>(l);
        return LockedAndRefresh(client, message, w, l);
    case WM_CREATE: case WM_DESTROY: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_MDIDESTROY:
    case WM_MDIACTIVATE: case WM_MDIREFRESHMENU:
        return LockedAndRefresh(client, message, w, l);
    case kTRSetFrameMenu:
    case kTRRestoreFrameMenu:
        return PassOn(client, WM_MDISETMENU, w, LPARAM(WindowMenu()));
    case kTRRefreshFrameMenu:
        return PassOn(client, WM_MDIREFRESHMENU, 0, 0);
    default:
        return PassOn(client, message, w, l);
    }
}

}  // namespace

LRESULT CALLBACK HostMDIClientWndProc(HWND client, UINT message, WPARAM w, LPARAM l)
{
    try {
        return ClientMessage(client, message, w, l);
    } catch (...) {
        return 0;
    }
}
