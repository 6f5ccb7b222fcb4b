/*
 * Covers conversion between UTF-16 units and the UTF-8, Mac Roman and Windows encodings, together
 * with range edits, clipping and null arguments. Bytes reads a text back encoded and UnitsOf reads
 * its raw units, so decoding can be checked apart from encoding. Malformed input is expected to
 * become U+FFFD, and a character without a form in the target encoding a question mark. The null
 * test calls the C functions directly to see their error records, where the wrappers would throw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fmx/FMX.h"

namespace {

std::string Bytes(const fmx::Text& t, uint32_t capacity, uint32_t pos = 0, uint32_t size = fmx::kTextEnd,
                  int32_t enc = fmx::kEncoding_UTF8)
{
    char buf[64];
    // With '#' in every byte, a missing terminator shows as trailing marks instead of being hidden
    // by a chance zero. The capacity passed in must not exceed these 64 bytes.
    std::memset(buf, '#', sizeof buf);
    t.GetBytes(buf, capacity, pos, size, enc);
    return std::string(buf, strnlen(buf, sizeof buf));
}

TEST(Text, AssignsAndReadsEachEncoding)
{
    // The number of U+FFFD marks matters: E2 82 is a valid start cut short and becomes one mark,
    // while E0 80 cannot begin any character, so each byte gets its own. F4 90 would lie above
    // U+10FFFF and is treated the same way.
    struct Case {
        const char* in;
        int32_t enc;
        std::u16string units;
    } cases[] = {
        {"abc", fmx::kEncoding_UTF8, u"abc"},
        {"\xC3\xA9", fmx::kEncoding_UTF8, u"\u00E9"},
        {"\xF0\x9F\x98\x80", fmx::kEncoding_UTF8, u"\U0001F600"},
        {"\x80\xA5\xD0", fmx::kEncoding_Native, u"\u00C4\u2022\u2013"},
        {"\x80\xA5\xD0", fmx::kEncoding_MacRoman, u"\u00C4\u2022\u2013"},
        {"\xC4\x95\x96", fmx::kEncoding_Windows, u"\u00C4\u2022\u2013"},
        {"\xC3", fmx::kEncoding_UTF8, u"\uFFFD"},
        // Overlong forms and encoded surrogates are no characters: a hidden '/' or NUL stays out.
        {"a\xC0\xAF", fmx::kEncoding_UTF8, u"a\uFFFD\uFFFD"},
        {"\xE0\x80\x80", fmx::kEncoding_UTF8, u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x80\x80\xAF", fmx::kEncoding_UTF8, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", fmx::kEncoding_UTF8, u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", fmx::kEncoding_UTF8, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // ASCII runs on either side of other characters and of broken sequences.
        {"ab\xC3\xA9" "cd", fmx::kEncoding_UTF8, u"ab\u00E9cd"},
        {"x\xC3" "yz", fmx::kEncoding_UTF8, u"x\uFFFDyz"},
        {"\xE2\x82" "a\xE2\x82\xAC", fmx::kEncoding_UTF8, u"\uFFFD\uFFFDa\u20AC"},
    };
    for (const auto& c : cases) {
        fmx::TextAutoPtr t;
        t->Assign(c.in, c.enc);
        // Must end the test on a mismatch: got has room for the expected units, but GetUnicode is
        // asked for GetSize of them.
        ASSERT_EQ(t->GetSize(), c.units.size()) << c.in;
        std::u16string got(c.units.size(), u'#');
        t->GetUnicode(reinterpret_cast<uint16_t*>(got.data()), 0, t->GetSize());
        EXPECT_EQ(got, c.units) << c.in;
        // Broken input cannot make the round trip, since U+FFFD no longer tells which bytes it
        // replaced.
        if (c.units.find(u'\uFFFD') == std::u16string::npos) {
            EXPECT_EQ(Bytes(*t, 64, 0, fmx::kTextEnd, c.enc), c.in);
        }
    }
}

std::u16string UnitsOf(const fmx::Text& t)
{
    std::u16string units(t.GetSize(), u'#');
    t.GetUnicode(reinterpret_cast<uint16_t*>(units.data()), 0, t.GetSize());
    return units;
}

// Long runs of ASCII are narrowed and widened in blocks: another character (or a broken byte)
// anywhere in a run, and a capacity that ends anywhere, give what one character at a time would.
TEST(Text, AsciiRunsKeepOtherCharactersBothWays)
{
    // 0x80 and 0x7FF are the ends of the two-byte range, 0x100 has a zero low byte that careless
    // narrowing would take for NUL, and 0x20AC needs three bytes.
    const char16_t others[] = {0x80, 0xE9, 0x100, 0x7FF, 0x20AC};
    // Positions on both sides of 8, 16 and 32 put the character at the edges of likely block
    // sizes; 39 is the last unit.
    for (size_t at : {0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 39}) {
        for (char16_t other : others) {
            std::vector<uint16_t> units;
            std::string utf8;
            for (size_t i = 0; i < 40; ++i) {
                // Every other unit is 0x7F, the highest ASCII value, so a test for ASCII that is
                // off by one fails.
                char16_t u = i == at ? other : char16_t(i % 2 ? 0x7F : 'a' + i % 26);
                units.push_back(u);
                if (u < 0x80) {
                    utf8 += char(u);
                } else if (u < 0x800) {
                    // For 0xE9 the upper bits give 3 and the lower six 0x29, making C3 A9.
                    utf8 += char(0xC0 | u >> 6);
                    utf8 += char(0x80 | (u & 0x3F));
                } else {
                    // For 0x20AC the three parts are 2, 2 and 0x2C, making E2 82 AC.
                    utf8 += char(0xE0 | u >> 12);
                    utf8 += char(0x80 | (u >> 6 & 0x3F));
                    utf8 += char(0x80 | (u & 0x3F));
                }
            }
            // AssignUnicode finds the end by this zero; the comparisons below leave it out with
            // end() - 1.
            units.push_back(0);
            fmx::TextAutoPtr t;
            t->AssignUnicode(units.data());
            SCOPED_TRACE("other character " + std::to_string(int(other)) + " at " + std::to_string(at));
            EXPECT_EQ(Bytes(*t, 64), utf8);
            const size_t cut = at + 1;  // room up to the other character's first byte only
            // One byte of the capacity goes to the terminator: at position 7 it is 9, leaving
            // eight bytes, seven for ASCII and one too few for the other character.
            EXPECT_EQ(Bytes(*t, uint32_t(cut + 1)), utf8.substr(0, at));
            fmx::TextAutoPtr decoded;
            decoded->AssignWithLength(utf8.data(), uint32_t(utf8.size()), fmx::kEncoding_UTF8);
            EXPECT_EQ(UnitsOf(*decoded), std::u16string(units.begin(), units.end() - 1));
            // FF occurs nowhere in valid UTF-8, so it becomes one mark. Only ASCII precedes it, so
            // byte offset and unit index agree.
            std::string broken = utf8.substr(0, at) + "\xFF" + utf8.substr(at);
            decoded->AssignWithLength(broken.data(), uint32_t(broken.size()), fmx::kEncoding_UTF8);
            std::u16string expected(units.begin(), units.end() - 1);
            EXPECT_EQ(UnitsOf(*decoded), expected.insert(at, 1, u'\uFFFD'));
        }
    }
}

TEST(Text, GetBytesClipsToCapacityAndRange)
{
    fmx::TextAutoPtr t;
    t->Assign("h\xC3\xA9llo", fmx::kEncoding_UTF8);
    EXPECT_EQ(Bytes(*t, 64), "h\xC3\xA9llo");
    // Two bytes are left beside the terminator: h takes one, and the accented letter needs two.
    EXPECT_EQ(Bytes(*t, 3), "h");            // never splits a character
    // Position and size count UTF-16 units, not bytes: two units from unit 1 come out as three
    // bytes.
    EXPECT_EQ(Bytes(*t, 64, 1, 2), "\xC3\xA9l");
    EXPECT_EQ(Bytes(*t, 64, 3, 100), "lo");  // a size past the end takes the rest
    EXPECT_EQ(Bytes(*t, 64, 9), "");        // a position past the end copies nothing
    EXPECT_EQ(Bytes(*t, 1), "");
    char guard = '#';
    t->GetBytes(&guard, 0);
    EXPECT_EQ(guard, '#');                   // no capacity: nothing written
    EXPECT_EQ(Bytes(*t, 64, 0, fmx::kTextEnd, fmx::kEncoding_MacRoman), "h\x8Ello");
    t->Assign("\xE2\x82\xAC\xE2\x98\x83", fmx::kEncoding_UTF8);  // euro, snowman
    // The Windows encoding has the euro at 0x80 but no snowman.
    EXPECT_EQ(Bytes(*t, 64, 0, fmx::kTextEnd, fmx::kEncoding_Windows), "\x80?");
    t->Assign("a\xF0\x9F\x98\x80", fmx::kEncoding_UTF8);
    // Four bytes remain beside the terminator, one short of the letter and the four-byte
    // character; a capacity of 6 fits both.
    EXPECT_EQ(Bytes(*t, 5), "a");  // a surrogate pair is one character
    EXPECT_EQ(Bytes(*t, 6), "a\xF0\x9F\x98\x80");
    const uint16_t lone[] = {'a', 0xD800, 'b', 0};
    t->AssignUnicode(lone);
    EXPECT_EQ(Bytes(*t, 64), "a?b");  // a lone surrogate has no UTF-8 form
}

TEST(Text, EditsRanges)
{
    fmx::TextAutoPtr a, b;
    a->Assign("Hello");
    b->Assign(" World!");
    a->AppendText(*b, 0, 6);
    EXPECT_EQ(Bytes(*a, 64), "Hello World");
    // Source and target are the same object, so growing the text must not disturb the units still
    // to be copied.
    a->AppendText(*a);  // appending itself
    EXPECT_EQ(Bytes(*a, 64), "Hello WorldHello World");
    a->DeleteText(5);
    EXPECT_EQ(Bytes(*a, 64), "Hello");
    a->DeleteText(1, 2);
    EXPECT_EQ(Bytes(*a, 64), "Hlo");
    b->SetText(*a, 1, 99);
    EXPECT_EQ(Bytes(*b, 64), "lo");
    // The text has three units, so a start at 7 selects nothing and leaves b empty rather than
    // failing.
    b->SetText(*a, 7);
    EXPECT_EQ(b->GetSize(), 0u);
    a->Assign("MiXeD");
    a->Lowercase();
    EXPECT_EQ(Bytes(*a, 64), "mixed");
}

TEST(Text, NullInputIsAnErrorNotACrash)
{
    fmx::TextAutoPtr t;
    t->Assign("keep");
    fmx::ErrorRecord err;
    FM_Text_Assign(*t, nullptr, fmx::kEncoding_UTF8, err);
    EXPECT_EQ(err.code, fmx::ErrorRecord::kUnknown);
    FM_Text_AssignUnicode(*t, nullptr, err);
    EXPECT_EQ(err.code, fmx::ErrorRecord::kUnknown);
    FM_Text_GetBytes(*t, nullptr, 10, 0, fmx::kTextEnd, 0, err);
    EXPECT_EQ(err.code, fmx::ErrorRecord::kUnknown);
    // The record still holds the error of the call before, so success has to write kNoErr and not
    // just leave it alone.
    FM_Text_AssignWithLength(*t, nullptr, 0, 0, err);  // nothing to read: fine
    EXPECT_EQ(err.code, fmx::ErrorRecord::kNoErr);
    EXPECT_THROW(t->Assign(nullptr), fmx::Exception);
}

}  // namespace
