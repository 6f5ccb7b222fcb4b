/*
 * Checks the two readers on small texts held in memory, with no files involved. Tables pair an
 * input with the expected verdict, and further tests look at decoded characters, where a verdict
 * alone would not show a wrong conversion.
 */
#include <gtest/gtest.h>

#include "Plist.h"
#include "mac/CFArray.h"
#include "mac/CFDictionary.h"
#include "mac/CFString.h"

namespace {

std::string Wrap(const std::string& value) { return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + value + "</plist>"; }

TEST(ReadXmlPlist, ReadsValuesAndRefusesMalformedText)
{
    // The refused texts include a key without a value, a value without a key, trailing characters
    // after a number, an unknown entity, code points that XML cannot name, and bytes that are not
    // UTF-8.
    struct Case {
        std::string xml;
        bool ok;
    } cases[] = {
        {Wrap("<dict><key>a</key><string>x &amp; y</string></dict>"), true},
        {Wrap("<dict/>"), true},
        {Wrap("<array><true/><false/><integer>-4</integer><real>1.5</real><string/></array>"), true},
        {Wrap("<dict><key>a</key></dict>"), false},
        {Wrap("<dict><string>no key</string></dict>"), false},
        {Wrap("<integer>4x</integer>"), false},
        {Wrap("<string>&bogus;</string>"), false},
        {Wrap("<string>&#xD800;</string>"), false},  // a surrogate has no UTF-8 form
        {Wrap("<string>&#x110000;</string>"), false},
        {Wrap("<date>2026</date>"), false},
        {"<plist><string>unterminated", false},
        {"", false},
        {Wrap(std::string(100, '<') ), false},
        {Wrap("<dict><key>\xFF</key><string>x</string></dict>"), false},
        {Wrap("<array><string>\xC3</string></array>"), false},
    };
    for (const auto& c : cases) {
        CFTypeRef v = cfbundle::ReadXmlPlist(c.xml);
        EXPECT_EQ(v != nullptr, c.ok) << c.xml;
        // Accepted values come back retained, so they are released here; CFRelease must not be
        // given null.
        if (v)
            CFRelease(v);
    }
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<array>";
    EXPECT_EQ(cfbundle::ReadXmlPlist(Wrap(deep)), nullptr);  // no unbounded recursion
}

TEST(ReadXmlPlist, ResolvesEntities)
{
    // Mixes named, decimal and hexadecimal references. The expected bytes cover two, three and
    // four byte UTF-8 forms: C3 A9 for 233, E2 82 AC for 20AC and F0 9F 98 80 for 1F600.
    CFTypeRef v = cfbundle::ReadXmlPlist(Wrap("<string>&lt;a&gt; &#233;&#x20AC;&#x1F600;</string>"));
    ASSERT_NE(v, nullptr);
    char buf[64];
    CFStringGetCString(static_cast<CFStringRef>(v), buf, sizeof buf, kCFStringEncodingUTF8);
    EXPECT_STREQ(buf, "<a> \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    CFRelease(v);
}

TEST(ReadStringsFile, ReadsPairsAndStopsAtMalformedText)
{
    struct Case {
        std::string text;
        bool ok;
        // The number of pairs kept, also on failure: "a" = "1" without its semicolon stores
        // nothing, while a complete first pair survives a broken second one.
        size_t pairs;
    } cases[] = {
        {"\"a\" = \"1\";\n\"b\" = \"2\";", true, 2},
        {"/* c */ \"a\" = \"\\n\\t\\u00e9\"; // end", true, 1},
        {"\"a\";", true, 1},
        {"\"a\" = \"1\"", false, 0},
        {"\"a\" = \"1\"; \"b\" = ", false, 1},
        {"/* open", false, 0},
        {"\"a\" = \"\\u00\";", false, 0},
        {"", true, 0},
    };
    for (const auto& c : cases) {
        // A fresh map for each case, since the reader adds to the map it is given and does not
        // clear it.
        std::map<std::u16string, std::u16string> pairs;
        EXPECT_EQ(cfbundle::ReadStringsFile(c.text, pairs), c.ok) << c.text;
        EXPECT_EQ(pairs.size(), c.pairs) << c.text;
    }
    // The table counts pairs only, so this reads one value back to check the escapes themselves.
    std::map<std::u16string, std::u16string> pairs;
    cfbundle::ReadStringsFile("\"a\" = \"\\n\\t\\u00e9\";", pairs);
    EXPECT_EQ(pairs[u"a"], u"\n\t\u00e9");
}

}  // namespace
