/*
 * Picks the front document window by host version: up to 51 the general front window, from 52 to
 * 54 the first visible document window with a collapse box, and from 55 on whatever the shim
 * reports.
 */
#include "TRHostWindows.h"

#include "TRHostState.h"
#include "fmx/AppShim.h"
#include "mac/MacWindows.h"

namespace {

bool HasCollapseBox(WindowRef window)
{
    WindowAttributes attributes = 0;
    return GetWindowAttributes(window, &attributes) == noErr && (attributes & kWindowCollapseBoxAttribute);
}

}  // namespace

WindowRef GetFrontDocumentWindowRef()
{
    const int16_t version = TRHostVersion();
    if (version <= 51)
        return static_cast<WindowRef>(GetFrontWindowRef());
    if (version <= 54) {
        WindowRef w = GetFrontWindowOfClass(kDocumentWindowClass, true);
        while (w && !HasCollapseBox(w))
            w = GetNextWindowOfClass(w, kDocumentWindowClass, true);
        return w;
    }
    return fmx::ShimGetFrontCollapsableCocoaWindow();
}
