/*
 * Tests the map that turns constant C strings into CFString objects, one for each address. The
 * fixture creates the map before a test and destroys it after, and destroying it releases the
 * strings it made. The tests cover identity, the life of the map, bad input and use before it is
 * set up.
 */
#include "kstd/mac/const_strings.h"

#include <mac/testing/CoreFoundation.h>

#include <gtest/gtest.h>

namespace {

class ConstStringsTest : public ::testing::Test {
protected:
    void SetUp() override { _CFBundleInitializeConstStrings(); }
    void TearDown() override { _CFBundleTerminateConstStrings(); }
};

std::string Text(CFStringRef text) {
    char buffer[256] = "";
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

TEST_F(ConstStringsTest, SameAddressSameStringEqualTextOtherString) {
    // Two named arrays have different addresses even with equal text, whereas the compiler may
    // merge two equal literals.
    static const char kFirst[] = "Zel5 menu";
    static const char kSecond[] = "Zel5 menu";
    CFStringRef first = _CFBundleCreateConstString(kFirst);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("Zel5 menu", Text(first));
    EXPECT_EQ(first, _CFBundleCreateConstString(kFirst));
    CFStringRef second = _CFBundleCreateConstString(kSecond);
    EXPECT_NE(first, second);
    EXPECT_TRUE(CFEqual(first, second));
}

TEST_F(ConstStringsTest, LaterCallsDoNotReadTheText) {
    char buffer[] = "before";
    CFStringRef made = _CFBundleCreateConstString(buffer);
    // The address is the key and the text was copied on the first call, so a changed buffer still
    // gives the old string.
    buffer[0] = 'B';
    EXPECT_EQ(made, _CFBundleCreateConstString(buffer));
    EXPECT_EQ("before", Text(made));
}

TEST_F(ConstStringsTest, InitializingTwiceKeepsTheFirstMap) {
    ubndl::ConstStringMap* map = ubndl::ConstStringMap::Instance();
    static const char kText[] = "kept";
    CFStringRef made = _CFBundleCreateConstString(kText);
    _CFBundleInitializeConstStrings();
    // A second map would lose the strings already handed out, so the same instance has to remain.
    EXPECT_EQ(map, ubndl::ConstStringMap::Instance());
    EXPECT_EQ(made, _CFBundleCreateConstString(kText));
}

TEST_F(ConstStringsTest, TerminatingReleasesEveryString) {
    // The map made by SetUp goes first, so the count starts without its strings. Two strings then
    // raise it by exactly two, and terminating brings it back.
    _CFBundleTerminateConstStrings();
    long before = CFTestGetLiveObjectCount();
    _CFBundleInitializeConstStrings();
    static const char kA[] = "a", kB[] = "b";
    _CFBundleCreateConstString(kA);
    _CFBundleCreateConstString(kB);
    EXPECT_EQ(before + 2, CFTestGetLiveObjectCount());
    _CFBundleTerminateConstStrings();
    EXPECT_EQ(nullptr, ubndl::ConstStringMap::Instance());
    EXPECT_EQ(before, CFTestGetLiveObjectCount());
}

TEST_F(ConstStringsTest, UnusableInputAnswersNull) {
    EXPECT_EQ(nullptr, _CFBundleCreateConstString(nullptr));
    // The byte 0xC3 opens a two-byte UTF-8 sequence, but "(" cannot continue one, so no string can
    // be made.
    static const char kBroken[] = "\xC3(";
    EXPECT_EQ(nullptr, _CFBundleCreateConstString(kBroken));
}

// Stands outside the fixture because SetUp would already have made the map; it ends the map itself
// for the same reason.
TEST(ConstStringsWithoutMapTest, FirstUseMakesTheMap) {
    _CFBundleTerminateConstStrings();
    static const char kText[] = "late";
    EXPECT_NE(nullptr, _CFBundleCreateConstString(kText));
    EXPECT_NE(nullptr, ubndl::ConstStringMap::Instance());
    _CFBundleTerminateConstStrings();
}

}  // namespace
