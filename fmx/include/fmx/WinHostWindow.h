// The old Windows host's main (MDI frame) window, as the host objects and the plug-in's menus find it.
#pragma once

#include <windows.h>

namespace fmx::win {

// Cached; refresh walks this process's top-level windows again. Null when the host has none.
HWND HostMainWindow(bool refresh);

}  // namespace fmx::win
