// CFString and byte encodings: decoding, encoding, loss, buffer limits, byte order marks.
#include "CFTestSupport.h"

#include <climits>
#include <cstring>

namespace {

using Bytes = std::vector<UInt8>;

const char* encodingName(CFStringEncoding e) {
    switch (e) {
    case kCFStringEncodingMacRoman: return "MacRoman";
    case kCFStringEncodingWindowsLatin1: return "WindowsLatin1";
    case kCFStringEncodingISOLatin1: return "ISOLatin1";
    case kCFStringEncodingASCII: return "ASCII";
    case kCFStringEncodingUTF8: return "UTF8";
    case kCFStringEncodingUTF16: return "UTF16";
    case kCFStringEncodingUTF16BE: return "UTF16BE";
    case kCFStringEncodingUTF16LE: return "UTF16LE";
    default: return "other";
    }
}

CFStringRef fromBytes(const Bytes& bytes, CFStringEncoding encoding, bool external = false) {
    return CFStringCreateWithBytes(nullptr, bytes.data(), CFIndex(bytes.size()), encoding, external);
}

// All bytes of the string in the encoding, with the given loss byte, and the units converted.
Bytes toBytes(CFStringRef s, CFStringEncoding encoding, UInt8 lossByte, CFIndex* converted = nullptr,
              bool external = false) {
    const CFIndex length = CFStringGetLength(s);
    Bytes out(size_t(length) * 4 + 2, 0xCD);
    CFIndex used = -7;
    const CFIndex n = CFStringGetBytes(s, CFRangeMake(0, length), encoding, lossByte, external, out.data(),
                                       CFIndex(out.size()), &used);
    if (converted) {
        *converted = n;
    }
    out.resize(size_t(used));
    return out;
}

}  // namespace

