// Window procedures that live outside the plug-in's image. Each one jumps to its target: the
// plug-in's procedure while the plug-in is loaded, the host's own afterwards. Whoever subclassed
// a window after us saved the thunk's address, which stays callable when the DLL is freed.
#pragma once

#include <windows.h>

// A new thunk jumping to the target; null when no executable memory could be had.
WNDPROC TRMakeWindowThunk(WNDPROC target);
// Points the thunk at another procedure. Thunks are never freed.
void TRRetargetWindowThunk(WNDPROC thunk, WNDPROC target);
