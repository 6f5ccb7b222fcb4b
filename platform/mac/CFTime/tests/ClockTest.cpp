// The clocks follow the machine until a test sets them, then move only when advanced.
#include <mac/CFDate.h>
#include <mac/DriverServices.h>
#include <mac/testing/CFTime.h>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Checks clocks that a test can set and advance. Each test holds a ClockScope while it reads, sets
// and advances them, and a set clock is compared exactly because it stands still between reads.
// ReadMicroseconds joins the two 32-bit halves filled by Microseconds into one 64-bit count.
UInt64 ReadMicroseconds()
{
    // Both halves start as junk, so a call that fills only one of them gives a wrong count.
    UnsignedWide wide{0xDEADBEEF, 0xDEADBEEF};
    Microseconds(&wide);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (UInt64(wide.hi) << 32) | wide.lo;
}

TEST(Clock, WallClockFollowsTheMachineUntilSet)
{
    mac::testing::ClockScope scope;
    double machine = double(std::time(nullptr)) - kCFAbsoluteTimeIntervalSince1970;
    EXPECT_NEAR(CFAbsoluteTimeGetCurrent(), machine, 5.0);

    mac::testing::SetAbsoluteTime(1000.5);
    EXPECT_EQ(CFAbsoluteTimeGetCurrent(), 1000.5);
    EXPECT_EQ(CFAbsoluteTimeGetCurrent(), 1000.5);
    mac::testing::AdvanceAbsoluteTime(2.25);
    EXPECT_EQ(CFAbsoluteTimeGetCurrent(), 1002.75);
    mac::testing::SetUnixTime(kCFAbsoluteTimeIntervalSince1970 + 7);
    EXPECT_EQ(CFAbsoluteTimeGetCurrent(), 7.0);
}

TEST(Clock, MicrosecondClockCarriesIntoTheHighWord)
{
    mac::testing::ClockScope scope;
    UInt64 first = ReadMicroseconds();
    EXPECT_GE(ReadMicroseconds(), first);

    mac::testing::SetMicroseconds(0xFFFFFFFFull);
    EXPECT_EQ(ReadMicroseconds(), 0xFFFFFFFFull);
    mac::testing::AdvanceMicroseconds(1);
    EXPECT_EQ(ReadMicroseconds(), 0x100000000ull);
}

TEST(Clock, ScopeReturnsToTheMachineClocks)
{
    {
        mac::testing::ClockScope scope;
        mac::testing::SetAbsoluteTime(-5e8);
        mac::testing::SetMicroseconds(3);
    }
    double machine = double(std::time(nullptr)) - kCFAbsoluteTimeIntervalSince1970;
    EXPECT_NEAR(CFAbsoluteTimeGetCurrent(), machine, 5.0);
    EXPECT_GT(ReadMicroseconds(), 3u);
}

}  // namespace
