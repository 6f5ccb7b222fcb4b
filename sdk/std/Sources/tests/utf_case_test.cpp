/*
 * Checks the upper and lower case mapping of UTF-8, UTF-16 and UTF-32 text into growing and fixed
 * buffers. A mapping takes null-terminated text and replaces the buffer's content unless its last
 * argument asks to append. The tests start with small buffers, so that many results must outgrow
 * them, and look at what remains in a buffer when a mapping throws.
 */
#include "kstd/utf_case.h"

#include <string>

#include <gtest/gtest.h>

#include "kstd/auto_buffer.h"
#include "kstd/static_buffer.h"

namespace {

using kstd::auto_buffer;

std::string Content(const kstd::basic_buffer<char>& b) { return std::string(b.data(), b.size()); }

std::u16string Content(const kstd::basic_buffer<unsigned short>& b)
{
    // The buffers hold unsigned short while u"" literals are char16_t; the cast relies on both
    // being 16 bits wide. P casts the other way for the inputs.
    return std::u16string(reinterpret_cast<const char16_t*>(b.data()), b.size());
}

const unsigned short* P(const char16_t* s) { return reinterpret_cast<const unsigned short*>(s); }

TEST(UtfCaseTest, MapsUtf8)
{
    // Accented and Greek letters change within their two bytes, as C3 A9 to C3 89. The four-byte
    // emoji has no case and must pass through whole.
    const struct {
        const char* text;
        const char* upper;
        const char* lower;
    } rows[] = {
        {"File", "FILE", "file"},
        {"", "", ""},
        {"caf\xC3\xA9 \xC3\x80 1-2", "CAF\xC3\x89 \xC3\x80 1-2", "caf\xC3\xA9 \xC3\xA0 1-2"},
        {"\xCE\xB1\xCE\x92", "\xCE\x91\xCE\x92", "\xCE\xB1\xCE\xB2"},
        {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80X", "\xF0\x9F\x98\x80x"},
    };
    for (const auto& row : rows) {
        auto_buffer<char, 8> b;
        kstd::utf8_make_upper(b, row.text);
        EXPECT_EQ(row.upper, Content(b)) << row.text;
        // Reusing b shows that the second mapping replaces the first one's result.
        kstd::utf8_make_lower(b, row.text);
        EXPECT_EQ(row.lower, Content(b)) << row.text;
    }
}

TEST(UtfCaseTest, MapsUtf16AndUtf32)
{
    auto_buffer<unsigned short, 4> b;
    kstd::utf16_make_upper(b, P(u"Men\u00FC \U0001F600"));
    EXPECT_EQ(u"MEN\u00DC \U0001F600", Content(b));
    kstd::utf16_make_lower(b, P(u"MEN\u00DC"));
    EXPECT_EQ(u"men\u00FC", Content(b));

    const kstd::utf32_char text[] = {'a', 0xE9, 0x1F600, 0};
    auto_buffer<kstd::utf32_char, 4> b32;
    kstd::utf32_make_upper(b32, text);
    // The size leaves out the terminating zero of the input.
    ASSERT_EQ(3u, b32.size());
    EXPECT_EQ(static_cast<kstd::utf32_char>('A'), b32[0]);
    EXPECT_EQ(static_cast<kstd::utf32_char>(0xC9), b32[1]);
    EXPECT_EQ(static_cast<kstd::utf32_char>(0x1F600), b32[2]);
}

TEST(UtfCaseTest, AppendsOrReplacesAndGrows)
{
    auto_buffer<char, 8> b;
    b.assign("keep:", 5);
    kstd::utf8_make_upper(b, "abc", true);
    EXPECT_EQ("keep:ABC", Content(b));
    kstd::utf8_make_lower(b, "XY", false);
    EXPECT_EQ("xy", Content(b));

    const std::string long_text(1000, 'q');
    kstd::utf8_make_upper(b, long_text.c_str());
    EXPECT_EQ(std::string(1000, 'Q'), Content(b));
}

TEST(UtfCaseTest, FixedBufferThatCannotHoldTheResultThrowsAndKeepsItsContent)
{
    // "ab" and the six mapped letters need 8 places, but the storage has 6 and cannot grow.
    char storage[6];
    kstd::static_buffer<char> b(storage, sizeof storage);
    b.assign("ab", 2);
    EXPECT_THROW(kstd::utf8_make_upper(b, "cdefgh", true), std::bad_alloc);
    EXPECT_EQ("ab", Content(b));
}

#ifndef _WIN32
TEST(UtfCaseTest, FullMappingMayChangeTheLength)
{
    auto_buffer<char, 8> b;
    // One sharp s becomes two letters, so mapping character by character would not do. The literal
    // is split because \x9F followed directly by e would be read as one longer hex escape.
    kstd::utf8_make_upper(b, "stra\xC3\x9F" "e");
    EXPECT_EQ("STRASSE", Content(b));
}

TEST(UtfCaseTest, TextTheSystemCannotTakeIsBadAlloc)
{
    auto_buffer<char, 8> b;
    b.assign("kept", 4);
    // E2 82 begins a three-byte sequence that never ends. The valid "ok" before it must not be
    // left in the buffer either.
    EXPECT_THROW(kstd::utf8_make_upper(b, "ok\xE2\x82", true), std::bad_alloc);
    EXPECT_EQ("kept", Content(b));
}
#endif

} // namespace
