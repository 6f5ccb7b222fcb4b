#include "KeyGlyphs.h"

namespace macmenus {
namespace {

struct GlyphKey {
    SInt16 glyph;
    UInt16 keyCode;  // virtual key code on the standard keyboard
    char character;  // the character the key types; 0 when it types another key's character
};

// Escape and Clear type the same character, so only their key codes tell them apart.
constexpr GlyphKey kGlyphKeys[] = {
    {kMenuTabRightGlyph, 0x30, 0x09},   {kMenuEnterGlyph, 0x4C, 0x03},
    {kMenuReturnGlyph, 0x24, 0x0D},     {kMenuDeleteLeftGlyph, 0x33, 0x08},
    {kMenuEscapeGlyph, 0x35, 0},     {kMenuClearGlyph, 0x47, 0},
    {kMenuPageUpGlyph, 0x74, 0x0B},     {kMenuLeftArrowGlyph, 0x7B, 0x1C},
    {kMenuRightArrowGlyph, 0x7C, 0x1D}, {kMenuNorthwestArrowGlyph, 0x73, 0x01},
    {kMenuUpArrowGlyph, 0x7E, 0x1E},    {kMenuSoutheastArrowGlyph, 0x77, 0x04},
    {kMenuDownArrowGlyph, 0x7D, 0x1F},  {kMenuPageDownGlyph, 0x79, 0x0C},
    {kMenuHelpGlyph, 0x72, 0x05},
};

// Virtual key codes of F1 to F12, in glyph order; they all type one character, so only the code counts.
constexpr UInt16 kFunctionKeyCodes[12] = {0x7A, 0x78, 0x63, 0x76, 0x60, 0x61,
                                          0x62, 0x64, 0x65, 0x6D, 0x67, 0x6F};

} // namespace

bool GlyphKeyMatches(SInt16 glyph, char character, UInt32 keyCode)
{
    if (glyph >= kMenuF1Glyph && glyph <= kMenuF12Glyph)
        return keyCode == kFunctionKeyCodes[glyph - kMenuF1Glyph];
    for (const GlyphKey& key : kGlyphKeys)
        if (key.glyph == glyph)
            return keyCode == key.keyCode || (key.character != 0 && character == key.character);
    return false;
}

} // namespace macmenus
