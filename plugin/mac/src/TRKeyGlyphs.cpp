#include "TRKeyGlyphs.h"

#include <mac/Menus.h>

namespace {

// In the order of the reader's key names: arrows, page keys, Home, End, Escape, Enter, Return,
// Delete, Backspace, then F1 to F12.
const SInt16 kGlyphs[25] = {
    kMenuLeftArrowGlyph, kMenuRightArrowGlyph, kMenuUpArrowGlyph,        kMenuDownArrowGlyph,
    kMenuPageUpGlyph,    kMenuPageDownGlyph,   kMenuNorthwestArrowGlyph, kMenuSoutheastArrowGlyph,
    kMenuEscapeGlyph,    kMenuEnterGlyph,      kMenuReturnGlyph,         kMenuClearGlyph,
    kMenuDeleteLeftGlyph, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
};

}  // namespace

SInt16 TRKeyGlyph(int32_t key)
{
    if (key >= 0 || -int64_t(key) - 1 >= 25)
        return 0;
    return kGlyphs[-key - 1];
}
