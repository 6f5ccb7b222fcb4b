/*
 * Runs the UTF-8, UTF-16 and UTF-32 conversions on hand-written rows, random bytes and buffers of
 * fixed size. Small helpers convert into an auto_buffer and widen the result to plain unsigned
 * values, so expected and actual text can be compared and printed as vectors. Random UTF-8 is also
 * decoded by a slower decoder kept here, and both have to agree on the units and on which texts
 * are corrupt. The fixed buffers show two ways of failing: conversions between UTF-8 and UTF-16
 * throw and keep the earlier content, while those to or from UTF-32 return false and leave the
 * part that fitted.
 */
#include "kstd/utf_convert.h"

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kstd/auto_buffer.h"
#include "kstd/static_buffer.h"

namespace {

using kstd::auto_buffer;
using kstd::static_buffer;
using kstd::utf32_char;
using kstd::utf_npos;

typedef std::vector<unsigned> units;

template <class T>
units Units(const kstd::basic_buffer<T>& b)
{
    units out;
    // The step through the unsigned type stops sign extension: a signed char holding 0xE9 would
    // otherwise widen to 0xFFFFFFE9 and match no expected value.
    for (size_t i = 0; i < b.size(); ++i)
        out.push_back(static_cast<unsigned>(static_cast<std::make_unsigned_t<T>>(b[i])));
    return out;
}

// The size is passed explicitly, so an embedded NUL is converted like any other byte instead of
// ending the text.
units From8(const std::string& bytes)
{
    auto_buffer<unsigned short, 16> out;
    kstd::utf8_to_utf16(out, bytes.data(), bytes.size(), false);
    return Units(out);
}

std::string To8(const std::vector<unsigned short>& text)
{
    auto_buffer<char, 16> out;
    kstd::utf16_to_utf8(out, text.data(), text.size(), false);
    return std::string(out.data(), out.size());
}

TEST(Utf8ToUtf16Test, WellFormedAndLenientInput)
{
    // The lenient rows follow from summing bytes without checking them. C3 41 gives (0xC3 << 6) +
    // 0x41 - 0x3080 = 0x81, and C1 AF gives 0x6F in the same way. EF FF FF sums to 0xF30BF; less
    // 0xE2080 that is 0x1103F, which needs the pair D804 DC3F. A sequence whose value is above
    // 0x10FFFF yields one '?' for the whole sequence, not one for each byte.
    const struct {
        const char* what;
        std::string bytes;
        units expected;
    } rows[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes to a pair", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"stray continuation byte", "\x80", {0x80}},
        {"0xFE and 0xFF pass as values", "\xFE\xFF", {0xFE, 0xFF}},
        {"embedded NUL", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"overlong NUL", "\xC0\x80", {0}},
        {"overlong sequence", "\xC1\xAF", {0x6F}},
        {"encoded surrogate passes", "\xED\xA0\x80", {0xD800}},
        {"trailing byte not checked", "\xC3\x41", {0x81}},
        {"unchecked trailing bytes reach past U+FFFF", "\xEF\xFF\xFF", {0xD804, 0xDC3F}},
        {"overlong four bytes", "\xF0\x80\x80\x80", {0}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {'?'}},
        {"five bytes", "\xF8\x88\x80\x80\x80", {'?'}},
        {"six bytes", "\xFC\x84\x80\x80\x80\x80", {'?'}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, From8(row.bytes)) << row.what;
}

TEST(Utf8ToUtf16Test, SequenceRunningPastTheEndIsCorrupt)
{
    // Each text ends inside a sequence: the last one, for example, has a lead byte that announces
    // five more bytes but only four follow.
    for (const std::string bytes : {"\xC3", "ab\xE2\x82", "\xF0\x9F\x98", "\xFC\x80\x80\x80\x80"}) {
        // Appending after an existing 'k' makes the rollback visible. In the second text 'a' and
        // 'b' are already converted when the cut sequence is met, and they have to disappear again
        // while 'k' stays.
        auto_buffer<unsigned short, 16> out;
        const unsigned short kept[] = {'k'};
        out.assign(kept, 1);
        try {
            kstd::utf8_to_utf16(out, bytes.data(), bytes.size(), true);
            ADD_FAILURE() << "no exception for " << bytes.size() << " bytes";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ("source string is corrupted", e.what());
        }
        EXPECT_EQ(units{'k'}, Units(out)) << "nothing half-converted is left";
    }
}

// The reference scheme step by step: the units of a text, or nothing when it is corrupt.
bool ReferenceUnits(const std::string& bytes, units& out)
{
    // Each offset is what the length marker of the lead byte and the 0x80 marks of the trailing
    // bytes add to the sum. For two bytes that is (0xC0 << 6) + 0x80 = 0x3080. The larger ones are
    // taken modulo 2^32, as the sum itself is.
    static const std::uint32_t offsets[6] = {0x0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080, 0x82082080};
    out.clear();
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const unsigned extra = lead >= 0xFC && lead <= 0xFD ? 5 : lead >= 0xF8 && lead <= 0xFB ? 4
                             : lead >= 0xF0 && lead <= 0xF7 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2
                             : lead >= 0xC0 && lead <= 0xDF ? 1 : 0;
        // The last byte of the sequence is at i + extra and must lie inside the text. A single
        // byte is always inside because of the loop condition.
        if (i + extra >= bytes.size() && extra)
            return false;
        std::uint32_t v = 0;
        for (unsigned k = 0; k <= extra; ++k)
            v = (k ? v << 6 : v) + static_cast<unsigned char>(bytes[i + k]);
        // The subtraction may wrap, and the scheme relies on it: C0 00 gives 0x3000 - 0x3080 =
        // 0xFFFFFF80, which then counts as above 0x10FFFF and becomes '?'.
        v -= offsets[extra];
        i += extra + 1;
        // For 0x1F600 the pair is 0xD800 + (0xF600 >> 10) = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        // The low ten bits can be taken from v directly, since subtracting 0x10000 does not change
        // them.
        if (v < 0x10000)
            out.push_back(v);
        else if (v > 0x10FFFF)
            out.push_back('?');
        else
            out.insert(out.end(), {0xD800 + ((v - 0x10000) >> 10), 0xDC00 + (v & 0x3FF)});
    }
    return true;
}

TEST(Utf8ToUtf16Test, RandomBytesGiveTheReferenceSchemesUnits)
{
    // The fixed seed lets a failing text number be reproduced with the same build.
    std::mt19937 rng(1103);
    auto byte = [&](int low, int high) { return char(std::uniform_int_distribution<int>(low, high)(rng)); };
    for (int text = 0; text < 20000; ++text) {
        // ASCII runs long and short, lead bytes of every length, continuation bytes and others.
        std::string bytes;
        const int pieces = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int p = 0; p < pieces; ++p) {
            switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
            // Runs of 1 to 19 characters fall on both sides of the converter's eight-byte ASCII
            // step: a run of 19 on its own takes that step twice and leaves three bytes for the
            // single-byte path.
            case 0: bytes.append(size_t(std::uniform_int_distribution<int>(1, 19)(rng)), byte(0x20, 0x7E)); break;
            // A bare lead byte swallows whatever pieces come next as its trailing bytes, or makes
            // the text corrupt when too few follow.
            case 1: bytes += byte(0xC0, 0xFF); break;
            case 2: bytes += byte(0x80, 0xBF); break;
            case 3: bytes += byte(0xE0, 0xEF), bytes += byte(0x80, 0xBF), bytes += byte(0x80, 0xBF); break;
            case 4: bytes += byte(0, 0xFF); break;
            default: bytes += byte(0xC0, 0xDF), bytes += byte(0x80, 0xBF); break;
            }
        }
        units expected;
        const bool whole = ReferenceUnits(bytes, expected);
        // Both outcomes are checked: a returned text must be whole and equal to the reference, and
        // an exception is right only where the reference found the text corrupt.
        try {
            units got = From8(bytes);
            ASSERT_TRUE(whole) << "text " << text << " is corrupt but converted";
            ASSERT_EQ(expected, got) << "text " << text;
        } catch (const std::invalid_argument&) {
            ASSERT_FALSE(whole) << "text " << text << " converts but was refused";
        }
    }
}

