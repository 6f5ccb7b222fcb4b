/*
 * Checks the string template with 8-bit and 16-bit units: its character traits, the appending of
 * numbers and the printf-like formatter. Expectations are written as ASCII; W widens them to
 * 16-bit text, while Str and Narrow turn results back into std::string, so that a failure prints
 * readably. The formatter tests go through assignf, which replaces the content, and through
 * va_appendf, which adds to it.
 */
#include "kstd/mbyte_string.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

typedef kstd::mbyte_string<char> narrow;
typedef kstd::mbyte_string<unsigned short> wide;

// A 16-bit text from ASCII, for formats and expectations.
wide W(const char* ascii)
{
    // The cast to unsigned char keeps a byte above 0x7F from being sign-extended into a unit such
    // as 0xFFE9.
    wide w;
    for (const char* p = ascii; *p; ++p)
        w.push_back(static_cast<unsigned char>(*p));
    return w;
}

std::string Str(const narrow& n) { return std::string(n.data(), n.size()); }

std::string Narrow(const wide& w)
{
    // Units from 0x80 up become '#', so two texts that differ only in such units compare equal
    // after Narrow. A test that cares about the exact unit must look at the unit itself.
    std::string s;
    for (unsigned short u : w)
        s.push_back(u < 0x80 ? static_cast<char>(u) : '#');
    return s;
}

TEST(UnicharTraitsTest, StringsOfUtf16UnitsWork)
{
    const unsigned short text[] = {'a', 0xE9, 0xFFFF, 0};
    EXPECT_EQ(3u, (kstd::unichar_traits<unsigned short>::length(text)));
    wide w(text, 3);
    // Appending a string to itself reads from the storage that may have to grow: 3 units become 6.
    w += w;
    EXPECT_EQ(6u, w.size());
    EXPECT_EQ(2u, w.find(0xFFFF));
    EXPECT_LT(W("a"), wide(text + 1, 1)) << "units compare unsigned";
    const kstd::utf32_char text32[] = {0x1F600, 0x10, 0};
    EXPECT_EQ(2u, (kstd::unichar_traits<kstd::utf32_char>::length(text32)));
}

TEST(AppendIntTest, DigitsSignAndWidth)
{
    // The width is a minimum count of digits without the sign: -5 with width 3 gives "-005", and
    // 12345 with width 2 is not cut. LLONG_MIN is there because its magnitude, one more than
    // LLONG_MAX, does not fit in a long long.
    const struct {
        long long value;
        unsigned base, width;
        bool upper;
        const char* expected;
    } rows[] = {
        {-5, 10, 3, false, "-005"},
        {255, 16, 0, true, "FF"},
        {255, 16, 0, false, "ff"},
        {0, 10, 0, false, "0"},
        {0, 10, 4, false, "0000"},
        {8, 8, 0, false, "10"},
        {5, 2, 8, false, "00000101"},
        {12345, 10, 2, false, "12345"},
        {LLONG_MIN, 10, 0, false, "-9223372036854775808"},
        {35, 36, 0, false, "z"},
    };
    for (const auto& row : rows) {
        // Starting from "x" shows that the digits are appended and the earlier content stays.
        narrow s("x", 1);
        s.AppendInt(row.value, row.base, row.width, row.upper);
        EXPECT_EQ(std::string("x") + row.expected, Str(s)) << row.value;
    }
    narrow s;
    s.AppendInt(-7);
    // 7 in base 2 is "111", which after "-7" makes "-7111".
    s.AppendInt(7u, 2);
    EXPECT_EQ("-7111", Str(s));
    s.clear();
    s.AppendInt(LONG_MIN);
    EXPECT_EQ(std::to_string(LONG_MIN), Str(s));
    s.clear();
    s.AppendInt(ULONG_MAX, 10);
    EXPECT_EQ(std::to_string(ULONG_MAX), Str(s));
}

TEST(AppendIntTest, BaseBelowTwoIsRejected)
{
    narrow s;
    EXPECT_THROW(s.AppendInt(5, 0), std::invalid_argument);
    EXPECT_THROW(s.AppendInt(5L, 1), std::invalid_argument);
    // The base is refused before anything is written.
    EXPECT_TRUE(s.empty());
}

