// Texts that database scripts pass, read into the core's values: modes, hot zones, points, file
// names and switch words. None of them throws.
#pragma once

#include <cstdint>
#include <string>

// Window coordinates as the host keeps them: 16-bit, vertical before horizontal (the Mac's
// Point and Rect layout).
struct TRPoint {
    int16_t v;
    int16_t h;
};
struct TRRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Mode values of the core: the host's window mode + 1, and 5 for any mode.
enum TRMode : int32_t { kTRModeBrowse = 1, kTRModeFind = 2, kTRModeLayout = 3, kTRModePreview = 4, kTRModeAny = 5 };

// "browse" 1, "find" 2, "layout" 3, "preview" 4 in any case, the empty text 5; anything else sets
// mode 0 and answers false.
bool ParseModeName(const std::string& name, int32_t& mode);

// Four whole numbers in the order left, top, right, bottom, each within -32768..32767 and separated
// by blanks; anything else (fewer numbers, a value out of range, a word) answers false and leaves
// the rectangle as it was. "0 0 0 0" is valid (no zone).
bool ParseHotZone(const char* text, TRRect& zone);
// Two numbers, the first the vertical, the second the horizontal coordinate; a missing number
// reads as 0. False for an empty text and for a number outside -32768..32767 (the point is left
// as it was).
bool ParsePoint(const char* text, TRPoint& point);
// Whether a coordinate of a point fits the 16 bits of a menu's place (-32768..32767): a cut one
// would show the menu somewhere else.
bool TRFitsPointCoordinate(long value);

// Whether `text` holds `word` at `at`, ASCII letters compared without case.
bool TRHasWordAtIgnoringCase(const std::string& text, size_t at, const char* word);
// Whether `text` is `word`, ASCII letters compared without case.
bool TREqualsIgnoringCase(const std::string& text, const char* word);

// Cuts everything from the last '.' on, unless that '.' is the first character.
void TRCutFileExtension(std::string& name);

// A lower-cased switch text: "on" or the true word gives true, "off" or the false word false;
// anything else answers false and leaves the value as it was.
bool TRMatchSwitchWord(const std::string& lowered, const char* trueWord, const char* falseWord, bool& value);

// Zelo_ControlToolBars' text: "Standard," and "Text," (each looked for twice, in that order, in any
// case) select toolbars, and what follows them shows them when it begins with "On", else hides
// them. False when a toolbar word is not followed by a comma.
bool TRParseToolbarText(const std::string& text, uint32_t& mask, bool& show);
