// The plug-in's watch over the host's user-interface thread: three thread message hooks and the
// window procedures of the frame, the MDI client and the document windows, through which custom
// bars get their keys, clicks, menu openings and queued commands.
#pragma once

// Sets the message, mouse and keyboard hooks on the current thread, then subclasses the host's
// windows; true when all three hooks are set.
bool InstallHostHooks();
// Unhooks and gives the host's windows their own procedures back where ours is still current
// (elsewhere our procedure forwards to theirs from then on). Safe in any state, and twice.
void RemoveHostHooks();
// Subclasses the frame and MDI client once each and every document window not yet subclassed;
// answers whether the MDI client is subclassed.
bool SubclassHostWindows();
// Where the mouse hook last saw the mouse, in screen coordinates (a pop-up shown at the mouse opens
// there); false before it saw any.
bool GetLastMousePoint(int& x, int& y);
