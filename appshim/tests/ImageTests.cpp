// EXIF data of image files as texts.
#include <mac/CFNumber.h>

#include "ShimFixture.h"

namespace {

using ImageTest = ShimFixture;

std::string Utf8(CFStringRef s)
{
    char buffer[256] = {};
    return s && CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "<none>";
}

// The caller must release the array. The array retains its values, so they need their own release
// as well.
CFArrayRef Array(std::vector<CFTypeRef> values)
{
    return CFArrayCreate(nullptr, values.data(), CFIndex(values.size()), &kCFTypeArrayCallBacks);
}

TEST_F(ImageTest, ArraysFlattenToText)
{
    int whole = 42;
    double fraction = 2.8;
    CFNumberRef n1 = CFNumberCreate(nullptr, kCFNumberIntType, &whole);
    CFNumberRef n2 = CFNumberCreate(nullptr, kCFNumberDoubleType, &fraction);
    CFArrayRef inner = Array({CFSTR("in"), n1});
    CFDictionaryRef skipped = CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
    CFArrayRef outer = Array({CFSTR("a"), n2, inner, skipped, CFSTR("")});
    CFStringRef text = NSArrayToNSString(outer);
    // Each text or number is followed by a dot: "a." and "2.8.", then the nested array's "in.42."
    // plus one more dot for the array itself. The dictionary adds nothing, not even a dot, and the
    // empty string adds just its dot, which makes three at the end.
    EXPECT_EQ("a.2.8.in.42...", Utf8(text)) << "the nested array's text ends in its own dot";
    CFRelease(text);
    // A null array still gives a string, an empty one, which the caller has to release like any
    // other.
    text = NSArrayToNSString(nullptr);
    EXPECT_EQ("", Utf8(text));
    CFRelease(text);
    for (CFTypeRef o : std::vector<CFTypeRef>{outer, skipped, inner, n2, n1})
        CFRelease(o);
}

TEST_F(ImageTest, ExifPropertiesBecomeTexts)
{
    int iso = 200;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &iso);
    CFArrayRef version = Array({CFSTR("2"), CFSTR("3")});
    CFMutableDictionaryRef exif = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(exif, CFSTR("ISOSpeed"), number);
    CFDictionarySetValue(exif, CFSTR("Version"), version);
    CFDictionarySetValue(exif, CFSTR("Model"), CFSTR("X100"));
    CFDictionarySetValue(exif, CFSTR("Nested"), exif == nullptr ? nullptr : CFSTR("x"));
    appkit::testing::SetImageEXIFProperties("/photos/a.jpg", exif);

    CFMutableDictionaryRef info = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    // A path with no properties registered leaves the caller's dictionary as it was.
    GetEXIFInfo("/photos/none.jpg", info);
    EXPECT_EQ(0, CFDictionaryGetCount(info));
    GetEXIFInfo("/photos/a.jpg", info);
    // All four properties arrive in the same dictionary under their own keys: the number as text,
    // the array flattened with a dot after each element, and strings as they are.
    EXPECT_EQ(4, CFDictionaryGetCount(info));
    EXPECT_EQ("200", Utf8(static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("ISOSpeed")))));
    EXPECT_EQ("2.3.", Utf8(static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("Version")))));
    EXPECT_EQ("X100", Utf8(static_cast<CFStringRef>(CFDictionaryGetValue(info, CFSTR("Model")))));
    // A null path or a null dictionary must simply be put up with; returning at all is the check.
    GetEXIFInfo(nullptr, info);
    GetEXIFInfo("/photos/a.jpg", nullptr);
    for (CFTypeRef o : std::vector<CFTypeRef>{info, exif, version, number})
        CFRelease(o);
}

}  // namespace
