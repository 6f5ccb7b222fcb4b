// Zelo_ControlToolBars' words, as scripts write them.
#include <gtest/gtest.h>

#include "TRPlugin.h"

namespace {

TEST(ToolbarText, WordsCommasAndTheSwitch)
{
    // The mask adds 1 for the standard word and 2 for the text word, so both give 3. A refused
    // text still reports the words found: "Standard On" fails with mask 1.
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
        // Both outputs start with wrong values, so a parser that leaves one unwritten is caught.
        uint32_t mask = 99;
        bool show = !r.show;
        EXPECT_EQ(r.ok, TRParseToolbarText(r.text, mask, show)) << r.text;
        EXPECT_EQ(r.mask, mask) << r.text;
        if (r.ok)
            EXPECT_EQ(r.show, show) << r.text;
    }
}

}  // namespace
