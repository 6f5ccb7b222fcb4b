// The host's own menu bars: built from the default menu texts of its version and edition as Carbon
// menus, the bar of the front window's mode installed as the root menu (the Find bar in Find mode,
// else the Browse bar), and the 'misc'/'menu' Apple events that select the items of that bar.
// Like a Carbon application's bar it opens with the application menu (titled with the Apple
// logo) that ends in the system's items (Preferences, Services, Hide, Quit with their commands);
// before interface version 55 its Help items live in the system Help menu instead of a menu of
// its own.
// It lives in a module of its own that the host loads privately, so that its copy of the menu
// code reader never meets the plug-in's.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*KstMenuBarLog)(const char* topic, const char* text);

// Builds the bars and installs the Browse bar; 0, or the reader's error code (with the line in
// *line).
typedef int (*KstInstallHostMenuBarProc)(int16_t extnVersion, uint8_t hostVersion, uint8_t appType,
                                        KstMenuBarLog log, int* line);
// Removes the Apple-event handler and releases the bars.
typedef void (*KstRemoveHostMenuBarProc)();
// The host's own bar that is shown (null before it is built).
typedef void* (*KstHostMenuBarRootProc)();
// Builds the shown bar anew and makes it the root menu, as the host does after some of its own
// changes.
typedef int (*KstRebuildHostMenuBarProc)();
// Makes the bar of a mode (find: the Find bar, else the Browse bar) the shown one and the root
// menu; false when it is shown already.
typedef bool (*KstShowHostModeBarProc)(bool find);
// Puts the host's menu of that title into the current root menu at its place in the host's bar;
// false when the host's bar has no such menu.
typedef bool (*KstInsertHostMenuProc)(const char* title);
// The name of a host command of the host's bar (its command id), or null.
typedef const char* (*KstHostCommandNameProc)(uint32_t command);
// Puts the current items of one of the host's lists (by its host command id) in its place in
// each of its bars.
typedef void (*KstFillHostMenuListProc)(uint32_t commandID, const char* const* names, int count);

}
