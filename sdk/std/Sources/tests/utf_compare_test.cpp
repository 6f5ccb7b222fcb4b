/*
 * Checks text comparison by collation rather than by code units, with and without regard to case.
 * The counted functions (mem) and the null-terminated ones (str) are run on the same pairs and
 * must agree, and UTF-8, UTF-16 and UTF-32 inputs are tried. Besides the order, a comparison can
 * report through a pointer whether the texts are equivalent; malformed UTF-8 throws.
 */
#include "kstd/utf_compare.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using kstd::utf32_char;

// The pointer is into the string given, so that string must outlive its use.
const unsigned short* P(const std::u16string& s) { return reinterpret_cast<const unsigned short*>(s.c_str()); }

TEST(UtfCompareTest, EquivalenceClasses)
{
    // Composed and decomposed accents, and full-width and ordinary letters, count as the same text
    // even with case; accents and punctuation make a difference in both modes.
    const struct {
        const char* what;
        std::u16string a, b;
        bool same_with_case, same_without_case;
    } rows[] = {
        {"case", u"File", u"FILE", false, true},
        {"composition", u"caf\u00E9", u"cafe\u0301", true, true},
        {"width", u"\uFF26ile", u"File", true, true},
        {"accent", u"cafe", u"caf\u00E9", false, false},
        {"punctuation", u"ab", u"a-b", false, false},
        {"letters", u"abc", u"abd", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Starting from the opposite of the expected answer makes a call that never sets the flag
        // fail.
        bool equivalent = !row.same_with_case;
        const int order = kstd::utf_memcmp(P(row.a), row.a.size(), P(row.b), row.b.size(), &equivalent);
        EXPECT_EQ(row.same_with_case, equivalent);
        EXPECT_EQ(row.same_with_case, order == 0);
        equivalent = !row.same_without_case;
        kstd::utf_memicmp(P(row.a), row.a.size(), P(row.b), row.b.size(), &equivalent);
        EXPECT_EQ(row.same_without_case, equivalent);
        EXPECT_EQ(row.same_with_case, kstd::utf_strcmp(P(row.a), P(row.b)) == 0);
        EXPECT_EQ(row.same_without_case, kstd::utf_stricmp(P(row.a), P(row.b)) == 0);
    }
}

TEST(UtfCompareTest, SimpleOrder)
{
    // By bytes "Apple" would come before "a"; ignoring case, "a" is its prefix and comes first.
    // Each neighbouring pair is compared both ways, so the sign must flip with the arguments.
    const char* ascending[] = {"", "a", "Apple", "apples", "banana", "cherry"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const char* a = ascending[i];
        const char* b = ascending[i + 1];
        EXPECT_LT(kstd::utf_stricmp(a, b, nullptr), 0) << a << " < " << b;
        EXPECT_GT(kstd::utf_stricmp(b, a, nullptr), 0) << b << " > " << a;
        EXPECT_LT(kstd::utf_memicmp(a, std::strlen(a), b, std::strlen(b)), 0);
    }
}

TEST(UtfCompareTest, EncodingFormsAgree)
{
    bool equivalent = false;
    EXPECT_EQ(0, kstd::utf_stricmp("File", "FILE", &equivalent));
    EXPECT_TRUE(equivalent);
    EXPECT_NE(0, kstd::utf_strcmp("File", "FILE", &equivalent));
    EXPECT_FALSE(equivalent);
    // The first five bytes hold the composed accent, the other six the letter e and a combining
    // one.
    EXPECT_EQ(0, kstd::utf_memcmp("caf\xC3\xA9!", 5, "cafe\xCC\x81", 6)) << "counted: the '!' is outside";

    const utf32_char a32[] = {'F', 'i', 'l', 'e', 0x1F600, 0};
    const utf32_char b32[] = {'F', 'I', 'L', 'E', 0x1F600, 0};
    EXPECT_EQ(0, kstd::utf_stricmp(a32, b32, &equivalent));
    EXPECT_TRUE(equivalent);
    EXPECT_NE(0, kstd::utf_strcmp(a32, b32, nullptr));
    // Passes only if the result is positive: the three units "Fil" come after their prefix "F".
    EXPECT_EQ(0, kstd::utf_memcmp(a32, 3, b32 + 0, 1, nullptr) > 0 ? 0 : 1);
    EXPECT_EQ(0, kstd::utf_memicmp(a32, 4, b32, 4, nullptr));

    // Texts longer than the 256-unit conversion buffers.
    const std::string long_a(1000, 'x');
    // The texts differ, apart from case, only in their last unit, so a comparison cut off at the
    // buffer's size would call them equal.
    const std::string long_b = std::string(999, 'X') + "y";
    EXPECT_LT(kstd::utf_stricmp(long_a.c_str(), long_b.c_str(), nullptr), 0);
    EXPECT_EQ(0, kstd::utf_stricmp(long_a.c_str(), std::string(1000, 'X').c_str(), nullptr));
}

TEST(UtfCompareTest, MalformedUtf8Throws)
{
    // Both inputs end in the middle of a sequence, once in the second argument and once in the
    // first, so each side has to be checked.
    EXPECT_THROW(kstd::utf_strcmp("ok", "\xE2\x82", nullptr), std::invalid_argument);
    EXPECT_THROW(kstd::utf_memicmp("\xC3", 1, "a", 1), std::invalid_argument);
}

} // namespace
