// What the hooks and the host windows' procedures share: the host's own procedures, the flags
// of the menu loop and the context click, and the pass-on under the redraw lock.
#pragma once

#include <windows.h>

#include "TRMenuMgr.h"

struct TRHookState {
    HHOOK messageHook = nullptr;
    HHOOK mouseHook = nullptr;
    HHOOK keyboardHook = nullptr;
    HWND frame = nullptr;  // the windows subclassed, with the procedures they had
    HWND client = nullptr;
    WNDPROC hostFrameProc = nullptr;
    WNDPROC hostClientProc = nullptr;
    WNDPROC hostChildProc = nullptr;  // the first document window's, for any document
    bool retrySubclass = true;
    bool creationLock = false;
    POINT lastMouse = {};
    bool mouseSeen = false;
    bool menuLoop = false;
    POINT rightClick = {};
    HMENU windowMenu = nullptr;  // the MDI client's window menu
    bool timerAlternation = false;
};
TRHookState& HookState();

LRESULT CALLBACK HostFrameWndProc(HWND window, UINT message, WPARAM w, LPARAM l);
LRESULT CALLBACK HostMDIClientWndProc(HWND window, UINT message, WPARAM w, LPARAM l);
LRESULT CALLBACK HostMDIChildWndProc(HWND window, UINT message, WPARAM w, LPARAM l);

// A redraw lock across a call into the host. The host may end the plug-in's manager meanwhile (a
// quit handled inside the call): the lock goes back only to a manager that is still current.
class HostCallLock {
public:
    explicit HostCallLock(bool refresh) : manager_(GetMenuManager())
    {
        if (manager_)
            manager_->LockRedraw(refresh);
    }
    ~HostCallLock()
    {
        if (TRMenuMgr* manager = Manager())
            manager->UnlockRedraw();
    }
    HostCallLock(const HostCallLock&) = delete;
    HostCallLock& operator=(const HostCallLock&) = delete;
    // The manager, while it is still the current one.
    TRMenuMgr* Manager() const { return manager_ && GetMenuManager() == manager_ ? manager_ : nullptr; }

private:
    TRMenuMgr* manager_;
};

// The manager's key-handling depth raised across a call into the host, with the same care.
class HostHandling {
public:
    HostHandling() : manager_(GetMenuManager())
    {
        if (manager_)
            manager_->EnterHostHandling();
    }
    ~HostHandling()
    {
        if (manager_ && GetMenuManager() == manager_)
            manager_->LeaveHostHandling();
    }
    HostHandling(const HostHandling&) = delete;
    HostHandling& operator=(const HostHandling&) = delete;

private:
    TRMenuMgr* manager_;
};

// Calls the host's own procedure inside a redraw lock (plainly while there is no manager).
LRESULT PassOnLocked(WNDPROC proc, HWND window, UINT message, WPARAM w, LPARAM l, bool refresh = true);
// The host's own procedure of a document window.
WNDPROC HostChildProc(HWND document);
// Subclasses a document window once; remembers its own procedure.
void SubclassDocument(HWND document);
// Takes and releases the redraw lock held from a document window's creation to its first paint.
void TakeCreationLock();
void ReleaseCreationLock();
// Gives the frame and the MDI client their own procedures back where ours is still theirs.
void RestoreFrameAndClient();

// Whether the plug-in built the menu Windows is about to open (not a host menu under a custom item).
bool IsOwnMenu(HMENU menu);
// Makes the items of an opening custom menu mirror the host's: states, texts, lists.
void RefreshPopupFromHost(HWND frame, LPARAM l, HMENU menu);
// Takes every item off a menu without destroying submenus or item data it shares.
void EmptyMenu(HMENU menu);
// A document window is gone: its procedure is no longer kept.
void ForgetDocument(HWND document);