TEST(Utf8ToUtf16Test, NulTerminatedAndAppendForms)
{
    auto_buffer<unsigned short, 4> out;
    kstd::utf8_to_utf16(out, "h\xC3\xA9");
    EXPECT_EQ((units{'h', 0xE9}), Units(out));
    // utf_npos asks the converter to find the NUL itself, which is how the length and append
    // arguments combine with a terminated source.
    kstd::utf8_to_utf16(out, "llo", utf_npos, true);
    EXPECT_EQ((units{'h', 0xE9, 'l', 'l', 'o'}), Units(out));
    kstd::utf8_to_utf16(out, "x", 1, false);
    EXPECT_EQ(units{'x'}, Units(out));
}

TEST(Utf8ToUtf16Test, FixedBufferTakesTheWholeTextOrNothing)
{
    unsigned short storage[2];
    static_buffer<unsigned short> out(storage, 2);
    // Three units cannot fit in two, neither by the one-unit-per-byte estimate nor by the exact
    // count, so the exact resize throws before anything is written.
    EXPECT_THROW(kstd::utf8_to_utf16(out, "abc"), std::bad_alloc);
    EXPECT_EQ(0u, out.size());
    kstd::utf8_to_utf16(out, "\xC3\xA9\xC3\xA9"); // four bytes, two units: fits
    EXPECT_EQ((units{0xE9, 0xE9}), Units(out));
}