TEST(AppendDoubleTest, FormatsLikePrintfAtAnyLength)
{
    narrow s;
    s.AppendDouble(2.5, 2);
    EXPECT_EQ("2.50", Str(s));

    // 1e300 with 20 decimals is 322 characters: more than a fixed 256-byte area holds.
    char expected[400];
    // 301 digits before the point, the point and 20 decimals make the 322 characters.
    std::snprintf(expected, sizeof expected, "%.*f", 20, 1e300);
    wide w;
    w.AppendDouble(1e300, 20);
    EXPECT_EQ(std::string(expected), Narrow(w));
    EXPECT_EQ(322u, w.size());
}

TEST(FormatterTest, Conversions)
{
    // The %s row captures this array by reference. Its 0xE9 comes out of Narrow as '#', hence the
    // expected "<A#>".
    const unsigned short name[] = {'A', 0xE9, 0};
    // For integers the precision is a minimum count of digits, and %.99d shows it capped at 20.
    // %.f means no decimals, so 2.75 rounds to 3. %l takes an int64_t, a null %s gives no text,
    // and an unknown conversion such as %q, or a format that ends inside one, puts out nothing.
    const struct {
        const char* format;
        wide expected;
        // Variadic arguments must have the types their conversions read, so each row makes its own
        // call instead of passing values through the table.
        std::function<void(wide&, const wide&)> run;
    } rows[] = {
        {"(%d)", W("(3)"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 3); }},
        {"%.3d", W("007"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 7); }},
        {"%i %D %I", W("-1 2 3"), [](wide& s, const wide& f) { s.assignf(f.c_str(), -1, 2, 3); }},
        {"%u", W("4294967295"), [](wide& s, const wide& f) { s.assignf(f.c_str(), UINT32_MAX); }},
        {"%o", W("17"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 15u); }},
        {"%x", W("ff"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 255u); }},
        {"%.4X", W("00FF"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 255u); }},
        {"%l", W("-9000000000"), [](wide& s, const wide& f) { s.assignf(f.c_str(), int64_t(-9000000000)); }},
        {"%.2f", W("2.50"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 2.5); }},
        {"%f", W("1.500000"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 1.5); }},
        {"%.f", W("3"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 2.75); }},
        {"%.99d", wide(W("00000000000000000042")), [](wide& s, const wide& f) { s.assignf(f.c_str(), 42); }},
        {"<%s>", W("<A#>"), [&name](wide& s, const wide& f) { s.assignf(f.c_str(), name); }},
        {"<%s>", W("<>"), [](wide& s, const wide& f) { s.assignf(f.c_str(), static_cast<const unsigned short*>(nullptr)); }},
        {"%c%C", W("ab"), [](wide& s, const wide& f) { s.assignf(f.c_str(), 'a', 'b'); }},
        {"100%% %q!", W("100 !"), [](wide& s, const wide& f) { s.assignf(f.c_str()); }},
        {"end%", W("end"), [](wide& s, const wide& f) { s.assignf(f.c_str()); }},
        {"end%.5", W("end"), [](wide& s, const wide& f) { s.assignf(f.c_str()); }},
    };
    for (const auto& row : rows) {
        // The old content would show up in the result if assignf appended.
        wide s = W("old");
        row.run(s, W(row.format));
        EXPECT_EQ(Narrow(row.expected), Narrow(s)) << row.format;
    }
}

TEST(FormatterTest, ByteAboveSevenBitsIsNotSignExtended)
{
    wide s;
    // Where char is signed, 0xE9 reaches the formatter as the int -23; widened unchanged it would
    // become 0xFFE9.
    s.assignf(W("%c").c_str(), static_cast<char>(0xE9));
    ASSERT_EQ(1u, s.size());
    EXPECT_EQ(0x00E9, s[0]);
}

// va_appendf takes a va_list, which only a variadic function can start, hence this wrapper.
void Appendf(narrow& s, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    s.va_appendf(format, args);
    va_end(args);
}

TEST(FormatterTest, AppendfKeepsWhatWasThereAssignfReplacesIt)
{
    narrow s("n=", 2);
    Appendf(s, "%d,%s", 1, "x");
    EXPECT_EQ("n=1,x", Str(s));
    s.assignf("%d", 2);
    EXPECT_EQ("2", Str(s));
}

} // namespace
