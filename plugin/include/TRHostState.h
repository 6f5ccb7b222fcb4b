// What the core asks about the host: its interface version and its front document window (the
// current file, layout and mode), the windows of a file, and script runs in a named file. The
// queries never throw; without a suitable window they answer false (or null).
#pragma once

#include <cstdint>
#include <string>

#include "fmx/Allocator.h"
#include "fmx/FmObjects.h"

// The host's normalised interface version; 0 before the plug-in knows its host.
int16_t TRHostVersion();

// The front window's platform window, null when there is none.
void* GetFrontWindowRef();
// The front window's host mode + 1 (1 Browse to 4 Preview).
bool TRGetCurrentFMMode(int32_t& mode);
// The name of the front window's layout; false without a layout or for an empty name.
bool GetCurrentLayoutName(std::string& name);
// The front window's database name without its extension; false when the window is hidden, has
// no database, or the name is empty.
bool GetCurrentFileName(std::string& name);
// The same for the host document window of a platform window.
bool GetFileNameOfWindow(void* platformWindow, std::string& name);
// The two steps of these names: the database of a window that is not hidden, and the name of
// a database (without its extension; false when empty). They never throw.
bool GetDatabaseOfWindow(const fmx::FmWindow& window, fmx::FmDatabase& db) noexcept;
bool GetFileNameOfDatabase(const fmx::FmDatabase& db, std::string& name) noexcept;
// The windows of the open database of that name (with or without its extension).
bool GetFileWindowList(const std::string& fileName, fmx::WindowList& windows);
bool IsStatusAreaVisible();
// Hosts before interface version 54 have no formatting bar: false.
bool IsFormattingBarVisible();
// Runs (or queues) a script of the open database of that name; true when the host took it. The
// callback hears the run's start and end, whenever the run happens.
bool PerformScriptInFile(const std::string& fileName, const std::string& scriptName,
                         const fmx::Data* parameter = nullptr, fmx::ScriptCallback callback = nullptr);

// From interface version 55 the host's application menu is an AppKit menu holding Quit (38) and
// the commands 139, 140, 150 and 151.
bool IsApplMenuCommand(int32_t command);
// Their item index in that menu; 0xFFFF for any other command or an older host.
uint16_t GetApplMenuItemIndex(int32_t command);
