/*
 * Checks the default comparison against tables of text pairs, and checks the call log and error
 * injection that other tests depend on. Compare wraps the call and gathers status, equivalence and
 * order into one Outcome, starting from values the call has to overwrite. Two option sets,
 * differing in the case bit alone, run over the same pairs. The log and the injected error are
 * shared by the process, so the fixture resets them before each test.
 */
#include <mac/UnicodeUtilities.h>
#include <mac/testing/UnicodeUtilities.h>

#include <string>

#include <gtest/gtest.h>

namespace {

const UCCollateOptions kCaseSensitive =
    kUCCollatePunctuationSignificantMask | kUCCollateComposedInsensitiveMask | kUCCollateWidthInsensitiveMask;
const UCCollateOptions kCaseInsensitive = kCaseSensitive | kUCCollateCaseInsensitiveMask;

struct Outcome {
    OSStatus err;
    bool equivalent;
    SInt32 order;
};

Outcome Compare(UCCollateOptions options, const std::u16string& a, const std::u16string& b)
{
    Boolean equivalent = 7; // garbage, to see that the call writes it
    SInt32 order = 99;
    const OSStatus err = UCCompareTextDefault(options, reinterpret_cast<const UniChar*>(a.data()), a.size(),
                                              reinterpret_cast<const UniChar*>(b.data()), b.size(),
                                              &equivalent, &order);
    // Testing for exactly 1 makes an unwritten 7 count as not equivalent.
    return {err, equivalent == 1, order};
}

class UnicodeUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { mac_testing::UCResetCompareLog(); }
};

TEST_F(UnicodeUtilitiesTest, EquivalenceClassesFollowTheOptions)
{
    // Each row gives the expected equivalence under both option sets, so a pair such as "File" and
    // "FILE" has to change its answer with the case bit.
    struct Row {
        const char* what;
        std::u16string a, b;
        bool same_with_case, same_without_case;
    };
    const Row rows[] = {
        {"identical", u"File", u"File", true, true},
        {"case", u"File", u"FILE", false, true},
        {"composition", u"\u00E9", u"e\u0301", true, true},
        {"width", u"\uFF21", u"A", true, true},
        {"width and case", u"\uFF41", u"A", false, true},
        {"accent", u"e", u"\u00E9", false, false},
        {"punctuation counts", u"ab", u"a-b", false, false},
        {"space counts", u"ab", u"a b", false, false},
        {"different letters", u"a", u"b", false, false},
        {"empty", u"", u"", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Outcome with_case = Compare(kCaseSensitive, row.a, row.b);
        ASSERT_EQ(noErr, with_case.err);
        EXPECT_EQ(row.same_with_case, with_case.equivalent);
        // The order must be 0 exactly when the texts are reported equivalent.
        EXPECT_EQ(row.same_with_case, with_case.order == 0);
        Outcome without_case = Compare(kCaseInsensitive, row.a, row.b);
        ASSERT_EQ(noErr, without_case.err);
        EXPECT_EQ(row.same_without_case, without_case.equivalent);
        EXPECT_EQ(row.same_without_case, without_case.order == 0);
    }
}

TEST_F(UnicodeUtilitiesTest, OrderIsAlphabeticAndAntisymmetric)
{
    const std::u16string ascending[] = {u"", u"a", u"ab", u"b", u"zebra"};
    // Compares the four neighbouring pairs in both directions; the empty text has to come before
    // any letter.
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(Compare(kCaseInsensitive, ascending[i], ascending[i + 1]).order, 0) << i;
        EXPECT_GT(Compare(kCaseInsensitive, ascending[i + 1], ascending[i]).order, 0) << i;
    }
}

TEST_F(UnicodeUtilitiesTest, RecordsTheOptionsOfEachCall)
{
    Compare(kCaseSensitive, u"a", u"b");
    Compare(kCaseInsensitive, u"a", u"b");
    // The exact match depends on SetUp having emptied the log, and it fixes the order as oldest
    // first.
    EXPECT_EQ((std::vector<UCCollateOptions>{kCaseSensitive, kCaseInsensitive}), mac_testing::UCCompareOptionsSeen());
}

TEST_F(UnicodeUtilitiesTest, InjectedErrorIsAnsweredOnceAndLeavesOutputs)
{
    mac_testing::UCFailNextCompare(memFullErr);
    // Neither 7 nor 99 is a value the comparison stores, so finding them afterwards proves the
    // failed call left its outputs alone.
    Boolean equivalent = 7;
    SInt32 order = 99;
    const UniChar a[] = {'a'};
    EXPECT_EQ(memFullErr, UCCompareTextDefault(kCaseSensitive, a, 1, a, 1, &equivalent, &order));
    EXPECT_EQ(7, equivalent);
    EXPECT_EQ(99, order);
    // The same arguments now succeed, which shows that the injected error was used up by one call.
    EXPECT_EQ(noErr, UCCompareTextDefault(kCaseSensitive, a, 1, a, 1, &equivalent, &order));
    EXPECT_EQ(1, equivalent);
}

TEST_F(UnicodeUtilitiesTest, NullTextWithLengthIsAParameterError)
{
    Boolean equivalent = 0;
    SInt32 order = 0;
    const UniChar a[] = {'a'};
    EXPECT_EQ(paramErr, UCCompareTextDefault(kCaseSensitive, nullptr, 1, a, 1, &equivalent, &order));
    EXPECT_EQ(paramErr, UCCompareTextDefault(kCaseSensitive, a, 1, nullptr, 3, &equivalent, &order));
    // Null is acceptable with length 0, and two such texts are equal.
    EXPECT_EQ(noErr, UCCompareTextDefault(kCaseSensitive, nullptr, 0, nullptr, 0, &equivalent, &order));
    EXPECT_EQ(1, equivalent);
}

} // namespace
