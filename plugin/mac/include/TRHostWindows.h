// The host's front document window on the Mac, and where layout coordinates start inside it.
#pragma once

#include "mac/MacTypes.h"

// Up to interface version 51 the host's front window; from 52 to 54 the frontmost visible
// document window with a collapse box; from 55 on libappshim's front collapsible window.
WindowRef GetFrontDocumentWindowRef();

// The offset of the layout's origin from the window's content origin: the status toolbar (80
// above, from version 54) or status area (70 at the left, before), the formatting bar (25 above),
// minus the scroll position, and in Preview (mode 4) minus the page margins. Always true.
bool GetWindowContentOffset(WindowRef window, int32_t mode, Point& offset);
