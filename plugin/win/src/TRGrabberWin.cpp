#include "TRGrabberWin.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "TRNameLists.h"
#include "kstd/auto_buffer.h"

// WM_USER sets the list mode (0 the front database's scripts, else the open databases);
// WM_GETTEXT copies the list, each name followed by LF; WM_GETTEXTLENGTH answers its length.
LRESULT CALLBACK GrabberWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

ATOM gClass = 0;
HWND gWindow = nullptr;
// One mode for the process: it persists between requests and across clients.
uint32_t gListMode = 0;

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&GrabberWindowProc), &module);
    return module;
}

// The list of the current mode; false when there is nothing to tell.
bool CollectList(kstd::basic_buffer<char>& names)
{
    return CollectNames(gListMode != 0 ? TRNameList::kOpenDatabases : TRNameList::kFrontFileScripts, names);
}

// At most capacity - 1 bytes and a NUL; answers the bytes written before the NUL.
LRESULT CopyList(WPARAM capacity, char* buffer)
{
    if (capacity == 0 || !buffer)
        return 0;
    kstd::auto_buffer<char, 1024> names;
    if (!CollectList(names))
        return 0;
    const size_t count = names.size() < capacity - 1 ? names.size() : capacity - 1;
    std::memcpy(buffer, names.data(), count);
    buffer[count] = '\0';
    return LRESULT(count);
}

// The whole list's length, so that a client can size its buffer and see when it was cut.
LRESULT ListLength()
{
    kstd::auto_buffer<char, 1024> names;
    return CollectList(names) ? LRESULT(names.size()) : 0;
}

}  // namespace

LRESULT CALLBACK GrabberWindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        switch (message) {
        case WM_NCCREATE:
            return 1;
        case WM_USER:
            gListMode = uint32_t(wParam);
            return 0;
        case WM_GETTEXT:
            return CopyList(wParam, reinterpret_cast<char*>(lParam));
        case WM_GETTEXTLENGTH:
            return ListLength();
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

bool CreateGrabberWindow()
{
    HINSTANCE module = ThisModule();
    WNDCLASSEXA type = {};
    type.cbSize = sizeof type;
    type.style = CS_GLOBALCLASS;
    type.lpfnWndProc = GrabberWindowProc;
    type.hInstance = module;
    type.lpszClassName = kTRGrabberClassName;
    gClass = RegisterClassExA(&type);
    if (!gClass)
        return false;
    gWindow = CreateWindowExA(0, kTRGrabberClassName, "", WS_CHILD, -20, -20, 10, 10, GetDesktopWindow(), nullptr,
                              module, nullptr);
    return gWindow != nullptr;
}

void DestroyGrabberWindow()
{
    if (gWindow) {
        DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    if (gClass) {
        UnregisterClassA(reinterpret_cast<LPCSTR>(uintptr_t(gClass)), ThisModule());
        gClass = 0;
    }
}
