/*
 * Runs the text converters directly, without the registry: the table-driven single-byte one and
 * the pair between UTF-8 and 16-bit units. Each test builds a converter from encoding numbers,
 * calls it and checks the answer together with what was left in the target and the count. The
 * tests expect 0 for success, 4 for a target that is too short and 5 for a null source. Counts
 * start at odd values such as 77 or 99, so that a call which leaves the count alone can be told
 * from one that sets it.
 */
#include "fmx/TextConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A table that maps 0x80 to '?' (unrepresentable) and every other byte to itself + 1.
struct TestTable {
    uint8_t bytes[256];
    TestTable()
    {
        // The last entry wraps: uint8_t(255 + 1) stores 0 for the byte 0xFF.
        for (int i = 0; i < 256; ++i)
            bytes[i] = uint8_t(i + 1);
        // Set after the loop, which would otherwise leave 0x81 here.
        bytes[0x80] = '?';
    }
};

TEST(SingleByteConverter, ShortTargetWritesNothing)
{
    TestTable table;
    fmx::TextConvSByteToSByte conv(4, 3, table.bytes);
    char target[2] = {'x', 'x'};
    uint32_t count = 0;
    EXPECT_EQ(4, conv.ConvertBytes("abc", 3, target, 2, &count, 0, nullptr, nullptr));
    // The count gives the length needed, 3, although the target has room for 2 and stays as it
    // was.
    EXPECT_EQ(3u, count);
    EXPECT_EQ(0, std::memcmp(target, "xx", 2));
    EXPECT_EQ(5, conv.ConvertBytes(nullptr, 3, target, 2, &count, 0, nullptr, nullptr));
    EXPECT_EQ(5, conv.ConvertInPlace(nullptr, 3, nullptr, nullptr));
}

TEST(SingleByteConverter, ReplacementAndLoss)
{
    TestTable table;
    fmx::TextConvSByteToSByte conv(4, 3, table.bytes);
    char target[3];
    bool loss = false;
    const char replacement = '_';
    // The table holds 'b' for 'a', yet 'a' comes out unchanged: it is not looked up. 0x80 meets
    // the table's '?' and takes the replacement, and 0x81 becomes 0x82.
    EXPECT_EQ(0, conv.ConvertBytes("a\x80\x81", 3, target, 3, nullptr, 0, &replacement, &loss));
    EXPECT_EQ(std::string("a_\x82"), std::string(target, 3));
    EXPECT_TRUE(loss);

    char plain[] = "a\x80";
    // Without a replacement the table's own '?' stays in the text.
    EXPECT_EQ(0, conv.ConvertInPlace(plain, 2, nullptr, nullptr));
    EXPECT_EQ(std::string("a?"), plain);
}

struct WideCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(UtfConverters, RoundTrips)
{
    const WideCase cases[] = {
        {"ascii", "abc", u"abc"},
        {"two-byte", "\xC3\xA4", u"\u00E4"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"empty", "", u""},
    };
    fmx::TextConvMByteToWChar toWide(1);
    fmx::TextConvWCharToMByte toUtf8(1);
    for (const WideCase& c : cases) {
        uint16_t wide[8];
        uint32_t n = 99;
        EXPECT_EQ(0, toWide.ConvertToWide(c.utf8.data(), uint32_t(c.utf8.size()), wide, 8, &n)) << c.name;
        ASSERT_EQ(c.utf16.size(), n) << c.name;
        EXPECT_EQ(0, std::memcmp(wide, c.utf16.data(), n * 2)) << c.name;
        char bytes[16];
        // n is both the source length and, by address, the place for the new count.
        EXPECT_EQ(0, toUtf8.ConvertFromWide(wide, n, bytes, sizeof bytes, &n, nullptr)) << c.name;
        EXPECT_EQ(c.utf8, std::string(bytes, n)) << c.name;
    }
}

TEST(UtfConverters, CutSequenceConvertsNoCount)
{
    fmx::TextConvMByteToWChar toWide(1);
    uint16_t wide[4] = {};
    uint32_t n = 77;
    EXPECT_EQ(0, toWide.ConvertToWide("a\xE2\x82", 3, wide, 4, &n));
    // The three-byte sequence lacks its last byte. The call still answers 0 and has written 'a',
    // but the count is untouched, so it must not be read as a length here.
    EXPECT_EQ(77u, n);
    EXPECT_EQ('a', wide[0]);
}

TEST(UtfConverters, FullTargetAnswersFourInBothDirections)
{
    fmx::TextConvMByteToWChar toWide(1);
    uint16_t wide[2];
    uint32_t n = 77;
    EXPECT_EQ(4, toWide.ConvertToWide("abc", 3, wide, 2, &n));
    // Unlike the single-byte converter, this one reports no needed length when the target is full.
    EXPECT_EQ(77u, n);
    EXPECT_EQ(4, toWide.ConvertToWide("a\xF0\x9F\x98\x80", 5, wide, 2, &n));  // the pair needs two more

    fmx::TextConvWCharToMByte toUtf8(1);
    const uint16_t euro[] = {0x20AC};
    char bytes[2];
    EXPECT_EQ(4, toUtf8.ConvertFromWide(euro, 1, bytes, 2, &n, nullptr));
}

TEST(UtfConverters, LenientCases)
{
    fmx::TextConvMByteToWChar toWide(1);
    uint16_t wide[4];
    uint32_t n = 0;
    // A five-byte form decodes beyond U+10FFFF: the replacement '?'.
    EXPECT_EQ(0, toWide.ConvertToWide("\xF8\x88\x80\x80\x80", 5, wide, 4, &n));
    // The five bytes hold 8 << 18 = 0x200000. They yield one '?' together, not one for each byte.
    ASSERT_EQ(1u, n);
    EXPECT_EQ(0x3F, wide[0]);

    // An unpaired high surrogate is encoded as it is.
    fmx::TextConvWCharToMByte toUtf8(1);
    // The 'a' is no low surrogate, so 0xD800 stands alone and becomes the three bytes ED A0 80.
    const uint16_t lone[] = {0xD800, 'a'};
    char bytes[8];
    EXPECT_EQ(0, toUtf8.ConvertFromWide(lone, 2, bytes, sizeof bytes, &n, nullptr));
    EXPECT_EQ(std::string("\xED\xA0\x80" "a"), std::string(bytes, n));
}

TEST(UtfConverters, OtherEncodings)
{
    uint16_t wide[2];
    uint32_t n = 5;
    fmx::TextConvMByteToWChar fromRoman(4);
    EXPECT_EQ(0, fromRoman.ConvertToWide("ab", 2, wide, 2, &n));
    EXPECT_EQ(5u, n);  // nothing converted
    fmx::TextConvWCharToMByte toRoman(4);
    char bytes[2];
    EXPECT_EQ(6, toRoman.ConvertFromWide(wide, 1, bytes, 2, &n, nullptr));
    // The null source is noticed before the encoding: 5, not the 6 of the call above.
    EXPECT_EQ(5, toRoman.ConvertFromWide(nullptr, 1, bytes, 2, &n, nullptr));
}

TEST(UtfConverters, LastReleaseDeletes)
{
    // A new converter starts at a count of zero: two AddRef calls and one Release leave 1.
    auto* conv = new fmx::TextConvWCharToMByte(1);
    conv->AddRef();
    conv->AddRef();
    conv->Release();
    EXPECT_EQ(1, conv->RefCount());
    conv->Release();  // deleted here; the leak checker sees it go
}

}  // namespace
