// CFStringCreateWithFormat: printf conversions, %@ for CF objects, C and UniChar texts.
#include "CFTestSupport.h"

#include <climits>
#include <cstdint>

namespace {

// Goes through the variant that takes a va_list, copies the result out as UTF-8 and releases it,
// so callers have nothing to free.
std::string format(CFStringRef f, ...) {
    va_list args;
    va_start(args, f);
    CFStringRef s = CFStringCreateWithFormatAndArguments(nullptr, nullptr, f, args);
    va_end(args);
    const std::string text = utf8(s);
    if (s) {
        CFRelease(s);
    }
    return text;
}

}  // namespace

TEST_F(CFTest, FormatsNumbersAsPrintfDoes) {
    EXPECT_EQ(format(CFSTR("%d|%5d|%-5d|%05d|%+d"), -3, 42, 42, 42, 7), "-3|   42|42   |00042|+7");
    EXPECT_EQ(format(CFSTR("%ld %lld %qd"), LONG_MIN, LLONG_MAX, -1LL), std::to_string(LONG_MIN) + " 9223372036854775807 -1");
    EXPECT_EQ(format(CFSTR("%u %x %X %#o"), 4000000000U, 255U, 255U, 8U), "4000000000 ff FF 010");
    // The length modifiers cut the promoted int: 300 - 256 = 44 and 70000 - 65536 = 4464.
    EXPECT_EQ(format(CFSTR("%zu %hhd %hd"), size_t(12), 300, 70000), "12 44 4464");
    // Each star takes an int from the arguments before the value itself: width 4 for 1, width 3
    // for 2, precision 2 for 3.14159.
    EXPECT_EQ(format(CFSTR("%*d|%-*d|%.*f"), 4, 1, 3, 2, 2, 3.14159), "   1|2  |3.14");
    EXPECT_EQ(format(CFSTR("%.2f %e %g %G"), 2.5, 1234.5, 0.0001, 1e20), "2.50 1.234500e+03 0.0001 1E+20");
    // A precision counts digits only, so the sign comes on top of the three.
    EXPECT_EQ(format(CFSTR("%.3d (%s)"), -5, "Generic error"), "-005 (Generic error)");
}

TEST_F(CFTest, FormatsTexts) {
    const UniChar wide[] = {'M', 0xE9, 'n', 'u', 0};
    // A null C string is written as "(null)" and not read.
    EXPECT_EQ(format(CFSTR("[%s][%s]"), "Grüße", static_cast<const char*>(nullptr)), "[Grüße][(null)]");
    EXPECT_EQ(format(CFSTR("[%8s][%-4s][%.2s]"), "ab", "ab", "abc"), "[      ab][ab  ][ab]");
    EXPECT_EQ(format(CFSTR("%S|%C|%c"), wide, 0x3A9, 'x'), "Ménu|Ω|x");
    EXPECT_EQ(format(CFSTR("%s"), "\x8E"), "é");  // not UTF-8: read as Mac Roman
    // A lone percent sign at the end of the format stays as it is.
    EXPECT_EQ(format(CFSTR("100%% %")), "100% %");
    // The unknown conversion takes no argument, so the 5 is still there for %d.
    EXPECT_EQ(format(CFSTR("%k|%d"), 5), "%k|5");  // unknown conversions stay as written
}

// %@ writes a string's text and any other object's description.
TEST_F(CFTest, FormatsObjects) {
    const int n = 42;
    Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &n));
    Owned<CFStringRef> name(makeString("Menü"));
    EXPECT_EQ(format(CFSTR("%@ %@ %@ %@"), name.get(), number.get(), kCFBooleanTrue, static_cast<CFTypeRef>(nullptr)),
              "Menü 42 true (null)");
    // The width counts characters and not UTF-8 bytes: "Menü" has 4 characters in 5 bytes and gets
    // 2 spaces.
    EXPECT_EQ(format(CFSTR("[%6@][%-6@]"), name.get(), name.get()), "[  Menü][Menü  ]");
    // The argument stays owned by the caller.
    EXPECT_EQ(CFGetRetainCount(name), 1);
}

// %n would write through an argument: it is refused and writes nothing.
TEST_F(CFTest, RefusesWritingConversion) {
    int written = -1;
    // The pointer is still taken from the arguments; otherwise %d would print it instead of 3.
    EXPECT_EQ(format(CFSTR("ab%n|%d"), &written, 3), "ab|3");
    EXPECT_EQ(written, -1);
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
}

TEST_F(CFTest, AppendFormat) {
    Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, CFSTR("Checking FM version... ")));
    CFStringAppendFormat(m, nullptr, CFSTR("%d"), 56);
    EXPECT_EQ(utf8(m), "Checking FM version... 56");
    // A null format gives no string and is the one misuse counted below.
    EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
}
