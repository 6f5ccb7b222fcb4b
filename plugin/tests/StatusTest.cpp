/*
 * Compares two status formatters with literal texts: TRFormatStatus over codes with and without an
 * entry, and TRFormatSyntaxError for two line numbers, zero included.
 */
#include "TRStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusText, EveryCodeOfTheTableAndNoOther)
{
    const struct {
        int32_t code;
        const char* text;  // null: nothing written
    } cases[] = {
        {0, "000 (OK)"},
        {-1, "-001 (Invalid menu item)"},
        {-2, "-002 (Incorrect parameter)"},
        {-3, "-003 (Bad menu name)"},
        {-4, "-004 (Menu is not installed)"},
        {-5, "-005 (Generic error)"},
        {-6, nullptr},
        {-7, "-007 (Bad mode)"},
        {-8, "-008 (Hot zone is specified, but layout name is empty)"},
        {-9, "-009 (Invalid secure string)"},
        {-10, nullptr},
        {1, nullptr},
        {-2000, nullptr},
    };
    for (const auto& c : cases) {
        // The preset text lets a code without an entry, such as -6 between two known ones, prove
        // that the output stays as it was besides the false answer.
        std::string out = "untouched";
        EXPECT_EQ(TRFormatStatus(c.code, out), c.text != nullptr) << c.code;
        EXPECT_EQ(out, c.text ? c.text : "untouched") << c.code;
    }
}

TEST(StatusText, SyntaxErrorLine)
{
    EXPECT_EQ(TRFormatSyntaxError(12), "ERROR (Syntax error, line 12)");
    EXPECT_EQ(TRFormatSyntaxError(0), "ERROR (Syntax error, line 0)");
}

}  // namespace
