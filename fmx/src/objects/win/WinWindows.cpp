// Host document windows through the window class of "FMML10.dll", and the host's main window.
#include <algorithm>
#include <cstring>

#include "HostFunctions.h"
#include "WinImps.h"
#include "fmx/Plugin.h"

namespace fmx::win {

// The exports are looked up by decorated name, so each function pointer type must match the
// signature that its name encodes.
void* FrontWindowObject() { return XmlWindowFn<void* (*)()>("?FrontWindow@XMLWindow@@SAPAXXZ")(); }

void* NextWindowObject(void* window)
{
    return XmlWindowFn<void* (*)(void*)>("?GetNextWindowPtr@XMLWindow@@SAPAXPAX@Z")(window);
}

void* WindowRefCon(void* window)
{
    // The export returns the database pointer as a signed 32-bit number. Going through uint32_t
    // keeps a high address from being sign-extended in a 64-bit build: 0x80001000 stays 0x80001000
    // instead of gaining leading F digits.
    const int32_t value = XmlWindowFn<int32_t (*)(void*)>("?GetWRefCon@XMLWindow@@SAJPAX@Z")(window);
    return reinterpret_cast<void*>(uintptr_t(uint32_t(value)));
}

HWND WindowHWND(void* window) { return XmlWindowFn<HWND (*)(void*)>("?GetHWND@XMLWindow@@SAPAUHWND__@@PAX@Z")(window); }

bool WindowVisible(void* window) { return XmlWindowFn<int (*)(void*)>("?GetVisible@XMLWindow@@SAHPAX@Z")(window) != 0; }

void WindowTitle(void* window, uint8_t (&title)[64])
{
    std::memset(title, 0, sizeof title);
    XmlWindowFn<void (*)(void*, uint8_t*)>("?GetWTitle@XMLWindow@@SAXPAXPAE@Z")(window, title);
    // The title is a counted string with its length in byte 0. Clamping a length of, say, 200 to
    // 63 keeps readers inside the array, whose last character is title[63].
    if (title[0] > 63)
        title[0] = 63;
}

namespace {

HWND gMainWindow = nullptr;

struct MainWindowSearch {
    // True selects the case-blind prefix test on the class name, false the exact comparison.
    bool runtime;
    HWND found = nullptr;
};

BOOL CALLBACK TestTopLevel(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<MainWindowSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Another running copy of the host can have the same window class, so windows of other
    // processes are passed over.
    if (process != GetCurrentProcessId())
        return TRUE;
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    // A runtime host names its frame class after its executable ("fmpro5.exe"), or keeps the
    // usual one: both begin with "FMPRO5".
    const bool match = search->runtime ? _strnicmp(name, "FMPRO5", 6) == 0 : std::strcmp(name, "FMPRO5APP") == 0;
    if (!match)
        return TRUE;
    search->found = window;
    // FALSE ends the enumeration, which keeps the first match.
    return FALSE;
}

// The first document window from the given object on (its reference value is its database).
void* DocumentFrom(void* window)
{
    // Windows with a zero reference value are skipped. A null start gives null, so callers can
    // pass on the end of the list unchecked.
    for (; window; window = NextWindowObject(window)) {
        if (WindowRefCon(window))
            return window;
    }
    return nullptr;
}

void* Object(const FmWindow& window) { return window.Get(); }

uint8_t* DatabaseBytes(void* database) { return static_cast<uint8_t*>(database); }

}  // namespace

HWND HostMainWindow(bool refresh)
{
    // The cached handle is reused only while it still names a window. A search that finds nothing
    // stores null, so the next call searches again.
    if (gMainWindow && !refresh && IsWindow(gMainWindow))
        return gMainWindow;
    MainWindowSearch search{Plugin::GetHostAppType() == 2};
    EnumWindows(&TestTopLevel, reinterpret_cast<LPARAM>(&search));
    gMainWindow = search.found;
    return gMainWindow;
}

FmWindow WinWindowImp::GetFront() { return FmWindow(DbWindow{DocumentFrom(FrontWindowObject())}); }

FmWindow WinWindowImp::FromWindowRef(void* platformWindow)
{
    HWND hwnd = static_cast<HWND>(platformWindow);
    if (!hwnd || !IsWindow(hwnd))
        return FmWindow();
    // A handle is matched by walking the document windows front to back. A valid window that
    // belongs to no document therefore gives an empty FmWindow, as a dead handle does.
    for (void* w = DocumentFrom(FrontWindowObject()); w; w = DocumentFrom(NextWindowObject(w))) {
        if (WindowHWND(w) == hwnd)
            return FmWindow(DbWindow{w});
    }
    return FmWindow();
}

FmWindow WinWindowImp::GetNext(const FmWindow& window)
{
    return FmWindow(DbWindow{DocumentFrom(NextWindowObject(Object(window)))});
}

bool WinWindowImp::GetName(const FmWindow& window, kstd::basic_buffer<char>& out)
{
    uint8_t title[64];
    WindowTitle(Object(window), title);
    // The buffer's old content is replaced, and the length byte is left out of the copy.
    out.resize(0);
    out.append(reinterpret_cast<const char*>(title + 1), title[0]);
    return true;
}

int WinWindowImp::GetState(const FmWindow& window)
{
    // Visibility is tested before the style bits, so a hidden window reports hidden even when it
    // is also maximized or minimized.
    if (!WindowVisible(Object(window)))
        return kWindowHidden;
    const LONG style = GetWindowLongA(WindowHWND(Object(window)), GWL_STYLE);
    if (style & WS_MAXIMIZE)
        return kWindowZoomed;
    if (style & WS_MINIMIZE)
        return kWindowCollapsed;
    return kWindowNormal;
}

// The mode is a byte inside the database record itself, so the window must have a nonzero
// reference value.
int WinWindowImp::GetMode(const FmWindow& window) { return DatabaseBytes(WindowRefCon(Object(window)))[684]; }

void* WinWindowImp::GetWindowRef(const FmWindow& window) { return WindowHWND(Object(window)); }

FmDatabase WinWindowImp::GetDatabase(const FmWindow& window) { return FmDatabase(Database{WindowRefCon(Object(window))}); }

bool WinWindowImp::IsStatusAreaVisible(const FmWindow& window)
{
    return (DatabaseBytes(WindowRefCon(Object(window)))[685] & 0x80) != 0;
}

FmLayout WinWindowImp::GetLayout(const FmWindow& window)
{
    void* database = WindowRefCon(Object(window));
    HostKeyHolder key;
    // The host fills the key starting at its length byte. A length of zero means no layout, and
    // only a nonempty key is converted.
    HostFn<void (*)(void*, uint8_t*)>(kWindowLayout)(database, &key.length);
    if (key.length == 0)
        return FmLayout();
    return FmLayout(DbLayout{database, key.ToKey()});
}

}  // namespace fmx::win
