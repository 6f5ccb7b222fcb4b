// The old Windows host's functions the object implementations call, by their place in the host
// function table, and the host window class's members exported by its "FMML10.dll".
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <kstd/basic_buffer.h>

#include "fmx/AccessMgr.h"
#include "fmx/WinHostWindow.h"

namespace fmx::win {

enum HostFunction : size_t {
    kSessionName = 20,
    kLayoutCount = 23,
    kWindowLayout = 24,
    kLayoutKeyAt = 25,
    kLayoutVisibleAnswer = 26,
    kLayoutName = 27,
    kLayoutVisibleValue = 28,
    kRequestIdle = 97,
    kRunnerState = 159,
    kSetRunnerState = 160,
    kFindScript = 174,
    kRunnerCode = 175,
    kFileInfo = 177,
    kBeginScriptWalk = 189,
    kNextScript = 190,
    kEndScriptWalk = 191,
    kScriptName = 192,
};

// A table entry as a function of the given type; throws "static function loading failed" when the
// host gives none.
template <typename F>
F HostFn(HostFunction index)
{
    return reinterpret_cast<F>(AccessMgr::GetInstance().GetHostCallback(index));
}

// The window class's static members in the host's library.
template <typename F>
F XmlWindowFn(const char* decoratedName)
{
    return reinterpret_cast<F>(AccessMgr::GetInstance().GetFunction("FMML10.dll", decoratedName));
}

void* FrontWindowObject();
void* NextWindowObject(void* window);
void* WindowRefCon(void* window);  // the window's database object; null for other windows
HWND WindowHWND(void* window);
bool WindowVisible(void* window);
// The counted title into a 64-byte buffer.
void WindowTitle(void* window, uint8_t (&title)[64]);

// Names as the host compares them: Windows file names, without regard to case.
inline bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           (a.empty() || CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                                        int(b.size())) == CSTR_EQUAL);
}
inline std::string_view ViewOf(const kstd::basic_buffer<char>& b) { return std::string_view(b.data(), b.size()); }
// A name's length; 0 reads up to the NUL.
inline size_t NameLength(const char* name, size_t length) { return length ? length : (name ? std::strlen(name) : 0); }

// A counted byte string (length byte first) at p, at most max bytes.
inline size_t CountedLength(const uint8_t* p, size_t max) { return p[0] < max ? p[0] : max; }

}  // namespace fmx::win