// Each text has exactly these bytes in each encoding, both ways.
TEST_F(CFTest, TextsRoundTripThroughEveryEncoding) {
    struct Case {
        const char* text;
        CFStringEncoding encoding;
        Bytes bytes;
    };
    const Case cases[] = {
        {"", kCFStringEncodingMacRoman, {}},
        {"Café", kCFStringEncodingMacRoman, {'C', 'a', 'f', 0x8E}},
        {"Café", kCFStringEncodingWindowsLatin1, {'C', 'a', 'f', 0xE9}},
        {"Café", kCFStringEncodingISOLatin1, {'C', 'a', 'f', 0xE9}},
        {"Café", kCFStringEncodingUTF8, {'C', 'a', 'f', 0xC3, 0xA9}},
        {"Cafe", kCFStringEncodingASCII, {'C', 'a', 'f', 'e'}},
        {"€", kCFStringEncodingMacRoman, {0xDB}},
        {"€", kCFStringEncodingWindowsLatin1, {0x80}},
        {"™…Ÿ", kCFStringEncodingMacRoman, {0xAA, 0xC9, 0xD9}},
        {"™…Ÿ", kCFStringEncodingWindowsLatin1, {0x99, 0x85, 0x9F}},
        {"ﬁπ", kCFStringEncodingMacRoman, {0xDE, 0xB9}},
        {"😀", kCFStringEncodingUTF8, {0xF0, 0x9F, 0x98, 0x80}},
        {"😀", kCFStringEncodingUTF16BE, {0xD8, 0x3D, 0xDE, 0x00}},
        {"😀", kCFStringEncodingUTF16LE, {0x3D, 0xD8, 0x00, 0xDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + encodingName(c.encoding));
        Owned<CFStringRef> decoded(fromBytes(c.bytes, c.encoding));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(utf8(decoded), c.text);
        CFIndex converted = -1;
        EXPECT_EQ(toBytes(decoded, c.encoding, 0, &converted), c.bytes);
        EXPECT_EQ(converted, CFStringGetLength(decoded));
    }
}

// Bytes an encoding does not define give no string at all.
TEST_F(CFTest, UndecodableBytesGiveNoString) {
    struct Case {
        const char* why;
        CFStringEncoding encoding;
        Bytes bytes;
    };
    const Case cases[] = {
        {"truncated sequence", kCFStringEncodingUTF8, {'a', 0xC3}},
        {"overlong form", kCFStringEncodingUTF8, {0xC0, 0xAF}},
        {"encoded surrogate", kCFStringEncodingUTF8, {0xED, 0xA0, 0x80}},
        {"byte 0xFF", kCFStringEncodingUTF8, {0xFF}},
        {"lone continuation", kCFStringEncodingUTF8, {0x80}},
        {"8-bit byte in ASCII", kCFStringEncodingASCII, {'a', 0x80}},
        {"odd UTF-16 length", kCFStringEncodingUTF16BE, {0x00, 'a', 0x00}},
        {"unknown encoding", 0x0C01, {'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Owned<CFStringRef> s(fromBytes(c.bytes, c.encoding));
        EXPECT_FALSE(s);
    }
    const char ascii8bit[] = "\xE9t\xE9";
    EXPECT_EQ(CFStringCreateWithCString(nullptr, ascii8bit, kCFStringEncodingASCII), nullptr);
}

// Unconvertible characters stop the conversion, or become the loss byte; a surrogate pair is
// one character (one loss byte) but two converted units.
TEST_F(CFTest, GetBytesStopsAtOrReplacesUnconvertibleCharacters) {
    struct Case {
        const char* text;
        CFStringEncoding encoding;
        UInt8 lossByte;
        Bytes bytes;
        CFIndex converted;
    };
    const Case cases[] = {
        {"aπb", kCFStringEncodingASCII, '?', {'a', '?', 'b'}, 3},
        {"aπb", kCFStringEncodingASCII, 0, {'a'}, 1},
        {"aπb", kCFStringEncodingMacRoman, 0, {'a', 0xB9, 'b'}, 3},
        {"a😀b", kCFStringEncodingMacRoman, '?', {'a', '?', 'b'}, 4},
        {"€", kCFStringEncodingISOLatin1, '_', {'_'}, 1},
        {"Zürich", kCFStringEncodingASCII, 0, {'Z'}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + encodingName(c.encoding));
        Owned<CFStringRef> s(makeString(c.text));
        CFIndex converted = -1;
        EXPECT_EQ(toBytes(s, c.encoding, c.lossByte, &converted), c.bytes);
        EXPECT_EQ(converted, c.converted);
    }
}

// A lone surrogate has no UTF-8 form, but passes through UTF-16 unchanged.
TEST_F(CFTest, LoneSurrogateConvertsOnlyToUTF16) {
    const UniChar units[] = {'a', 0xD83D, 'b'};
    Owned<CFStringRef> s(CFStringCreateWithCharacters(nullptr, units, 3));
    CFIndex converted = -1;
    EXPECT_EQ(toBytes(s, kCFStringEncodingUTF8, '?', &converted), (Bytes{'a', '?', 'b'}));
    EXPECT_EQ(toBytes(s, kCFStringEncodingUTF16BE, 0, &converted), (Bytes{0, 'a', 0xD8, 0x3D, 0, 'b'}));
    EXPECT_EQ(converted, 3);
}

// Only whole characters are written when the buffer runs out; bytes past them stay untouched.
TEST_F(CFTest, GetBytesWritesWholeCharactersOnly) {
    Owned<CFStringRef> s(makeString("aé😀"));
    UInt8 buffer[8];
    std::memset(buffer, 0xCD, sizeof buffer);
    CFIndex used = -1;
    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, false, buffer, 2, &used), 1);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(buffer[1], 0xCD);

    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, false, buffer, 6, &used), 2);
    EXPECT_EQ(used, 3);

    // A null buffer measures the whole range.
    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(0, 4), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used), 4);
    EXPECT_EQ(used, 7);

    // A range that splits the pair converts the high half alone, which UTF-8 cannot carry.
    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(1, 2), kCFStringEncodingUTF8, '?', false, buffer, 8, &used), 2);
    EXPECT_EQ(Bytes(buffer, buffer + used), (Bytes{0xC3, 0xA9, '?'}));
}

