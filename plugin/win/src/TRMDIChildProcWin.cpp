// A document window's procedure: keys and clicks the host handles run under the lock, right
// clicks show custom context menus, and a secured window keeps its system menu shut.
#include "TRHostHooksState.h"
#include "TRWinHostWindows.h"

namespace {

LRESULT PassOn(HWND document, UINT message, WPARAM w, LPARAM l)
{
    return CallWindowProcA(HostChildProc(document), document, message, w, l);
}

LRESULT Locked(HWND document, UINT message, WPARAM w, LPARAM l)
{
    return PassOnLocked(HostChildProc(document), document, message, w, l);
}

void RefreshNeeded()
{
    if (TRMenuMgr* manager = GetMenuManager())
        manager->SetMenuRefreshNeeded(true);
}

LRESULT Key(HWND document, UINT message, WPARAM w, LPARAM l)
{
    if (!GetMenuManager())
        return PassOn(document, message, w, l);
    HostHandling handling;
    const LRESULT answer = Locked(document, message, w, l);
    RefreshNeeded();  // the manager may be gone by now
    return answer;
}

LRESULT SystemCommand(HWND document, WPARAM w, LPARAM l)
{
    if ((w & 0xFFF0) == SC_KEYMENU && !(GetWindowLongA(document, GWL_STYLE) & WS_SYSMENU))
        return 0;  // a secured window has no system menu to open
    const LRESULT answer = PassOn(document, WM_SYSCOMMAND, w, l);
    if (TRMenuMgr* manager = GetMenuManager())
        manager->ReapplySecurity(document);
    if (HWND frame = GetHostFrameWindow())
        DrawMenuBar(frame);
    return answer;
}

LRESULT RightClick(HWND document, WPARAM w, LPARAM l)
{
    TRHookState& state = HookState();
    TRMenuMgr* manager = GetMenuManager();
    state.rightClick = POINT{short(LOWORD(l)), short(HIWORD(l))};
    HMENU popup = CreatePopupMenu();
    bool shown = false;
    if (manager) {
        manager->SetContextClick(true);
        shown = manager->ShowContextMenuAt(popup, document, state.rightClick);
    }
    if (!shown)
        Locked(document, WM_RBUTTONDOWN, w, l);
    if (TRMenuMgr* still = GetMenuManager())
        still->SetContextClick(false);
    // The copies share the context menu's submenus and item data: take them off, then destroy.
    EmptyMenu(popup);
    DestroyMenu(popup);
    return 0;
}

LRESULT ChildMessage(HWND document, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_PAINT:
        ReleaseCreationLock();
        return Locked(document, message, w, l);
    case WM_SHOWWINDOW:
        if (!w)
            ReleaseCreationLock();  // a hidden window is not painted: the host gets no stuck bar
        return PassOn(document, message, w, l);
    case WM_KEYDOWN:
    case WM_CHAR:
        return Key(document, message, w, l);
    case WM_SYSCOMMAND:
        return SystemCommand(document, w, l);
    case WM_LBUTTONDOWN:
        return Locked(document, message, w, l);
    case WM_RBUTTONDOWN:
        return RightClick(document, w, l);
    case WM_MDISETMENU:
        HookState().windowMenu = reinterpret_cast<HMENU>(l);
        [[fallthrough]];
    case WM_CREATE: case WM_DESTROY: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_CLOSE: case WM_CHILDACTIVATE:
    case WM_MDIACTIVATE: case WM_MDIREFRESHMENU: {
        const LRESULT answer = Locked(document, message, w, l);
        RefreshNeeded();
        return answer;
    }
    case WM_NCDESTROY: {
        const WNDPROC own = HostChildProc(document);
        ForgetDocument(document);
        return CallWindowProcA(own, document, message, w, l);
    }
    default:
        return PassOn(document, message, w, l);
    }
}

}  // namespace

LRESULT CALLBACK HostMDIChildWndProc(HWND document, UINT message, WPARAM w, LPARAM l)
{
    try {
        return ChildMessage(document, message, w, l);
    } catch (...) {
        return 0;
    }
}
