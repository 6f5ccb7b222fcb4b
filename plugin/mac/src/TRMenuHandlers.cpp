/*
 * Carbon mouse, key, window, menu and command events are turned into calls on a single client,
 * held with the handler references in one shared state. A context click is remembered on mouse
 * down. When the host's pop-up menu is about to open, the client is asked whether it has a menu of
 * its own for that click. If so, the host's menu is cancelled and a posted command shows the
 * client's menu later. Most handlers use the client without a null check, so it is set before they
 * are installed and cleared only after they are removed.
 */
#include "TRMenuHandlers.h"

#include <iterator>
#include <vector>

#include "TRMacMenus.h"
#include "TRMenuEvents.h"
#include "fmx/AppShim.h"

namespace {

// The last right or control click in the front document window, for the custom context menu.
struct RememberedClick {
    WindowRef window = nullptr;  // null when the last mouse event was no such click
    Point global{0, 0};
    Point local{0, 0};  // window-relative, less the title bar's height
};

// One instance serves all handlers. The client is not owned and must outlive the installation.
struct State {
    TRMenuEventClient* client = nullptr;
    // Entry i belongs to row i of the table in InstallMenuHandlers, so both sizes must change
    // together.
    EventHandlerRef handlers[7] = {};
    // Cleared by the first refresh command and not set again, even by RemoveMenuHandlers, so
    // persistent menus are restored once per load.
    bool firstRefresh = true;
    RememberedClick click;
};

State& state()
{
    static State s;
    return s;
}

// A missing parameter gives false, which many callers ignore: they initialise the variable first
// and go on with that value.
template <typename T>
bool Param(EventRef event, EventParamName name, EventParamType type, T& out)
{
    return GetEventParameter(event, name, type, nullptr, sizeof out, nullptr, &out) == noErr;
}

// What a mouse-down event tells: where, which button, which modifier keys.
struct MouseDown {
    Point global{0, 0};
    Point local{0, 0};  // window-relative
    EventMouseButton button = 0;
    UInt32 modifiers = 0;

