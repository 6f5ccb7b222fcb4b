// A text used across the CF families, as callers combine them.
#include "CFTestSupport.h"

// One text through the families: a key, a format argument, a path.
TEST_F(CFTest, TextTravelsThroughEveryFamily) {
    Owned<CFStringRef> s(makeString("Grüße"));
    EXPECT_EQ(utf8(s), "Grüße");
    Owned<CFMutableStringRef> m(CFStringCreateMutableCopy(nullptr, 0, s));
    CFStringUppercase(m, nullptr);
    EXPECT_EQ(utf8(m), "GRÜSSE");
    Owned<CFMutableDictionaryRef> d(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                              &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(d, s, kCFBooleanTrue);
    Owned<CFStringRef> same(makeString("Grüße"));
    EXPECT_EQ(CFDictionaryGetValue(d, same), kCFBooleanTrue);
    int v = 42;
    Owned<CFNumberRef> n(CFNumberCreate(nullptr, kCFNumberIntType, &v));
    Owned<CFStringRef> f(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%@ %d %s %@"), s.get(), 7, "x", n.get()));
    EXPECT_EQ(utf8(f), "Grüße 7 x 42");
    Owned<CFURLRef> u(CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a b/c.txt"), kCFURLPOSIXPathStyle, false));
    EXPECT_EQ(utf8(CFURLGetString(u)), "file:///a%20b/c.txt");
    Owned<CFStringRef> ext(CFURLCopyPathExtension(u));
    EXPECT_EQ(utf8(ext), "txt");
}
