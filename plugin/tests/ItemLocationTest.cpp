#include <gtest/gtest.h>

#include "TRItemLocation.h"

namespace {

TEST(ItemLocation, ReadsTheNameAndOneIndexPerLevel)
{
    struct Case {
        const char* text;
        const char* name;
        std::vector<int32_t> indexes;
    } cases[] = {
        {"Main:1", "Main", {1}},
        {"Main:1>3", "Main", {1, 3}},
        {"Ctx:65535>2>7", "Ctx", {65535, 2, 7}},
        {"A:b:2", "A", {}},  // the name ends at the first ':'
        {":4", "", {4}},
        // Each index is read as strtol reads it: leading blanks and a plus sign are skipped.
        {"Ctx: 2", "Ctx", {2}},
        {"Ctx:3> 1", "Ctx", {3, 1}},
        {"Ctx:\t4", "Ctx", {4}},
        {"Main:+1> \n2", "Main", {1, 2}},
    };
    for (const Case& c : cases) {
        TRItemLocation location;
        bool ok = TRParseItemLocation(c.text, location);
        if (c.indexes.empty()) {
            EXPECT_FALSE(ok) << c.text;
            continue;
        }
        ASSERT_TRUE(ok) << c.text;
        EXPECT_EQ(location.menuName, c.name) << c.text;
        EXPECT_EQ(location.indexes, c.indexes) << c.text;
    }
}

// Only indexes from 1 to 65535: a 0 would reach the bar's application menu once the first index
// skips it, and a negative one would pass as a huge index. A blank may only come before a number.
TEST(ItemLocation, RefusesWhatIsNoIndexOfOneTo65535)
{
    for (const char* text : {"Main", "Main:", "Main:0", "Bar:0>1", "Ctx:-1", "Ctx: -1", "Main:65536", "Main: 65536",
                             "Main:99999999999999999999", "Main:-99999999999999999999", "Main:x", "Main: ", "Main:1>",
                             "Main:1> ", "Main:1>>2", "Main:1>0", "Main:1x", "Main:1 ", "Main:1 >2", "Main:1:2",
                             "Main:0x10", "Main:+", "Main:-0"}) {
        TRItemLocation location;
        EXPECT_FALSE(TRParseItemLocation(text, location)) << text;
    }
}

}  // namespace
