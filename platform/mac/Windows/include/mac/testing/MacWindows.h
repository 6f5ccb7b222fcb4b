// Test access to the Window Manager stand-in.
#pragma once

#include <string>

#include "mac/MacWindows.h"

namespace mac::testing {

// Marks a window as a dialog (GetDialogFromWindow then answers non-null).
void SetWindowIsDialog(WindowRef window, bool isDialog);
// Puts a window into or out of its standard (zoomed) state.
void SetWindowZoomed(WindowRef window, bool zoomed);
// Disposes of every window.
void DisposeAllWindows();
// The list front to back, one line per window:
// "<title>" class <c> kind <k> refcon <hex> [visible] [collapsed] [zoomed] [hilited] [dialog] attrs <hex>
std::string DumpWindowList();

}  // namespace mac::testing
