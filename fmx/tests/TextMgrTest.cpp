/*
 * Tests the registry that hands out text converters and converts through them. The fixture creates
 * the one instance before each test and destroys it afterwards. Converters are kept by their pair
 * of encodings and shared by reference count, so each GetConverter that answers needs its own
 * ReleaseConverter. A test that destroys the instance itself must create it again before it ends,
 * because TearDown calls GetInstance, which throws without one.
 */
#include "fmx/TextMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class TextMgrTest : public ::testing::Test {
protected:
    void SetUp() override { fmx::TextMgr::CreateInstance(); }
    void TearDown() override { fmx::TextMgr::GetInstance().DestroyInstance(); }
    fmx::TextMgr& Mgr() { return fmx::TextMgr::GetInstance(); }
};

TEST_F(TextMgrTest, TablesMapBothWaysAndRoundTripEveryByte)
{
    struct Row {
        int32_t from, to;
        uint8_t in, out;
    } rows[] = {
        {4, 3, 0x80, 0xC4}, {4, 3, 0xA5, 0x95}, {4, 3, 0xD0, 0x96}, {4, 3, 0xD5, 0x92},
        {3, 4, 0xC4, 0x80}, {3, 4, 0x95, 0xA5}, {3, 4, 0x96, 0xD0}, {4, 3, 'A', 'A'},
    };
    for (const Row& r : rows) {
        char byte = char(r.in);
        EXPECT_EQ(0, Mgr().ConvertText(r.from, r.to, &byte, 1)) << int(r.in);
        EXPECT_EQ(r.out, uint8_t(byte)) << r.from << "->" << r.to << " byte " << int(r.in);
    }
    // Going to 3 and back must restore each byte of the upper half, so no two of them may share a
    // target. A '?' would mean that the table has no counterpart for the byte.
    for (int b = 128; b < 256; ++b) {
        char byte = char(b);
        Mgr().ConvertText(4, 3, &byte, 1);
        EXPECT_NE('?', byte) << b;
        Mgr().ConvertText(3, 4, &byte, 1);
        EXPECT_EQ(b, uint8_t(byte));
    }
}

TEST_F(TextMgrTest, PairWithoutTableAnswersTwoAndLeavesBytes)
{
    char text[] = "\x80x";
    EXPECT_EQ(2, Mgr().ConvertText(4, 4, text, 2));
    EXPECT_EQ(2, Mgr().ConvertText(1, 3, text, 2));
    EXPECT_STREQ("\x80x", text);
    // A refused pair leaves no entry behind in the registry.
    EXPECT_EQ(0u, Mgr().ConverterCount());
}

TEST_F(TextMgrTest, HoldersShareOneConverterUntilTheLastRelease)
{
    auto* a = Mgr().GetConverter<fmx::TextConvSByteToSByte>(4, 3);
    auto* b = Mgr().GetConverter<fmx::TextConvSByteToSByte>(4, 3);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, a->RefCount());
    Mgr().ReleaseConverter(a);
    EXPECT_EQ(1u, Mgr().ConverterCount());
    Mgr().ReleaseConverter(b);
    EXPECT_EQ(0u, Mgr().ConverterCount());
    auto* c = Mgr().GetConverter<fmx::TextConvSByteToSByte>(4, 3);
    // A count of 1 shows a fresh start. Comparing c with a would prove nothing, since freed memory
    // may be used again.
    EXPECT_EQ(1, c->RefCount());
    Mgr().ReleaseConverter(c);
}

TEST_F(TextMgrTest, CachedConverterOfAnotherKindAnswersNullAndStays)
{
    // The wide side of a pair is written as -1, here as the target.
    auto* wide = Mgr().GetConverter<fmx::TextConvMByteToWChar>(1, -1);
    ASSERT_NE(nullptr, wide);
    // The pair is cached under another class, so the answer is null. The refused request adds no
    // reference, which the count of 1 below shows.
    EXPECT_EQ(nullptr, Mgr().GetConverter<fmx::TextConvMByteToMByte>(1, -1));
    EXPECT_EQ(1, wide->RefCount());
    EXPECT_EQ(1u, Mgr().ConverterCount());
    Mgr().ReleaseConverter(wide);
}

TEST_F(TextMgrTest, DestructionLeavesHeldConvertersToTheirHolders)
{
    auto* held = Mgr().GetConverter<fmx::TextConvWCharToMByte>(-1, 1);
    ASSERT_NE(nullptr, held);
    held->AddRef();  // a second holder outside the registry
    Mgr().DestroyInstance();
    // Destroying the registry gives up none of the references: both still have to be released by
    // hand.
    EXPECT_EQ(2, held->RefCount());
    held->Release();
    held->Release();  // the last holder deletes it (checked by the leak checker)
    fmx::TextMgr::CreateInstance();
}

TEST_F(TextMgrTest, WideConversionsThroughTheRegistry)
{
    const char utf8[] = "\xC3\xA4\xF0\x9F\x98\x80";  // U+00E4, U+1F600
    uint16_t wide[4] = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    uint32_t n = 99;
    // The six bytes give three units: one for U+00E4 and two for U+1F600, where 0xF600 splits into
    // 0x3D and 0x200, hence 0xD83D and 0xDE00.
    EXPECT_EQ(0, Mgr().ConvertToWide(1, utf8, 6, wide, 4, &n));
    ASSERT_EQ(3u, n);
    EXPECT_EQ(0xE4, wide[0]);
    EXPECT_EQ(0xD83D, wide[1]);
    EXPECT_EQ(0xDE00, wide[2]);
    char back[8] = {};
    EXPECT_EQ(0, Mgr().ConvertFromWide(wide, 3, 1, back, sizeof back, &n));
    EXPECT_EQ(6u, n);
    EXPECT_EQ(0, std::memcmp(utf8, back, 6));
    EXPECT_EQ(6, Mgr().ConvertFromWide(wide, 3, 4, back, sizeof back, &n));
}

TEST_F(TextMgrTest, GetInstanceWithoutRegistryThrows)
{
    Mgr().DestroyInstance();
    EXPECT_THROW(fmx::TextMgr::GetInstance(), std::runtime_error);
    fmx::TextMgr::CreateInstance();
}

}  // namespace
