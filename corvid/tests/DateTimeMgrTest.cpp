// The clock and the time zones of the Mac build: calendar fields against the system's tzdata.
#include "corvid/DateTimeMgr.h"
#include "corvid/DeferredTaskMgr.h"

#include "DateTimeMgrFixture.h"
#include "TestClock.h"

#include <mac/testing/CFTime.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {

using namespace __Corvid__;

// The clock scope is a member, so it is set up before SetUp makes the managers and released after
// TearDown has destroyed them.
class DateTimeMgrTest : public DateTimeMgrFixture {
protected:
    mac::testing::ClockScope clocks;
};

// Fractions are cut towards zero, so -0.5 still gives the valid second 0 while -1.5 gives -1, the
// value an invalid time reports. 2147454847 is the last valid second; one more is invalid.
TEST_F(DateTimeMgrTest, NowWithinTheValidRange)
{
    struct Case {
        double unix;
        int32_t now;
    } cases[] = {{0, 0}, {1173103742.7, 1173103742}, {2147454847.9, 2147454847}, {2147454848, -1}, {-0.5, 0},
                 {-1.5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unix);
        mac::testing::SetUnixTime(c.unix);
        EXPECT_EQ(DateTime::Now().Seconds(), c.now);
    }
}

// 18 hours are 64800 seconds. The limit itself is accepted, shown on the western side, and one
// second beyond it is refused, shown on the eastern side.
TEST_F(DateTimeMgrTest, FixedZonesWithinEighteenHours)
{
    TimeZoneRef zone = DateTimeMgr::CreateFixedZone(-64800);
    int32_t offset = 0;
    EXPECT_TRUE(DateTimeMgr::GetOffsetFromGMT(zone, DateTime(0), offset));
    EXPECT_EQ(offset, -64800);
    // The test gives back the zone it made. The manager's own UTC and system zones are used in the
    // other tests without a release.
    DateTimeMgr::ReleaseZone(zone);
    try {
        DateTimeMgr::CreateFixedZone(64801);
        FAIL() << "made";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid time zone offset");
    }
}

TEST_F(DateTimeMgrTest, BreakAndMakeInUtc)
{
    struct tm fields;
    TimeZoneRef utc = DateTimeMgr::GetInstance().UTCZone();
    // 1173103742 is Monday, 5 March 2007, 14:09:02 UTC. As usual in struct tm, years count from
    // 1900, months and days of the year from 0: 31 + 28 + 4 = 63.
    ASSERT_NE(DateTimeMgr::BreakTime(DateTime(1173103742), utc, fields), nullptr);
    EXPECT_EQ(fields.tm_year, 107);
    EXPECT_EQ(fields.tm_mon, 2);
    EXPECT_EQ(fields.tm_mday, 5);
    EXPECT_EQ(fields.tm_hour, 14);
    EXPECT_EQ(fields.tm_min, 9);
    EXPECT_EQ(fields.tm_sec, 2);
    EXPECT_EQ(fields.tm_wday, 1);
    EXPECT_EQ(fields.tm_yday, 63);
    EXPECT_EQ(fields.tm_isdst, 0);
    EXPECT_EQ(DateTimeMgr::MakeTime(fields, utc).Seconds(), 1173103742);
    EXPECT_EQ(DateTimeMgr::BreakTime(DateTime(), utc, fields), nullptr);

    // Each copy changes the date fields of a good time, so the refusal comes from that change. The
    // C library's mktime would carry April 31st over to May 1st; MakeTime has to return an invalid
    // time instead.
    struct tm bad = fields;
    bad.tm_mday = 31;
    bad.tm_mon = 3;  // April 31st
    EXPECT_FALSE(DateTimeMgr::MakeTime(bad, utc).IsValid());
    bad = fields;
    bad.tm_year = 69;  // before 1970
    EXPECT_FALSE(DateTimeMgr::MakeTime(bad, utc).IsValid());
    bad = fields;
    bad.tm_mday = 300;
    EXPECT_FALSE(DateTimeMgr::MakeTime(bad, utc).IsValid());
}

