#include "WindowUtils.h"

#include "HostSymbols.h"

namespace fmx::mac {

SInt16 HostDocumentWindowKind()
{
    static const SInt16 kind = [] {
        int v = HostVersion();
        return SInt16(v <= 14 ? 8 : v <= 49 ? 9 : 10);
    }();
    return kind;
}

bool IsHostDocumentWindow(WindowRef window)
{
    WindowClass windowClass = 0;
    return window && GetWindowClass(window, &windowClass) == noErr && windowClass == kDocumentWindowClass &&
           !GetDialogFromWindow(window) && GetWRefCon(window) != 0 && GetWindowKind(window) == HostDocumentWindowKind();
}

WindowRef GetFrontWindowRef()
{
    for (WindowRef w = GetFrontWindowOfClass(kDocumentWindowClass, false); w;
         w = GetNextWindowOfClass(w, kDocumentWindowClass, false))
        if (IsHostDocumentWindow(w))
            return w;
    return nullptr;
}

WindowRef GetNextWindowRef(WindowRef window)
{
    for (WindowRef w = GetNextWindowOfClass(window, kDocumentWindowClass, false); w;
         w = GetNextWindowOfClass(w, kDocumentWindowClass, false))
        if (GetWRefCon(w) != 0 && GetWindowKind(w) == HostDocumentWindowKind())
            return w;
    return nullptr;
}

// A window of the host's document kind that the walk from the front reaches: any such window
// that is no dialog starts the walk itself or lies behind its start. A dialog of that kind is
// reached only behind a window that starts the walk, which takes the walk to tell.
WindowRef FindWindowRef(WindowRef window)
{
    WindowClass windowClass = 0;
    if (!window || GetWindowClass(window, &windowClass) != noErr || windowClass != kDocumentWindowClass ||
        GetWRefCon(window) == 0 || GetWindowKind(window) != HostDocumentWindowKind())
        return nullptr;
    if (!GetDialogFromWindow(window))
        return window;
    for (WindowRef w = GetFrontWindowRef(); w; w = GetNextWindowRef(w))
        if (w == window)
            return w;
    return nullptr;
}

int GetWindowRefState(WindowRef window)
{
    if (!IsWindowVisible(window))
        return 3;
    if (IsWindowCollapsed(window))
        return 2;
    return IsWindowInStandardState(window, nullptr, nullptr) ? 1 : 0;
}

void GetWindowRefTitle(WindowRef window, uint8_t (&title)[256])
{
    CFStringRef text = nullptr;
    if (CopyWindowTitleAsCFString(window, &text) != noErr || !text)
        return;
    CFIndex used = 0;
    CFIndex length = CFStringGetLength(text);
    CFIndex converted = CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, 0, false, title + 1,
                                         255, &used);
    title[0] = converted == length ? uint8_t(used) : 0;
    CFRelease(text);
}

}  // namespace fmx::mac
