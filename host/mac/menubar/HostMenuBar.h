// The host's own menu bar: built from the default menu text of its version and edition as Carbon
// menus, installed as the root menu, and the 'misc'/'menu' Apple events that select its items.
// It lives in a module of its own that the host loads privately, so that its copy of the menu
// code reader never meets the plug-in's.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*KstMenuBarLog)(const char* topic, const char* text);

// Builds and installs the bar; 0, or the reader's error code (with the line in *line).
typedef int (*KstInstallHostMenuBarProc)(int16_t extnVersion, uint8_t hostVersion, uint8_t appType,
                                        KstMenuBarLog log, int* line);
// Removes the Apple-event handler and releases the bar.
typedef void (*KstRemoveHostMenuBarProc)();
// The host's own bar (null before it is built).
typedef void* (*KstHostMenuBarRootProc)();

}
