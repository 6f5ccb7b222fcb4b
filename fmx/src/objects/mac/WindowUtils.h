// Plain utilities over the Window Manager's list for the host's document windows.
#pragma once

#include <cstdint>

#include "mac/MacWindows.h"

namespace fmx::mac {

// The window kind the host gives its document windows: 8 up to interface version 14, 9 up to 49,
// 10 from 50.
SInt16 HostDocumentWindowKind();
bool IsHostDocumentWindow(WindowRef window);
WindowRef GetFrontWindowRef();
WindowRef FindWindowRef(WindowRef window);
WindowRef GetNextWindowRef(WindowRef window);
int GetWindowRefState(WindowRef window);
// The title as a length byte and at most 255 UTF-8 bytes; left as it was when the title cannot be
// had, emptied when it does not fit.
void GetWindowRefTitle(WindowRef window, uint8_t (&title)[256]);

}  // namespace fmx::mac
