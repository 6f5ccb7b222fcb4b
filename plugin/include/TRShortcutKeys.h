// Keyboard shortcuts as the Windows build shows and reads them: the key names shown after an
// item's tab, the virtual keys they stand for, and the host's own shortcut texts read back. Plain
// text and key numbers, so that every tree builds them.
#pragma once

#include <cstdint>
#include <string>

// Modifier bits of a shortcut key: the high byte of a table key, below it the virtual key.
constexpr int16_t kTRShift = 1, kTRCtrl = 2, kTRAlt = 4;
inline int16_t TRMakeKey(int modifiers, int virtualKey) { return int16_t((modifiers << 8) | (virtualKey & 0xFF)); }

// The virtual key of a language key code, appending the key's display name to the text (when
// given); 0 when no key has it.
int GetKeyCodeAndName(int32_t keyCode, std::string* text);
// A host item's shortcut text after its tab ("Ctrl+Shift+S", "Strg+Umsch+S", "F5"), with the
// host's modifier words in its languages: false when it names no key.
bool ParseHostShortcutText(const std::string& text, int& modifiers, int& virtualKey);
// A virtual key back as a language key code (0 when it has none).
int32_t VirtualKeyToKeyCode(int virtualKey);
