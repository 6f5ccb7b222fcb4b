// The key behind a shortcut glyph: which key press chooses an item that shows the glyph.
#pragma once

#include <mac/Menus.h>

namespace macmenus {

// True when the glyph stands for a key and the event's virtual key code, or its character where
// the character names that key alone, is that key.
bool GlyphKeyMatches(SInt16 glyph, char character, UInt32 keyCode);

} // namespace macmenus