    // Unreadable parameters keep their zeros, and button 0 never counts as a context click.
    explicit MouseDown(EventRef event)
    {
        Param(event, kEventParamMouseLocation, typeQDPoint, global);
        Param(event, kEventParamMouseButton, typeMouseButton, button);
        Param(event, kEventParamWindowMouseLocation, typeQDPoint, local);
        Param(event, kEventParamKeyModifiers, typeUInt32, modifiers);
    }
    bool IsContextClick() const
    {
        return (button == kEventMouseButtonPrimary && (modifiers & controlKey)) ||
               button == kEventMouseButtonSecondary;
    }
};

// Gives 0 when the window has no measurable title bar, so the point is then left as it is.
SInt16 TitleBarHeight(WindowRef window)
{
    Rect bounds{};
    return GetWindowBounds(window, kWindowTitleBarRgn, &bounds) == noErr ? SInt16(bounds.bottom - bounds.top) : 0;
}

// The event's window point counts from the top of the whole window, title bar included. With v =
// 100 and a title bar of 22, the stored v is 78.
void Remember(WindowRef window, Point global, Point local)
{
    RememberedClick& c = state().click;
    c.window = window;
    c.global = global;
    c.local = local;
    c.local.v = SInt16(local.v - TitleBarHeight(window));
}

// Watches the mouse without consuming anything: every path hands the event on.
OSStatus MouseHandler(EventHandlerCallRef call, EventRef event, void*)
{
    State& s = state();
    // Cleared on moves and mouse-ups too, so a click is kept only until the next mouse event.
    s.click.window = nullptr;
    UInt32 kind = GetEventKind(event);
    if (kind == kEventMouseDown) {
        const MouseDown down(event);
        WindowRef hit = nullptr;
        WindowPartCode part = FindWindow(down.global, &hit);
        // The client is called directly here, because a posted refresh would run only after the
        // menu had opened.
        if (part == inMenuBar) {
            // The right bar must be in place before the menu opens.
            s.client->Idle();
            return CallNextEventHandler(call, event);
        }
        WindowClass windowClass = 0;
        WindowRef front = s.client->FrontDocumentWindow();
        // The click counts only in the content of the front document window, and only while that
        // window is highlighted; behind a modal window it is not.
        if (part == inContent && front && front == hit && GetWindowClass(front, &windowClass) == noErr &&
            windowClass == kDocumentWindowClass && IsWindowHilited(front) && down.IsContextClick())
            Remember(front, down.global, down.local);
    }
    // Moves arrive in great numbers, so they go to the client's own idle check instead of each
    // posting a command.
    if (kind == kEventMouseMoved)
        s.client->RefreshAfterIdle();
    else
        PostMenuCommand(kTRRefreshMenusCommand);
    return CallNextEventHandler(call, event);
}

// Carries out the commands that PostMenuCommand queued, outside the event that asked for them.
// Both end here with noErr; other commands go on to the next handler.
OSStatus DeferredCommandHandler(EventHandlerCallRef call, EventRef event, void*)
{
    State& s = state();
    // Runs for every processed command, before it is known whose command it is.
    s.client->ApplyWindowSecurity();
    HICommand command{};
    Param(event, kEventParamDirectObject, typeHICommand, command);
    if (command.commandID == kTRRefreshMenusCommand) {
        if (s.firstRefresh) {
            DrawMenuBar();
            // Cleared before the restore, so a refresh arriving during it does not start a second
            // one.
            s.firstRefresh = false;
            s.client->RestorePersistentMenus();
        }
        s.client->Idle();
        return noErr;
    }
    if (command.commandID == kTRContextMenuCommand) {
        // A later mouse event may have cleared the click: then there is nothing to show.
        const RememberedClick c = s.click;
        if (c.window)
            s.client->ShowContextMenuAt(c.global, c.local, c.window, true);
        return noErr;
    }
    return CallNextEventHandler(call, event);
}

// Another window in front may call for another bar, so a refresh is queued and the activation
// itself goes on undisturbed.
OSStatus ActivationHandler(EventHandlerCallRef call, EventRef event, void*)
{
    PostMenuCommand(kTRRefreshMenusCommand);
    return CallNextEventHandler(call, event);
}

OSStatus UpdateHandler(EventHandlerCallRef call, EventRef event, void*)
{
    DrawMenuBar();
    return CallNextEventHandler(call, event);
}

// A key the client takes stops here with noErr; otherwise the host would act on it as well.
OSStatus KeyHandler(EventHandlerCallRef call, EventRef event, void*)
{
    State& s = state();
    s.client->RefreshAfterIdle();
    if (s.client->HandleKeyEvent(event))
        return noErr;
    return CallNextEventHandler(call, event);
}

// Before version 55 the answer is false without asking the shim.
bool IsAppKitAppleMenu(MenuRef menu)
{
    return TRHostVersion() >= 55 && menu && menu == fmx::ShimGetCarbonAppleMenu();
}

// Prepares menus about to be used: host submenus are attached, lists filled, and the host's
// context menu replaced where the client has one.
OSStatus HandleMenuEvent(EventHandlerCallRef call, EventRef event, void*)
{
    State& s = state();
    MenuRef menu = nullptr;
    Param(event, kEventParamDirectObject, typeMenuRef, menu);
    switch (GetEventKind(event)) {
    case kEventMenuEnableItems:
        if (IsAppKitAppleMenu(menu))
            return noErr;
        [[fallthrough]];
    case kEventMenuBeginTracking:
        // Item indexes start at 1, and a null menu ends the loop at once.
        for (UInt32 i = 1; menu && i <= CountMenuItems(menu); ++i)
            s.client->AttachFMSubmenu(menu, i);
        return CallNextEventHandler(call, event);
    case kEventMenuPopulate:
        if (menu && !IsAppKitAppleMenu(menu))
            s.client->PopulateMenu(menu);
        return CallNextEventHandler(call, event);
    case kEventMenuOpening: {
        Boolean first = false;
        UInt32 context = 0;
        Param(event, kEventParamMenuFirstOpen, typeBoolean, first);
        Param(event, kEventParamMenuContext, typeUInt32, context);
        const RememberedClick c = s.click;
        // Passing false only asks whether a menu matches the click; nothing is shown while the
        // host's menu is still opening.
        if (first && (context & kMenuContextPopUp) && c.window &&
            s.client->ShowContextMenuAt(c.global, c.local, c.window, false)) {
            // The host's own context menu does not open; ours follows.
            PostMenuCommand(kTRContextMenuCommand);
            return userCanceledErr;
        }
        // The other handlers run first, so the arrow cursor set afterwards is the one that stays.
        OSStatus result = CallNextEventHandler(call, event);
        SetThemeCursor(kThemeArrowCursor);
        return result;
    }
    default:
        return CallNextEventHandler(call, event);
    }
}

struct Installation {
    EventTargetRef (*target)();
    EventHandlerUPP handler;
    std::vector<EventTypeSpec> types;
};

}  // namespace

