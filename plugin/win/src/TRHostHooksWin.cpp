// The three thread hooks, subclassing the host's windows and giving them back.
#include <map>

#include "TRHostHooks.h"
#include "TRHostHooksState.h"
#include "TRWinHostWindows.h"
#include "TRWindowThunk.h"

namespace {

// Hooks on the calling thread and replaced window procedures let the plug-in see the host's
// messages, mouse and keys. Installing sets the hooks and subclasses the windows that exist; the
// message hook then retries until both frame and MDI client are held. The window procedures read
// this state through HookState() to find the host procedure they pass messages on to. Restoring
// reads it too, so removal resets it last.
TRHookState gState;
// Our procedures as the windows hold them; each forwards to the host's own once we are gone.
WNDPROC gFrameThunk = nullptr, gClientThunk = nullptr, gChildThunk = nullptr;
std::map<HWND, WNDPROC> gChildProcs;  // each document window's own procedure

LRESULT CALLBACK HostMessageHook(int code, WPARAM w, LPARAM l)
{
    if (code == HC_ACTION) {
        try {
            // The host's windows may not exist yet at install time, so retrieved messages keep
            // retrying. A frame without a client leaves the flag set; the frame's WM_DESTROY sets
            // it again.
            if (gState.retrySubclass) {
                SubclassHostWindows();
                gState.retrySubclass = !(gState.frame && gState.client);
            }
            if (TRMenuMgr* manager = GetMenuManager())
                manager->SendQueuedCommand();
        } catch (...) {
        }
    }
    return CallNextHookEx(gState.messageHook, code, w, l);
}

LRESULT CALLBACK HostMouseHook(int code, WPARAM w, LPARAM l)
{
    if (code == HC_ACTION && l) {
        gState.lastMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(l)->pt;
        gState.mouseSeen = true;
    }
    return CallNextHookEx(gState.mouseHook, code, w, l);
}

int KeyModifiers()
{
    // GetKeyState is negative while a key is down. Ctrl and Shift held together give kTRShift |
    // kTRCtrl.
    return (GetKeyState(VK_SHIFT) < 0 ? kTRShift : 0) | (GetKeyState(VK_CONTROL) < 0 ? kTRCtrl : 0) |
           (GetKeyState(VK_MENU) < 0 ? kTRAlt : 0);
}

LRESULT CALLBACK HostKeyboardHook(int code, WPARAM w, LPARAM l)
{
    // Bit 31 of l is set on release, so only presses, auto-repeats included, get through. During
    // the menu loop keys are left to the open menu.
    if (code == HC_ACTION && !(l & 0x80000000) && !gState.menuLoop) {
        try {
            HWND frame = GetHostFrameWindow();
            TRMenuMgr* manager = GetMenuManager();
            if (frame && IsWindowEnabled(frame) && manager && manager->HandleKeyDown(int(w), KeyModifiers()))
                return -1;  // the key goes nowhere else
        } catch (...) {
        }
    }
    return CallNextHookEx(gState.keyboardHook, code, w, l);
}

HINSTANCE HooksModule()
{
    HMODULE module = nullptr;
    // Looking up by address finds the module holding this code rather than the host's executable.
    // The reference count stays unchanged, so nothing has to be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(&HostMessageHook)), &module);
    return module;
}

WNDPROC CurrentProc(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)); }

// Puts our procedure (through its thunk) on the window; answers the window's own.
WNDPROC Subclass(HWND window, WNDPROC& thunk, WNDPROC ours)
{
    // An existing thunk is reused, which is how all documents come to share one. Callers clear it
    // first when they need a fresh one.
    if (!thunk)
        thunk = TRMakeWindowThunk(ours);
    if (!thunk)
        return nullptr;
    // The previous procedure comes back, or null on failure, which callers take as not subclassed.
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk)));
}

// The window gets its own procedure back while ours is still current. Otherwise someone who
// subclassed after us still calls our thunk: from now on it forwards to the window's own.
void Restore(HWND window, WNDPROC thunk, WNDPROC own)
{
    if (!thunk || !own)
        return;
    if (window && IsWindow(window) && CurrentProc(window) == thunk)
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    else
        TRRetargetWindowThunk(thunk, own);
}

BOOL CALLBACK SubclassChild(HWND child, LPARAM client)
{
    // EnumChildWindows also visits deeper descendants, so the parent test keeps only the client's
    // direct children.
    if (GetParent(child) == reinterpret_cast<HWND>(client) &&
        (GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_MDICHILD))
        SubclassDocument(child);
    return TRUE;
}

void RestoreDocuments()
{
    bool forwarding = false;
    for (const auto& [document, own] : gChildProcs) {
        if (IsWindow(document) && CurrentProc(document) == gChildThunk)
            SetWindowLongPtrA(document, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
        else if (IsWindow(document))
            forwarding = true;
    }
    // The shared thunk can have only one target, so the first document's procedure stands in for
    // all of them.
    if (forwarding)
        TRRetargetWindowThunk(gChildThunk, gState.hostChildProc);
    gChildProcs.clear();
    gChildThunk = nullptr;  // a later install makes a new one; this one may still be called
}

}  // namespace