TEST_F(CFTest, GetBytesRefusesBadRangeAndUnknownEncoding) {
    Owned<CFStringRef> s(makeString("abc"));
    UInt8 buffer[8];
    CFIndex used = -1;
    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(2, 2), kCFStringEncodingUTF8, 0, false, buffer, 8, &used), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(0, 3), 0x0C01, '?', false, buffer, 8, &used), 0);
    EXPECT_EQ(used, 0);
}

// An external UTF-16 representation starts with a byte order mark in the host's order; when
// reading, a mark chooses the order and is not part of the text.
TEST_F(CFTest, ByteOrderMarks) {
    Owned<CFStringRef> s(makeString("hi"));
    const UInt16 mark = 0xFEFF;
    Bytes expected(reinterpret_cast<const UInt8*>(&mark), reinterpret_cast<const UInt8*>(&mark) + 2);
    const UInt16 h = 'h', i = 'i';
    expected.insert(expected.end(), reinterpret_cast<const UInt8*>(&h), reinterpret_cast<const UInt8*>(&h) + 2);
    expected.insert(expected.end(), reinterpret_cast<const UInt8*>(&i), reinterpret_cast<const UInt8*>(&i) + 2);
    CFIndex converted = -1;
    EXPECT_EQ(toBytes(s, kCFStringEncodingUTF16, 0, &converted, true), expected);
    EXPECT_EQ(converted, 2);

    // No room for the mark: nothing is written rather than text without it.
    UInt8 small[2] = {0xCD, 0xCD};
    CFIndex used = -1;
    EXPECT_EQ(CFStringGetBytes(s, CFRangeMake(0, 2), kCFStringEncodingUTF16, 0, true, small, 1, &used), 0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(small[0], 0xCD);

    struct Case {
        const char* why;
        Bytes bytes;
        CFStringEncoding encoding;
        bool external;
        CFIndex length;
    };
    const Case cases[] = {
        {"little-endian mark", {0xFF, 0xFE, 'h', 0, 'i', 0}, kCFStringEncodingUTF16, true, 2},
        {"big-endian mark", {0xFE, 0xFF, 0, 'h', 0, 'i'}, kCFStringEncodingUTF16, true, 2},
        {"UTF-8 mark, external", {0xEF, 0xBB, 0xBF, 'h', 'i'}, kCFStringEncodingUTF8, true, 2},
        {"UTF-8 mark, internal", {0xEF, 0xBB, 0xBF, 'h', 'i'}, kCFStringEncodingUTF8, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Owned<CFStringRef> read(fromBytes(c.bytes, c.encoding, c.external));
        ASSERT_TRUE(read);
        EXPECT_EQ(CFStringGetLength(read), c.length);
        EXPECT_TRUE(CFStringHasSuffix(read, CFSTR("hi")));
    }
}

// GetCString answers the whole text NUL-terminated, or false with an empty buffer.
TEST_F(CFTest, GetCStringAllOrNothing) {
    Owned<CFStringRef> s(makeString("Café"));
    char buffer[16];

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "Café");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_TRUE(CFStringGetCString(s, buffer, 5, kCFStringEncodingMacRoman));  // 4 bytes and the NUL
    EXPECT_STREQ(buffer, "Caf\x8E");

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(CFStringGetCString(s, buffer, 5, kCFStringEncodingUTF8));  // needs 6
    EXPECT_EQ(buffer[0], '\0');

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingASCII));
    EXPECT_EQ(buffer[0], '\0');

    EXPECT_FALSE(CFStringGetCString(s, nullptr, 0, kCFStringEncodingUTF8));
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
}