// Also registered through TRSetAppCommandHandler and handed out by TRMenuCommandHandlerUPP, so it
// can be reached without a client and must check for one.
OSStatus HandleMenuCommand(EventHandlerCallRef call, EventRef event, void*)
{
    State& s = state();
    HICommand command{};
    if (!s.client || !Param(event, kEventParamDirectObject, typeHICommand, command))
        return CallNextEventHandler(call, event);
    if (GetEventKind(event) == kEventCommandProcess)
        return s.client->ProcessCommand(call, event, command);
    if (GetEventKind(event) == kEventCommandUpdateStatus)
        return s.client->UpdateCommandStatus(call, event, command);
    return CallNextEventHandler(call, event);
}

EventHandlerUPP TRMenuCommandHandlerUPP() { return HandleMenuCommand; }

// Takes clicks from Cocoa windows. There is no hit test as in MouseHandler: the point is stored
// for the front document window.
void TRCocoaMouseDown(EventRef event, void*)
{
    State& s = state();
    s.click.window = nullptr;
    // The hook is set up before the client is stored, so a click can come without one.
    if (!s.client)
        return;
    const MouseDown down(event);
    if (down.IsContextClick())
        if (WindowRef front = s.client->FrontDocumentWindow())
            Remember(front, down.global, down.local);
    PostMenuCommand(kTRRefreshMenusCommand);
}

bool MenuHandlersInstalled() { return state().client != nullptr; }

// Does nothing and returns true when a client is already installed; that first client stays in
// use.
bool InstallMenuHandlers(TRMenuEventClient& client)
{
    State& s = state();
    if (s.client)
        return true;
    if (TRHostVersion() >= 55)
        fmx::ShimSubclassCocoaWindows(TRCocoaMouseDown, nullptr);
    const Installation installations[7] = {
        {GetEventDispatcherTarget, MouseHandler,
         {{kEventClassMouse, kEventMouseDown}, {kEventClassMouse, kEventMouseMoved}, {kEventClassMouse, kEventMouseUp}}},
        {GetEventDispatcherTarget, DeferredCommandHandler, {{kEventClassCommand, kEventCommandProcess}}},
        {GetEventDispatcherTarget, ActivationHandler, {{kEventClassWindow, kEventWindowActivated}}},
        {GetEventDispatcherTarget, UpdateHandler, {{kEventClassWindow, kEventWindowUpdate}}},
        {GetApplicationEventTarget, HandleMenuCommand,
         {{kEventClassCommand, kEventCommandProcess}, {kEventClassCommand, kEventCommandUpdateStatus}}},
        {GetApplicationEventTarget, HandleMenuEvent,
         {{kEventClassMenu, kEventMenuBeginTracking}, {kEventClassMenu, kEventMenuOpening},
          {kEventClassMenu, kEventMenuPopulate}, {kEventClassMenu, kEventMenuEnableItems}}},
        {GetApplicationEventTarget, KeyHandler, {{kEventClassKeyboard, kEventRawKeyDown}}},
    };
    // Must precede the loop: handlers may run as soon as they are installed, and
    // RemoveMenuHandlers returns early without a client, which would leave a failed installation
    // half in place.
    s.client = &client;
    TRSetAppCommandHandler(HandleMenuCommand, nullptr);  // menus of a database context get it from 55 on
    for (size_t i = 0; i < std::size(installations); ++i) {
        const Installation& in = installations[i];
        if (InstallEventHandler(in.target(), in.handler, in.types.size(), in.types.data(), nullptr,
                                &s.handlers[i]) != noErr) {
            RemoveMenuHandlers();  // nothing half-installed stays behind
            return false;
        }
    }
    PostMenuCommand(kTRRefreshMenusCommand);
    return true;
}

// Can be called at any time, also after a partial installation, where the references not yet
// filled are still null.
bool RemoveMenuHandlers()
{
    State& s = state();
    if (!s.client)
        return true;
    for (EventHandlerRef& h : s.handlers) {
        if (h)
            RemoveEventHandler(h);
        h = nullptr;
    }
    if (TRHostVersion() >= 55)
        fmx::ShimUninitApplMenu();
    TRSetAppCommandHandler(nullptr, nullptr);
    s.client = nullptr;
    s.click = RememberedClick{};
    return true;
}