TRHookState& HookState() { return gState; }

bool GetLastMousePoint(int& x, int& y)
{
    x = gState.lastMouse.x;
    y = gState.lastMouse.y;
    // The coordinates are written even when the answer is false; before any mouse event they are
    // 0, 0.
    return gState.mouseHook && gState.mouseSeen;
}

bool InstallHostHooks()
{
    HINSTANCE module = HooksModule();
    const DWORD thread = GetCurrentThreadId();
    // Only missing hooks are set, so a repeated call completes a partial install without doubling
    // any.
    if (!gState.messageHook)
        gState.messageHook = SetWindowsHookExA(WH_GETMESSAGE, &HostMessageHook, module, thread);
    if (!gState.mouseHook)
        gState.mouseHook = SetWindowsHookExA(WH_MOUSE, &HostMouseHook, module, thread);
    if (!gState.keyboardHook)
        gState.keyboardHook = SetWindowsHookExA(WH_KEYBOARD, &HostKeyboardHook, module, thread);
    gState.retrySubclass = true;
    SubclassHostWindows();
    return gState.messageHook && gState.mouseHook && gState.keyboardHook;
}

void RemoveHostHooks()
{
    // The hooks go first, so that no later message can subclass the windows again.
    for (HHOOK* hook : {&gState.messageHook, &gState.mouseHook, &gState.keyboardHook}) {
        if (*hook)
            UnhookWindowsHookEx(*hook);
        *hook = nullptr;
    }
    ReleaseCreationLock();
    RestoreFrameAndClient();
    RestoreDocuments();
    gState = TRHookState();
}

bool SubclassHostWindows()
{
    HWND client = GetHostMDIClient();
    // Subclassing the same window twice would record our thunk as the host's procedure, and
    // passing on would then call itself endlessly.
    if (client && client != gState.client) {
        gClientThunk = nullptr;
        gState.hostClientProc = Subclass(client, gClientThunk, &HostMDIClientWndProc);
        gState.client = gState.hostClientProc ? client : nullptr;
    }
    HWND frame = GetHostFrameWindow();
    if (frame && frame != gState.frame) {
        gFrameThunk = nullptr;
        gState.hostFrameProc = Subclass(frame, gFrameThunk, &HostFrameWndProc);
        gState.frame = gState.hostFrameProc ? frame : nullptr;
    }
    if (gState.frame && gState.client) {
        ReleaseCreationLock();
        // Catches documents that already exist; later ones are subclassed on WM_MDICREATE.
        EnumChildWindows(gState.client, &SubclassChild, reinterpret_cast<LPARAM>(gState.client));
    }
    return gState.client != nullptr;
}

void RestoreFrameAndClient()
{
    Restore(gState.client, gClientThunk, gState.hostClientProc);
    Restore(gState.frame, gFrameThunk, gState.hostFrameProc);
    gClientThunk = gFrameThunk = nullptr;
    // The host procedures stay recorded, so a call still running can pass its message on.
    gState.client = gState.frame = nullptr;
}

void SubclassDocument(HWND document)
{
    if (!document || (gChildThunk && CurrentProc(document) == gChildThunk))
        return;
    WNDPROC own = Subclass(document, gChildThunk, &HostMDIChildWndProc);
    if (!own)
        return;
    gChildProcs[document] = own;
    // Serves as the fallback for documents that are not in the map.
    if (!gState.hostChildProc)
        gState.hostChildProc = own;
}

WNDPROC HostChildProc(HWND document)
{
    auto at = gChildProcs.find(document);
    return at != gChildProcs.end() ? at->second : gState.hostChildProc;
}

void ForgetDocument(HWND document) { gChildProcs.erase(document); }

void TakeCreationLock()
{
    TRMenuMgr* manager = GetMenuManager();
    // At most one creation lock is held, however many documents are being created, so a single
    // release suffices.
    if (gState.creationLock || !manager)
        return;
    manager->LockRedraw(true);
    gState.creationLock = true;
}

void ReleaseCreationLock()
{
    if (!gState.creationLock)
        return;
    // Cleared before unlocking, so a nested call cannot release twice. The count is checked
    // because the current manager may hold no lock.
    gState.creationLock = false;
    TRMenuMgr* manager = GetMenuManager();
    if (manager && manager->RedrawLocks() > 0)
        manager->UnlockRedraw();
}

LRESULT PassOnLocked(WNDPROC proc, HWND window, UINT message, WPARAM w, LPARAM l, bool refresh)
{
    HostCallLock lock(refresh);
    return CallWindowProcA(proc, window, message, w, l);
}

void EmptyMenu(HMENU menu)
{
    // Removing item 0 moves the rest up, so three items take three passes. A failed removal must
    // end the loop, as the count would never fall.
    while (menu && GetMenuItemCount(menu) > 0)
        if (!RemoveMenu(menu, 0, MF_BYPOSITION))
            break;
}
