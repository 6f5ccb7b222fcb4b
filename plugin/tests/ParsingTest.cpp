/*
 * Runs tables of texts through the small parsers for mode names, hot zones, points, file names,
 * switch words and toolbar settings. Each table pairs a text with the expected output and, for
 * parsers that can refuse, with whether it is accepted. What a refused text does to the output
 * differs: some parsers still write to it, others must leave it untouched. The starting values
 * before each call are chosen to show this.
 */
#include "TRParsing.h"

#include <gtest/gtest.h>

namespace {

// A refused name still sets mode to 0, and the empty text is accepted as 5. Blanks are not
// trimmed, so "browse " is refused.
TEST(ParseModeName, NamesInAnyCaseAndEmpty)
{
    const struct {
        const char* text;
        bool ok;
        int32_t mode;
    } cases[] = {
        {"browse", true, 1}, {"Find", true, 2},    {"LAYOUT", true, 3}, {"PREVIEW", true, 4},
        {"", true, 5},       {" ", false, 0},      {"browse ", false, 0}, {"brows", false, 0},
        {"any", false, 0},
    };
    for (const auto& c : cases) {
        int32_t mode = -1;
        EXPECT_EQ(ParseModeName(c.text, mode), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(mode, c.mode) << '"' << c.text << '"';
    }
}

// The text runs left, top, right, bottom but the struct top, left, bottom, right, so "10 20 30 40"
// becomes {20, 10, 40, 30}. Blanks, tabs and line feeds separate the numbers, commas do not, and a
// fifth number is ignored.
TEST(ParseHotZone, FourNumbersInRangeOrNothing)
{
    const struct {
        const char* text;
        bool ok;
        TRRect zone;  // top, left, bottom, right
    } cases[] = {
        {"10 20 30 40", true, {20, 10, 40, 30}},
        {"0 0 0 0", true, {0, 0, 0, 0}},
        {"  -5\t7 +9 \n32767 ", true, {7, -5, 32767, 9}},
        {"1 2 3 4 5", true, {2, 1, 4, 3}},
        {"-32768 0 0 0", true, {0, -32768, 0, 0}},
        {"", false, {}},
        {"10", false, {}},
        {"10 20", false, {}},
        {"10 20 30", false, {}},       // would be an empty zone that never applies
        {"10 20 30 ", false, {}},
        {"10 20 30 40000", false, {}}, // beyond 16 bits
        {"70000 0 0 0", false, {}},
        {"-32769 0 0 0", false, {}},
        {"99999999999999999999 0 0 0", false, {}},
        {"10,20,30,40", false, {}},
        {"a b c d", false, {}},
        {"10 20 x 40", false, {}},
    };
    for (const auto& c : cases) {
        TRRect zone{111, 111, 111, 111};
        EXPECT_EQ(ParseHotZone(c.text, zone), c.ok) << '"' << c.text << '"';
        // A refused text must leave the whole zone as it was, hence the 111s.
        TRRect want = c.ok ? c.zone : TRRect{111, 111, 111, 111};
        EXPECT_EQ(zone.left, want.left) << c.text;
        EXPECT_EQ(zone.top, want.top) << c.text;
        EXPECT_EQ(zone.right, want.right) << c.text;
        EXPECT_EQ(zone.bottom, want.bottom) << c.text;
    }
    TRRect zone{};
    EXPECT_FALSE(ParseHotZone(nullptr, zone));
}

// "-3" gives v -3 and h 0, and "x" gives 0 for both, while the empty text is refused. A refusal
// leaves the point alone, shown by the 99s.
TEST(ParsePoint, VerticalFirstMissingNumbersAreZeroOutside16BitsRefused)
{
    const struct {
        const char* text;
        bool ok;
        int16_t v, h;
    } cases[] = {
        {"5 300", true, 5, 300},
        {"40 120", true, 40, 120},
        {"-3", true, -3, 0},
        {"x", true, 0, 0},
        {"", false, 99, 99},
        {"32767 -32768", true, 32767, -32768},
        // A number outside 16 bits is refused, not cut to another place.
        {"40 70000", false, 99, 99},
        {"32768 0", false, 99, 99},
        {"0 -32769", false, 99, 99},
        {"99999999999999999999 1", false, 99, 99},
    };
    for (const auto& c : cases) {
        TRPoint p{99, 99};
        EXPECT_EQ(ParsePoint(c.text, p), c.ok) << c.text;
        EXPECT_EQ(p.v, c.v) << c.text;
        EXPECT_EQ(p.h, c.h) << c.text;
    }
}

// The name is cut in place at its last dot: ".a.b" becomes ".a", whereas ".hidden" stays whole
// because its last dot is the first character.
TEST(CutFileExtension, FromTheLastDotUnlessItStartsTheName)
{
    const struct {
        const char* name;
        const char* cut;
    } cases[] = {
        {"Invoices.fp7", "Invoices"}, {"My.Data.fp7", "My.Data"}, {"Invoices", "Invoices"},
        {".hidden", ".hidden"},       {".a.b", ".a"},             {"trailing.", "trailing"},
        {"", ""},                     {"Fakturor ÅÄÖ.fmp12", "Fakturor ÅÄÖ"},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        TRCutFileExtension(name);
        EXPECT_EQ(name, c.cut);
    }
}

// "on" and "off" match whatever the caller's words are. Nothing is lower-cased here, so "save"
// does not match "SAVE" and callers must pass lower-case text and words.
TEST(SwitchWords, OnOffAndTheCallersWords)
{
    const struct {
        const char* lowered;
        const char* trueWord;
        const char* falseWord;
        bool ok, value;
    } cases[] = {
        {"on", "save", "session", true, true},     {"off", "save", "session", true, false},
        {"save", "save", "session", true, true},   {"session", "save", "session", true, false},
        {"yes", "save", "session", false, false},  {"", "save", "session", false, false},
        {"save", "SAVE", "SESSION", false, false}, {"on", "ON", "OFF", true, true},
    };
    for (const auto& c : cases) {
        bool value = false;
        EXPECT_EQ(TRMatchSwitchWord(c.lowered, c.trueWord, c.falseWord, value), c.ok) << c.lowered;
        EXPECT_EQ(value, c.value) << c.lowered;
    }
}

// Zelo_ControlToolBars' words, as scripts write them.
TEST(ToolbarText, WordsCommasAndTheSwitch)
{
    // Standard sets 1 and Text 2, so both give 3. "Text, Standard, On" stops at 2 with show off,
    // because Standard is not looked for again after Text and what follows the comma is not the
    // switch. A word without a comma after it is refused, as in "Standard On".
    const struct {
        const char* text;
        bool ok;
        uint32_t mask;
        bool show;
    } rows[] = {
        {"Standard, Text, On", true, 3, true},
        {"Text, Standard, On", true, 2, false},  // documented: the standard word is looked for first
        {"standard,text,on", true, 3, true},
        {"Standard, Off", true, 1, false},
        {"Standard On", false, 1, false},
        {"Text", false, 2, false},
        {"On", true, 0, true},
        {"", true, 0, false},
    };
    for (const auto& r : rows) {
        uint32_t mask = 99;
        // Starts as the opposite of the expected value, so an accepted text has to write it. mask
        // is compared for refused texts too, show is not.
        bool show = !r.show;
        EXPECT_EQ(r.ok, TRParseToolbarText(r.text, mask, show)) << r.text;
        EXPECT_EQ(r.mask, mask) << r.text;
        if (r.ok) {
            EXPECT_EQ(r.show, show) << r.text;
        }
    }
}

}  // namespace
