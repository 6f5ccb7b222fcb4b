// The conversions against ICU's on random well-formed text.
#include "kstd/utf_convert.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include "kstd/auto_buffer.h"

namespace {

// Random code points over every encoded length, no surrogates.
std::vector<UChar32> RandomCodePoints(std::mt19937& rng, size_t count)
{
    // Picks the encoded length first, so the four lengths are drawn equally often. A uniform draw
    // over all code points would give four-byte ones about 94% of the time.
    std::uniform_int_distribution<int> plane(0, 3);
    std::vector<UChar32> out;
    while (out.size() < count) {
        UChar32 c;
        switch (plane(rng)) {
        case 0: c = std::uniform_int_distribution<UChar32>(1, 0x7F)(rng); break;
        case 1: c = std::uniform_int_distribution<UChar32>(0x80, 0x7FF)(rng); break;
        case 2: c = std::uniform_int_distribution<UChar32>(0x800, 0xFFFF)(rng); break;
        default: c = std::uniform_int_distribution<UChar32>(0x10000, 0x10FFFF)(rng); break;
        }
        // Only the three-byte range can produce a surrogate. It is dropped and the loop draws
        // again, because utf32_to_utf16 would turn it into '?' and the forms could not match.
        if (c < 0xD800 || c > 0xDFFF)
            out.push_back(c);
    }
    return out;
}

struct Forms {
    std::string utf8;
    std::u16string utf16;
    std::vector<UChar32> utf32;
};

// The same text in the three forms, each made by ICU.
Forms IcuForms(const std::vector<UChar32>& code_points)
{
    Forms f;
    f.utf32 = code_points;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // With no destination ICU only reports the length needed. For text that is not empty it also
    // sets a buffer overflow status, and ICU functions do nothing when entered with a failure
    // status, so the status is reset before the call that fills the string.
    u_strFromUTF32(nullptr, 0, &length, code_points.data(), static_cast<int32_t>(code_points.size()), &status);
    status = U_ZERO_ERROR;
    f.utf16.resize(length);
    u_strFromUTF32(f.utf16.data(), length, nullptr, code_points.data(), static_cast<int32_t>(code_points.size()),
                   &status);
    // The string has room for exactly the text, so ICU reports a missing terminator. That is a
    // warning, which U_SUCCESS accepts.
    EXPECT_TRUE(U_SUCCESS(status));
    status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &length, f.utf16.data(), static_cast<int32_t>(f.utf16.size()), &status);
    status = U_ZERO_ERROR;
    f.utf8.resize(length);
    u_strToUTF8(f.utf8.data(), length, nullptr, f.utf16.data(), static_cast<int32_t>(f.utf16.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    return f;
}

TEST(UtfOracleTest, AgreesWithIcuOnRandomText)
{
    std::mt19937 rng(20261217);
    for (int round = 0; round < 300; ++round) {
        // The first 290 rounds stay at 64 code points or fewer, including empty text; the last ten
        // may reach 5000, far beyond the 64 given to the buffers.
        const size_t count = std::uniform_int_distribution<size_t>(0, round < 290 ? 64 : 5000)(rng);
        const Forms icu = IcuForms(RandomCodePoints(rng, count));
        // A view of ICU's units, not a copy, so it is valid only while icu lives.
        const unsigned short* utf16 = reinterpret_cast<const unsigned short*>(icu.utf16.data());
        SCOPED_TRACE(round);

        kstd::auto_buffer<unsigned short, 64> to16;
        kstd::utf8_to_utf16(to16, icu.utf8.data(), icu.utf8.size(), false);
        ASSERT_EQ(icu.utf16, std::u16string(reinterpret_cast<const char16_t*>(to16.data()), to16.size()));

        kstd::auto_buffer<char, 64> to8;
        kstd::utf16_to_utf8(to8, utf16, icu.utf16.size(), false);
        ASSERT_EQ(icu.utf8, std::string(to8.data(), to8.size()));

        kstd::auto_buffer<kstd::utf32_char, 64> to32;
        ASSERT_TRUE(kstd::utf16_to_utf32(to32, utf16, icu.utf16.size(), false));
        ASSERT_EQ(icu.utf32, std::vector<UChar32>(to32.data(), to32.data() + to32.size()));

        // The way back starts from the UTF-32 text produced just above, so the two UTF-32
        // conversions are also checked as inverses of each other.
        kstd::auto_buffer<unsigned short, 64> back16;
        ASSERT_TRUE(kstd::utf32_to_utf16(back16, to32.data(), to32.size(), false));
        ASSERT_EQ(icu.utf16, std::u16string(reinterpret_cast<const char16_t*>(back16.data()), back16.size()));
    }
}

} // namespace
