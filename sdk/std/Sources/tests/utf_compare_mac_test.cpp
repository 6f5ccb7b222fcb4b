// What the comparisons ask of the Mac collation service.
#include "kstd/utf_compare.h"

#include <mac/UnicodeUtilities.h>
#include <mac/testing/UnicodeUtilities.h>

#include <gtest/gtest.h>

namespace {

// The log of compare options outlives a test, so it is emptied on both sides of each one.
class UtfCompareMacTest : public ::testing::Test {
protected:
    void SetUp() override { mac_testing::UCResetCompareLog(); }
    void TearDown() override { mac_testing::UCResetCompareLog(); }
};

TEST_F(UtfCompareMacTest, PassesPunctuationCompositionWidthAndCaseOptions)
{
    kstd::utf_strcmp("a", "b", nullptr);
    kstd::utf_stricmp("a", "b", nullptr);
    // One entry per call, in call order; ignoring case adds only the bit 0x0008.
    EXPECT_EQ((std::vector<UCCollateOptions>{0x8006, 0x800E}), mac_testing::UCCompareOptionsSeen());
}

using UtfCompareMacDeathTest = UtfCompareMacTest;

TEST_F(UtfCompareMacDeathTest, CollationErrorIsAFailedAssertion)
{
    // The statement runs in a child process, so the failure armed there cannot reach a later
    // comparison here.
    EXPECT_DEATH(
        {
            mac_testing::UCFailNextCompare(paramErr);
            kstd::utf_strcmp("a", "b", nullptr);
        },
        "collate_mac\\.cpp:.*: failed assertion `noErr == osErr'");
}

} // namespace
