// Finding the host's frame, MDI client and bars; securing document windows; layout offsets.
#include <cstring>
#include <vector>

#include "TRWinHostWindows.h"
#include "TRWinMenus.h"
#include "fmx/Allocator.h"
#include "fmx/FmObjects.h"
#include "fmx/WinHostWindow.h"

namespace {

// The last MDI client found. It is checked with IsWindow before each reuse and looked up again
// once that window is gone.
HWND gClient = nullptr;

constexpr LONG kWindowButtons = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr int kStandardToolbarID = 59520;
constexpr int kStatusAreaWidth = 70;

bool ClassIs(HWND window, const char* name)
{
    char text[128] = {};
    GetClassNameA(window, text, sizeof text);
    return _stricmp(text, name) == 0;
}

bool HasComboBox(HWND toolbar) { return FindWindowExA(toolbar, nullptr, "ComboBox", nullptr) != nullptr; }

struct ChildSearch {
    const std::function<bool(HWND)>* matcher;
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so found holds the first match; it stays null when nothing
// matches.
BOOL CALLBACK TestChild(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<ChildSearch*>(context);
    if (!(*search->matcher)(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

struct FloatingSearch {
    HWND frame;
    std::vector<HWND> bars;  // top-level windows owned by the frame, in z-order
};

BOOL CALLBACK CollectFloating(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<FloatingSearch*>(context);
    // For an owned top-level popup GetParent gives the owner, which is how bars floating outside
    // the frame are recognised.
    if (GetParent(window) == search->frame)
        search->bars.push_back(window);
    return TRUE;
}

// GetMenuState answers -1 for a command the bar does not hold; any other value, 0 included, means
// it is there.
bool IsOnFrameBar(HMENU bar, UINT command) { return GetMenuState(bar, command, MF_BYCOMMAND) != UINT(-1); }

// Has Windows rebuild a maximized document's buttons in the frame's bar: a bar without them is
// set for a moment, then the current one again.
void RebuildDocumentButtons(HWND frame)
{
    HWND client = GetHostMDIClient();
    HMENU current = GetMenu(frame);
    HMENU temporary = CreateMenu();
    if (!client || !temporary)
        return;
    AppendMenuA(temporary, MF_STRING, 1, "MyMenu");
    SendMessageA(client, kTRSetFrameMenu, WPARAM(temporary), 0);
    SendMessageA(client, kTRSetFrameMenu, WPARAM(current), 0);
    // Destroyed only after the current bar is set again, since until then the frame may still be
    // showing it.
    DestroyMenu(temporary);
    DrawMenuBar(frame);
}

}  // namespace

HWND GetHostFrameWindow()
{
    // Only this process's windows: another host's frame is not ours to drive. Without a host
    // (no plug-in bound to one) there is no frame.
    try {
        return fmx::win::HostMainWindow(false);
    } catch (...) {
        return nullptr;
    }
}

HWND GetHostMDIClient()
{
    if (gClient && IsWindow(gClient))
        return gClient;
    HWND frame = GetHostFrameWindow();
    gClient = frame ? FindWindowExA(frame, nullptr, "MDIClient", nullptr) : nullptr;
    return gClient;
}

void ForgetHostWindows()
{
    gClient = nullptr;
    try {
        fmx::win::HostMainWindow(true);
    } catch (...) {
    }
}

// Searches the frame's descendants first, then each floating window the frame owns, testing the
// window itself before its descendants. The matcher may run on many windows and should have no
// side effects. The result is null without a frame or a match.
HWND FindHostFrameChild(const std::function<bool(HWND)>& matcher)
{
    HWND frame = GetHostFrameWindow();
    if (!frame)
        return nullptr;
    ChildSearch search{&matcher};
    EnumChildWindows(frame, &TestChild, LPARAM(&search));
    if (search.found)
        return search.found;
    FloatingSearch floating{frame, {}};
    EnumWindows(&CollectFloating, LPARAM(&floating));
    for (HWND bar : floating.bars) {
        if (matcher(bar))
            return bar;
        // The same search record can be reused: found is still null here, or the function would
        // have returned.
        EnumChildWindows(bar, &TestChild, LPARAM(&search));
        if (search.found)
            return search.found;
    }
    return nullptr;
}

HWND FindStandardToolbar()
{
    // Both toolbars share one window class. The combo box tells them apart, and the standard one
    // must also have the expected control id.
    return FindHostFrameChild([](HWND w) {
        return ClassIs(w, "ToolbarWindow32") && !HasComboBox(w) && GetDlgCtrlID(w) == kStandardToolbarID;
    });
}

HWND FindFormattingToolbar()
{
    return FindHostFrameChild([](HWND w) { return ClassIs(w, "ToolbarWindow32") && HasComboBox(w); });
}

HWND FindStatusBar()
{
    return FindHostFrameChild([](HWND w) { return ClassIs(w, "msctls_statusbar32"); });
}

HWND GetActiveDocumentWindow()
{
    HWND client = GetHostMDIClient();
    return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

bool StripMDISystemMenu(HMENU bar)
{
    // Position 0 is removed only when the bar really starts with the document icon; otherwise the
    // first ordinary menu would be lost.
    if (!bar || !TRHasMDIIcon(bar))
        return false;
    RemoveMenu(bar, 0, MF_BYPOSITION);
    for (UINT command : {UINT(SC_CLOSE), UINT(SC_MINIMIZE), UINT(SC_MAXIMIZE), UINT(SC_RESTORE)})
        if (IsOnFrameBar(bar, command))
            RemoveMenu(bar, command, MF_BYCOMMAND);
    return true;
}

// True only when securing a maximized window took the document's icon and buttons off the frame's
// bar. Every other path answers false, also when it changed the window's style, so false does not
// mean that nothing happened.
bool SecureHostWindow(bool secure, HWND window)
{
    if (!window || !IsWindow(window))
        return false;
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // A maximized document shows its buttons in the frame's menu bar, so securing it edits that
    // bar and leaves the window's style alone.
    if (style & WS_MAXIMIZE) {
        HWND frame = GetHostFrameWindow();
        if (!frame)
            return false;
        if (secure)
            return StripMDISystemMenu(GetMenu(frame));
        if ((style & kWindowButtons) != kWindowButtons)
            SetWindowLongA(window, GWL_STYLE, style | kWindowButtons);
        if (!TRHasMDIIcon(GetMenu(frame)))
            RebuildDocumentButtons(frame);
        return false;
    }
    // Securing clears only WS_SYSMENU, as a caption without it shows no buttons at all; the
    // minimize and maximize bits stay. Releasing sets all three bits, whichever of them the window
    // had before.
    const LONG wanted = secure ? style & ~WS_SYSMENU : style | kWindowButtons;
    if (wanted != style) {
        SetWindowLongA(window, GWL_STYLE, wanted);
        // A changed style does not repaint the caption by itself; the 1 asks for the whole
        // non-client area.
        SendMessageA(window, WM_NCPAINT, 1, 0);
    }
    return false;
}

bool SecureActiveWindow(bool secure)
{
    HWND document = GetActiveDocumentWindow();
    return document && SecureHostWindow(secure, document);
}

void SecureFileWindows(bool secure, const std::string& fileName)
{
    fmx::FmDatabase database = fmx::FmSession::GetCurrent().FindDatabase(fileName.c_str(), fileName.size(), true);
    if (database.IsNull())
        return;
    fmx::WindowList windows;
    fmx::FmSession::GetCurrent().GetWindowList(windows);
    for (const fmx::DbWindow& w : windows) {
        fmx::FmWindow window(w);
        // The single results are dropped, because the bar is redrawn once after the loop,
        // whichever windows changed.
        if (window.GetDatabase() == database)
            SecureHostWindow(secure, static_cast<HWND>(window.GetWindowRef()));
    }
    if (HWND frame = GetHostFrameWindow())
        DrawMenuBar(frame);
}

// Computes where the layout's origin lies in the window: the status area moves it right, scrolling
// moves it left and up. With the status area shown, a horizontal scroll of 30 and a vertical one
// of 120, x is 70 - 30 = 40 and y is -120. False, with both at 0, when the window is gone.
bool GetDocumentLayoutOffsets(HWND document, int& x, int& y)
{
    x = y = 0;
    if (!document || !IsWindow(document))
        return false;
    fmx::FmWindow front = fmx::FmWindow::FromWindowRef(document);
    if (!front.IsNull() && front.IsStatusAreaVisible())
        x = kStatusAreaWidth;
    RECT client = {};
    GetClientRect(document, &client);
    const int width = client.right, height = client.bottom;
    // ChildWindowFromPoint returns the document itself where no child lies and null outside it;
    // both count as not scrolled.
    auto scrollUnder = [document](int px, int py, int bar) {
        HWND child = ChildWindowFromPoint(document, POINT{px, py});
        return child && child != document ? GetScrollPos(child, bar) : 0;
    };
    // The scroll bars are child windows found by a point expected to lie on them. In a client area
    // of 800 by 600 the horizontal one is sought at (465, 588), the vertical one at (788, 300).
    x -= scrollUnder((width + 130) / 2, height - 12, SB_HORZ);
    y -= scrollUnder(width - 12, height / 2, SB_VERT);
    return true;
}