TEST(Utf16ToUtf8Test, PairsLoneSurrogatesAndLengths)
{
    // Unpaired surrogates are encoded as ordinary three-byte values: 0xD800 gives ED A0 80. One
    // literal is split before its "a" because a hex escape would take that letter as another
    // digit.
    const struct {
        const char* what;
        std::vector<unsigned short> text;
        std::string expected;
    } rows[] = {
        {"ascii", {'o', 'k'}, "ok"},
        {"two bytes", {0x7FF}, "\xDF\xBF"},
        {"three bytes", {0x800, 0xFFFF}, "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"lone high surrogate", {0xD800}, "\xED\xA0\x80"},
        {"high surrogate at the end after text", {'a', 0xDBFF}, "a\xED\xAF\xBF"},
        {"lone low surrogate", {0xDC00, 'a'}, "\xED\xB0\x80" "a"},
        {"reversed pair", {0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, To8(row.text)) << row.what;
}

// A buffer that holds the text but not three bytes for every unit still gets the whole text;
// one that cannot hold it throws and keeps what it held before.
TEST(Utf16ToUtf8Test, FixedBufferTakesTheWholeTextOrNothing)
{
    const unsigned short text[] = {'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}; // 1 + 2 + 3 + 4 bytes
    char storage[10];
    // Five units at three bytes each would ask for 15 bytes, so the estimate fails and the
    // converter has to count the exact 10.
    static_buffer<char> exact(storage, 10);
    kstd::utf16_to_utf8(exact, text, 5, false);
    EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::string(exact.data(), exact.size()));

    // This buffer starts with one char in use. Appending 10 bytes would need 11, so even the exact
    // size is refused.
    static_buffer<char> small(storage, 10, 1);
    EXPECT_THROW(kstd::utf16_to_utf8(small, text, 5, true), std::bad_alloc);
    EXPECT_EQ(1u, small.size());
}

TEST(Utf16ToUtf8Test, RoundTripOfAnEmoji)
{
    const std::string bytes = "\xF0\x9F\x98\x80";
    const units pair = From8(bytes);
    EXPECT_EQ((units{0xD83D, 0xDE00}), pair);
    EXPECT_EQ(bytes, To8({0xD83D, 0xDE00}));
}

TEST(Utf16ToUtf32Test, CombinesPairsAndCopiesTheRest)
{
    // 0xD800 is followed by 'b' and 0xDC00 by the terminator, so neither forms a pair and both are
    // copied as they are.
    const unsigned short text[] = {'a', 0xD83D, 0xDE00, 0xD800, 'b', 0xDC00, 0};
    auto_buffer<utf32_char, 4> out;
    EXPECT_TRUE(kstd::utf16_to_utf32(out, text));
    EXPECT_EQ((units{'a', 0x1F600, 0xD800, 'b', 0xDC00}), Units(out));
}

TEST(Utf32ToUtf16Test, SurrogatesAndOutOfRangeValuesBecomeQuestionMarks)
{
    // 0x10FFFF and 0x110000 stand on either side of the upper limit: the first becomes the pair
    // DBFF DFFF, the second '?'. The array has no terminator, so its length has to be passed.
    const utf32_char text[] = {'a', 0x1F600, 0xD800, 0xDFFF, 0x10FFFF, 0x110000,
                               static_cast<utf32_char>(0xFFFFFFFFu), 0xFFFF};
    auto_buffer<unsigned short, 4> out;
    EXPECT_TRUE(kstd::utf32_to_utf16(out, text, std::size(text), false));
    EXPECT_EQ((units{'a', 0xD83D, 0xDE00, '?', '?', 0xDBFF, 0xDFFF, '?', '?', 0xFFFF}), Units(out));
}

TEST(Utf32ConversionTest, FixedBufferReportsDroppedText)
{
    unsigned short storage16[3];
    static_buffer<unsigned short> out16(storage16, 3);
    // After 'a' and 'b' one unit is free, but 0x1F600 needs two. Nothing of it is written and the
    // call returns false.
    const utf32_char text32[] = {'a', 'b', 0x1F600, 0};
    EXPECT_FALSE(kstd::utf32_to_utf16(out16, text32));
    EXPECT_EQ((units{'a', 'b'}), Units(out16)) << "a pair goes in whole or not at all";
    // One unit and one pair fill the three units exactly. The two-argument form replaces the
    // earlier content, so the units left by the failed call take no room.
    const utf32_char fits[] = {'a', 0x1F600, 0};
    EXPECT_TRUE(kstd::utf32_to_utf16(out16, fits));

    utf32_char storage32[2];
    static_buffer<utf32_char> out32(storage32, 2);
    const unsigned short text16[] = {'x', 'y', 'z', 0};
    EXPECT_FALSE(kstd::utf16_to_utf32(out32, text16));
    EXPECT_EQ((units{'x', 'y'}), Units(out32));
    // With a length of 2 the 'z' is outside the text, so the same buffer now holds all of it.
    EXPECT_TRUE(kstd::utf16_to_utf32(out32, text16, 2, false));
}

} // namespace
