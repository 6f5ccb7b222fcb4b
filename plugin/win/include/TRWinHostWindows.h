// The host's own windows: the frame whose bar custom bars replace, the MDI client, the toolbars
// and status bar, the document windows a secured file keeps from being closed, and how a
// document's client points map to layout points.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Private messages to the host's MDI client: set a frame bar (the HMENU in wParam; 0x1401 with
// the bar's stored word in lParam), refresh the frame's bar.
constexpr UINT kTRSetFrameMenu = 0x1400;
constexpr UINT kTRRestoreFrameMenu = 0x1401;
constexpr UINT kTRRefreshFrameMenu = 0x1402;

// Cached once found; null when the host has none.
HWND GetHostFrameWindow();
HWND GetHostMDIClient();
// Forgets the cached windows (a host that made new ones).
void ForgetHostWindows();

// A child of the frame (or of one of its floating bars) that the matcher accepts.
HWND FindHostFrameChild(const std::function<bool(HWND)>& matcher);
HWND FindStandardToolbar();
HWND FindFormattingToolbar();
HWND FindStatusBar();
HWND GetActiveDocumentWindow();

bool SecureHostWindow(bool secure, HWND window);
bool SecureActiveWindow(bool secure);
// Every document window of the named database (without extension), then the frame's bar redrawn.
void SecureFileWindows(bool secure, const std::string& fileName);
// Removes the MDI document icon and the document's system commands from a bar; false when the
// bar shows no icon.
bool StripMDISystemMenu(HMENU bar);
// Layout point = client point - offsets.
bool GetDocumentLayoutOffsets(HWND document, int& x, int& y);