// Fields of an instant in a zone as the C library computes them from the system's tzdata.
struct tm SystemFields(const char* zone, time_t t)
{
    // Copied before setenv, which may invalidate the pointer that getenv returned. The flag below
    // tells an unset variable from an empty one, so that each is restored as it was.
    std::string old = std::getenv("TZ") ? std::getenv("TZ") : "";
    bool had = std::getenv("TZ") != nullptr;
    setenv("TZ", zone, 1);
    tzset();
    struct tm fields;
    localtime_r(&t, &fields);
    if (had)
        setenv("TZ", old.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone; otherwise later local times in this process
    // could still use the test's.
    tzset();
    return fields;
}

TEST_F(DateTimeMgrTest, SystemZoneAgreesWithTheSystemTzdata)
{
    // Zones north and south of the equator, where daylight time lies in opposite halves of the
    // year, and Kolkata, whose offset of 19800 seconds is not a whole number of hours.
    const char* zones[] = {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Asia/Kolkata",
                           "America/Sao_Paulo"};
    for (const char* zone : zones) {
        ASSERT_TRUE(mac::testing::SetSystemTimeZone(zone));
        // The manager keeps the zone it has read, so it must be told to read the changed one
        // before SystemZone is asked for.
        DateTimeMgr::GetInstance().RefreshSystemZone();
        TimeZoneRef system = DateTimeMgr::GetInstance().SystemZone();
        // Every 37 days and 5 hours from 1980 to 2030, away from the hours around a change.
        for (int64_t t = 315532800; t < 1893456000; t += 37 * 86400 + 5 * 3600) {
            struct tm expected = SystemFields(zone, time_t(t));
            struct tm before = SystemFields(zone, time_t(t - 7200));
            struct tm after = SystemFields(zone, time_t(t + 7200));
            // Instants with a change within two hours are left out. When clocks go back, an hour
            // of local time occurs twice, and its fields alone do not say which instant is meant.
            if (before.tm_isdst != expected.tm_isdst || after.tm_isdst != expected.tm_isdst)
                continue;
            SCOPED_TRACE(testing::Message() << zone << " at " << t);
            struct tm fields;
            ASSERT_NE(DateTimeMgr::BreakTime(DateTime(t), system, fields), nullptr);
            EXPECT_EQ(fields.tm_year, expected.tm_year);
            EXPECT_EQ(fields.tm_mon, expected.tm_mon);
            EXPECT_EQ(fields.tm_mday, expected.tm_mday);
            EXPECT_EQ(fields.tm_hour, expected.tm_hour);
            EXPECT_EQ(fields.tm_min, expected.tm_min);
            EXPECT_EQ(fields.tm_wday, expected.tm_wday);
            EXPECT_EQ(fields.tm_yday, expected.tm_yday);
            EXPECT_EQ(fields.tm_isdst, expected.tm_isdst);
            int32_t offset = 0;
            DateTimeMgr::GetOffsetFromGMT(system, DateTime(t), offset);
            // tm_gmtoff counts seconds east of UTC with daylight time included, the same sign and
            // meaning as the offset asked for here.
            EXPECT_EQ(offset, expected.tm_gmtoff);
            // The round trip takes the fields just broken down, tm_isdst included, and must return
            // to the same second.
            EXPECT_EQ(DateTimeMgr::MakeTime(fields, system).Seconds(), t);
        }
    }
}

TEST_F(DateTimeMgrTest, RefreshTaskReadsTheSystemZoneAgain)
{
    ASSERT_TRUE(mac::testing::SetSystemTimeZone("Asia/Tokyo"));
    DateTimeMgr::GetInstance().RefreshSystemZone();
    // The manager itself is passed where other tasks pass their TaskLink. Mask 8 makes the task
    // run after host calls of kind 1, the kind used below.
    ASSERT_TRUE(DeferredTaskMgr::GetInstance().AddTask(&DateTimeMgr::RefreshSystemZoneTask, 0, 8,
                                                       DeferredTaskMgr::kNoTimeout, &DateTimeMgr::GetInstance()));
    ASSERT_TRUE(mac::testing::SetSystemTimeZone("Europe/Berlin"));
    DeferredTaskMgr::GetInstance().Run(1);
    int32_t offset = 0;
    DateTimeMgr::GetOffsetFromGMT(DateTimeMgr::GetInstance().SystemZone(), DateTime(1183644542), offset);
    // The instant lies in July 2007, when Berlin is two hours ahead of GMT. A zone still held from
    // the first refresh would give Tokyo's 32400, so 7200 shows that the task has read the system
    // zone again.
    EXPECT_EQ(offset, 7200);
}

} // namespace
