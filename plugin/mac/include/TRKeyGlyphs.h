// The glyph a Mac menu shows for each key name of menu code.
#pragma once

#include <mac/MacTypes.h>

#include <cstdint>

// The key glyph of a key name code (< 0, the complement of the name's index), or 0.
SInt16 TRKeyGlyph(int32_t key);