// The C string pointer of an immutable string stays valid with the string; mutable strings and
// texts that do not convert have none.
TEST_F(CFTest, GetCStringPtr) {
    Owned<CFStringRef> s(makeString("Café"));
    const char* p = CFStringGetCStringPtr(s, kCFStringEncodingUTF8);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "Café");
    EXPECT_EQ(CFStringGetCStringPtr(s, kCFStringEncodingUTF8), p);
    EXPECT_EQ(CFStringGetCStringPtr(s, kCFStringEncodingASCII), nullptr);
    EXPECT_STREQ(CFStringGetCStringPtr(CFSTR("menu"), kCFStringEncodingMacRoman), "menu");

    Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, s));
    EXPECT_EQ(CFStringGetCStringPtr(m, kCFStringEncodingUTF8), nullptr);
    EXPECT_EQ(CFStringGetCharactersPtr(m), nullptr);
    EXPECT_EQ(CFStringGetCharactersPtr(s)[3], 0xE9);
}

TEST_F(CFTest, PascalStrings) {
    const unsigned char pascal[] = {4, 'C', 'a', 'f', 0x8E};
    Owned<CFStringRef> s(CFStringCreateWithPascalString(nullptr, pascal, kCFStringEncodingMacRoman));
    EXPECT_EQ(utf8(s), "Café");

    Str255 out;
    std::memset(out, 0xCD, sizeof out);
    EXPECT_TRUE(CFStringGetPascalString(s, out, sizeof out, kCFStringEncodingMacRoman));
    EXPECT_EQ(Bytes(out, out + 5), Bytes(pascal, pascal + 5));

    std::memset(out, 0xCD, sizeof out);
    EXPECT_FALSE(CFStringGetPascalString(s, out, 4, kCFStringEncodingMacRoman));
    EXPECT_EQ(out[0], 0);

    // 256 characters never fit the length byte.
    Owned<CFStringRef> longText(makeString(std::string(256, 'x')));
    EXPECT_FALSE(CFStringGetPascalString(longText, out, sizeof out, kCFStringEncodingMacRoman));
}

TEST_F(CFTest, MaximumSizeForEncoding) {
    struct Case {
        CFIndex length;
        CFStringEncoding encoding;
        CFIndex size;
    };
    const Case cases[] = {
        {10, kCFStringEncodingUTF8, 30},     {10, kCFStringEncodingUTF16, 20},
        {10, kCFStringEncodingMacRoman, 10}, {10, kCFStringEncodingASCII, 10},
        {0, kCFStringEncodingUTF8, 0},       {10, 0x0C01, kCFNotFound},
        {LONG_MAX / 2, kCFStringEncodingUTF8, kCFNotFound},
        {-1, kCFStringEncodingUTF8, kCFNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " in " + encodingName(c.encoding));
        EXPECT_EQ(CFStringGetMaximumSizeForEncoding(c.length, c.encoding), c.size);
    }
    EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacRoman);
}

// Caller storage handed over without copy is freed unless the deallocator is kCFAllocatorNull.
TEST_F(CFTest, NoCopyCreationOwnsOrLeavesCallerStorage) {
    char* heap = static_cast<char*>(std::malloc(4));
    std::memcpy(heap, "abc", 4);
    Owned<CFStringRef> owned(CFStringCreateWithCStringNoCopy(nullptr, heap, kCFStringEncodingASCII, kCFAllocatorDefault));
    EXPECT_EQ(utf8(owned), "abc");  // heap is freed by now; the leak checker sees it otherwise

    const char stack[] = "xyz";
    Owned<CFStringRef> borrowed(CFStringCreateWithCStringNoCopy(nullptr, stack, kCFStringEncodingASCII, kCFAllocatorNull));
    EXPECT_EQ(utf8(borrowed), "xyz");
}
