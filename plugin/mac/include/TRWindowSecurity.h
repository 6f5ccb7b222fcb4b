// Secured windows of Zelo_SecureWindow: a secured host window has no close, zoom and collapse
// controls. Windows opened later are secured by ApplyWindowSecurity, which runs before every
// command the plug-in handles.
#pragma once

#include <string>

#include "mac/MacTypes.h"

// Secures or frees one host window; false when the window is no host document window.
bool SetWindowRefSecured(bool secured, WindowRef window);
// Every window of the open database of that name.
void SecureFileWindows(bool secured, const std::string& fileName);
// Every window of the session, secured exactly when its file is among the secured files.
void ApplyWindowSecurity();
