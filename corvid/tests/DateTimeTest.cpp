// DateTime and TimeDiff arithmetic at the edges of their ranges.
#include "corvid/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using namespace __Corvid__;

// E cannot be deduced from the arguments and is named at the call. An exception of another type is
// not caught here and fails the test in the framework; the text has to match exactly.
template <class E, class F>
void ExpectThrowText(F f, const char* text)
{
    try {
        f();
        FAIL() << "no exception";
    } catch (const E& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

// The sum is cut to whole seconds, not the difference: 10 - 0.9 = 9.1 gives 9. Results outside 0
// to 2147454847 become invalid, read as -1. An invalid start stays invalid, so 2147454848 - 1 does
// not return to the valid maximum.
TEST(DateTime, AddingKeepsResultsInRange)
{
    struct Case {
        int64_t start;
        double add;
        int32_t result;
    } cases[] = {
        {2147454800, 100, -1}, {2147454800, 47, 2147454847}, {10, -20, -1}, {10, 0.9, 10},
        {10, -0.9, 9},         {0, 0, 0},                     {-5, 1, -1},  {2147454848, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.add);
        DateTime t(c.start);
        t += TimeDiff(c.add);
        EXPECT_EQ(t.Seconds(), c.result);
    }
    DateTime t(100);
    ExpectThrowText<std::invalid_argument>([&] { t += TimeDiff(TimeDiff::kInvalid); }, "invalid time difference");
    // The refused addition must leave the time as it was.
    EXPECT_EQ(t.Seconds(), 100);
}

// A difference within the tolerance counts as 0; a larger one is returned whole, so 100 against
// 103 gives -3, not -2. The operators allow one second as well, which makes 100 and 101 equal but
// 100 less than 102.
TEST(DateTime, DifferenceAndOrderWithOneSecondTolerance)
{
    EXPECT_EQ(DateTime::Difference(DateTime(100), DateTime(101), 1, true).Seconds(), 0);
    EXPECT_EQ(DateTime::Difference(DateTime(100), DateTime(103), 1, true).Seconds(), -3);
    EXPECT_FALSE(DateTime(100) < DateTime(101));
    EXPECT_TRUE(DateTime(100) < DateTime(102));
    EXPECT_TRUE(DateTime(101) >= DateTime(102));
    // With false as the last argument an invalid operand gives an invalid difference; the operator
    // below throws instead.
    EXPECT_FALSE(DateTime::Difference(DateTime(), DateTime(5), 0, false).IsValid());
    ExpectThrowText<std::runtime_error>([] { (void)(DateTime() < DateTime(5)); }, "incomparable objects");

    // Two invalid times are close to each other, but an invalid and a valid one are not, however
    // wide the tolerance. The tolerance itself still counts as close.
    EXPECT_TRUE(DateTime::IsClose(DateTime(), DateTime(), 0));
    EXPECT_FALSE(DateTime::IsClose(DateTime(), DateTime(0), 100));
    EXPECT_TRUE(DateTime::IsClose(DateTime(10), DateTime(13), 3));
    EXPECT_FALSE(DateTime::IsClose(DateTime(10), DateTime(14), 3));
}

// The cases show unit 0 as seconds, 1 as minutes, 3 as days and 4 as weeks. 40000 days are
// 3456000000 seconds, beyond the limit that holds in both directions. NaN has to turn into
// kInvalid, since a NaN would not compare equal to anything.
TEST(TimeDiff, ValidRangeAndUnits)
{
    struct Case {
        double value;
        int32_t unit;
        double seconds;  // +infinity: invalid
    } cases[] = {
        {2147454847, 0, 2147454847}, {2147454848, 0, TimeDiff::kInvalid}, {-2147454847, 0, -2147454847},
        {40000, 3, TimeDiff::kInvalid}, {2, 4, 1209600},                  {1.5, 1, 90},
        {NAN, 0, TimeDiff::kInvalid},   {-INFINITY, 2, TimeDiff::kInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " unit " << c.unit);
        EXPECT_EQ(TimeDiff(c.value, c.unit).Seconds(), c.seconds);
    }
    ExpectThrowText<std::invalid_argument>([] { TimeDiff(1, 5); }, "invalid unit type");
    ExpectThrowText<std::invalid_argument>([] { TimeDiff(1, -1); }, "invalid unit type");
}

// 2000000000 + 147454847 lands exactly on the maximum, so it is doubling that leaves the range. As
// the invalid value is infinity, taking 5 away cannot bring it back.
TEST(TimeDiff, ArithmeticStaysInRange)
{
    TimeDiff d(2000000000);
    d += 147454847;
    EXPECT_EQ(d.Seconds(), 2147454847);
    d *= 2;
    EXPECT_FALSE(d.IsValid());
    d -= 5;  // invalid stays invalid
    EXPECT_FALSE(d.IsValid());
    TimeDiff zero(0);
    zero /= 0;  // NaN
    EXPECT_FALSE(zero.IsValid());
}

// Compare returns 0 within the tolerance and otherwise the signed difference: 10 against 12 is 0
// with tolerance 2 and -2 with tolerance 1. The last argument chooses between throwing and
// returning kInvalid for an invalid operand.
TEST(TimeDiff, CompareAndCloseness)
{
    EXPECT_EQ(TimeDiff::Compare(TimeDiff(10), TimeDiff(12), 2, true), 0);
    EXPECT_EQ(TimeDiff::Compare(TimeDiff(10), TimeDiff(12), 1, true), -2);
    EXPECT_EQ(TimeDiff::Compare(TimeDiff(-1e9), TimeDiff(1e9), TimeDiff::kAnyTolerance, true), 0);
    EXPECT_EQ(TimeDiff::Compare(TimeDiff(TimeDiff::kInvalid), TimeDiff(1), 0, false), TimeDiff::kInvalid);
    ExpectThrowText<std::runtime_error>(
        [] { TimeDiff::Compare(TimeDiff(1), TimeDiff(TimeDiff::kInvalid), 0, true); }, "incomparable objects");
    EXPECT_TRUE(TimeDiff::IsClose(TimeDiff(TimeDiff::kInvalid), TimeDiff(TimeDiff::kInvalid), 0));
    EXPECT_FALSE(TimeDiff::IsClose(TimeDiff(TimeDiff::kInvalid), TimeDiff(0), 5));
    EXPECT_TRUE(TimeDiff::IsClose(TimeDiff(1.5), TimeDiff(2), 1));
}

} // namespace
