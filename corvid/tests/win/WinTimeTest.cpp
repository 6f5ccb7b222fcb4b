// The Windows clock and time zones. The system zone comes from TZ (Wine reads it), which ctest
// sets per run of this program; KST_EXPECT_ZONE names the zone the cases are for.
#include "corvid/DateTimeMgr.h"
#include "corvid/DeferredTaskMgr.h"

#include "../../src/win/TimeZoneImp.h"
#include "../../src/win/WinClock.h"
#include "../DateTimeMgrFixture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace {

using namespace __Corvid__;

// These tests hold the time code against fixed numbers: conversion from Windows file times, zones
// of a fixed offset, the system zone, and a zone built from a TIME_ZONE_INFORMATION. Calendar
// results pass through Fields, which turns a broken-down time into one line of text, so a single
// comparison covers date, time, weekday, day of year and daylight flag. The system zone's table
// holds rows for several zones; a run checks only those whose zone equals KST_EXPECT_ZONE and is
// skipped when that is unset or empty.
std::string ExpectedZone()
{
    const char* zone = std::getenv("KST_EXPECT_ZONE");
    return zone ? zone : "";
}

class WinTimeTest : public DateTimeMgrFixture {};

// Gives "null" when BreakTime refuses the time. Year and month are shifted to their usual numbers,
// but the day of year stays zero-based: November 14, 2023 is y317.
std::string Fields(DateTime t, TimeZoneRef zone)
{
    struct tm f;
    if (!DateTimeMgr::BreakTime(t, zone, f))
        return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d w%d y%d d%d", f.tm_year + 1900, f.tm_mon + 1,
                  f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec, f.tm_wday, f.tm_yday, f.tm_isdst);
    return text;
}

TEST(WinClock, FileTimesOutsideTheRangeAreInvalid)
{
    // File times count steps of 100 ns from 1601, so 10000000 of them make a second. This constant
    // is the start of 1970, and one step less already gives -1.
    constexpr uint64_t k1970 = 116444736000000000ULL;
    struct Case {
        uint64_t fileTime;
        int32_t seconds;
    } cases[] = {
        {0, -1},                                         // 1601
        {k1970 - 1, -1},                                 // just before 1970
        {k1970, 0},
        {k1970 + 9999999, 0},                            // truncated toward zero
        {k1970 + 2147454847ULL * 10000000, 2147454847},  // the maximum
        {k1970 + 2147454848ULL * 10000000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileTime);
        EXPECT_EQ(DateTimeFromFileTime(c.fileTime).Seconds(), c.seconds);
    }
    EXPECT_GT(DateTime::Now().Seconds(), 1600000000);
}

TEST_F(WinTimeTest, FixedZonesWithinEighteenHours)
{
    // The outer values are the limits themselves, 18 * 3600 = 64800, and must be accepted; 19800
    // is five and a half hours.
    for (int32_t offset : {-64800, 0, 19800, 64800}) {
        TimeZoneRef zone = DateTimeMgr::CreateFixedZone(offset);
        // Starts at a value that no case expects, so a call that answers true without writing the
        // offset fails.
        int32_t seconds = 1;
        EXPECT_TRUE(DateTimeMgr::GetOffsetFromGMT(zone, DateTime(1000000), seconds));
        EXPECT_EQ(seconds, offset);
        EXPECT_FALSE(DateTimeMgr::IsDaylightSavingTime(zone, DateTime(1000000)));
        DateTimeMgr::ReleaseZone(zone);
    }
    // One second beyond either limit must throw.
    for (int32_t offset : {-64801, 64801}) {
        try {
            DateTimeMgr::CreateFixedZone(offset);
            FAIL() << offset;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "invalid time zone offset");
        }
    }
}

TEST_F(WinTimeTest, FieldsInAFixedZone)
{
    TimeZoneRef zone = DateTimeMgr::CreateFixedZone(-5 * 3600);
    // Midnight UTC on Thursday, January 1 is 19:00 on Wednesday five hours to the west, still in
    // the old year.
    EXPECT_EQ(Fields(DateTime(0), zone), "1969-12-31 19:00:00 w3 y364 d0");
    EXPECT_EQ(Fields(DateTime(951782400), zone), "2000-02-28 19:00:00 w1 y58 d0");  // 2000-02-29 00:00 UTC
    EXPECT_EQ(Fields(DateTime(), zone), "null");
    struct tm f = {};
    // Months count from 0, so this is February 29, 2000, 19:00. Five hours behind UTC that is
    // March 1, 00:00 UTC, one day after 951782400.
    f.tm_year = 100, f.tm_mon = 1, f.tm_mday = 29, f.tm_hour = 19;
    EXPECT_EQ(DateTimeMgr::MakeTime(f, zone).Seconds(), 951782400 + 24 * 3600);
    // MakeTime also fills in the weekday, here Tuesday, in the caller's struct.
    EXPECT_EQ(f.tm_wday, 2);
    f.tm_year = 101;  // 2001-02-29
    // A day the month lacks is refused, not carried over into March as mktime would do.
    EXPECT_FALSE(DateTimeMgr::MakeTime(f, zone).IsValid());
    DateTimeMgr::ReleaseZone(zone);
}

// The system zone against the calendar of the zone TZ names.
TEST_F(WinTimeTest, SystemZoneFollowsTheSystemRules)
{
    const std::string zone = ExpectedZone();
    if (zone.empty())
        GTEST_SKIP() << "no expected zone";
    TimeZoneRef system = DateTimeMgr::GetInstance().SystemZone();
    // Rows one second apart straddle a change of rules. At 1679792399 Berlin shows 01:59:59 with
    // offset 3600; a second later it shows 03:00:00 with 7200.
    struct Case {
        const char* zone;
        int64_t utc;
        const char* fields;
        int32_t offset;
    } cases[] = {
        {"UTC", 1700000000, "2023-11-14 22:13:20 w2 y317 d0", 0},
        {"UTC", 1690000000, "2023-07-22 04:26:40 w6 y202 d0", 0},
        // Berlin: daylight time from the last Sunday of March 01:00 UTC to the last Sunday of
        // October 01:00 UTC.
        {"Europe/Berlin", 1700000000, "2023-11-14 23:13:20 w2 y317 d0", 3600},
        {"Europe/Berlin", 1690000000, "2023-07-22 06:26:40 w6 y202 d1", 7200},
        {"Europe/Berlin", 1679792399, "2023-03-26 01:59:59 w0 y84 d0", 3600},
        {"Europe/Berlin", 1679792400, "2023-03-26 03:00:00 w0 y84 d1", 7200},
        {"Europe/Berlin", 1698541199, "2023-10-29 02:59:59 w0 y301 d1", 7200},
        {"Europe/Berlin", 1698541200, "2023-10-29 02:00:00 w0 y301 d0", 3600},
        // Sydney: daylight time spans the new year.
        {"Australia/Sydney", 1700000000, "2023-11-15 09:13:20 w3 y318 d1", 39600},
        {"Australia/Sydney", 1690000000, "2023-07-22 14:26:40 w6 y202 d0", 36000},
        // New York: the second Sunday of March to the first Sunday of November.
        {"America/New_York", 1678604399, "2023-03-12 01:59:59 w0 y70 d0", -18000},
        {"America/New_York", 1678604400, "2023-03-12 03:00:00 w0 y70 d1", -14400},
    };
    // Counts the matching rows, so that a zone name absent from the table fails instead of passing
    // with nothing checked.
    int checked = 0;
    for (const Case& c : cases) {
        if (zone != c.zone)
            continue;
        SCOPED_TRACE(c.utc);
        ++checked;
        EXPECT_EQ(Fields(DateTime(c.utc), system), c.fields);
        int32_t offset = 0;
        EXPECT_TRUE(DateTimeMgr::GetOffsetFromGMT(system, DateTime(c.utc), offset));
        EXPECT_EQ(offset, c.offset);
        // Back from the fields to the same second (the repeated hour reads as standard time).
        struct tm f;
        DateTimeMgr::BreakTime(DateTime(c.utc), system, f);
        // This row cannot come back: 02:59:59 read as standard time is 1698544799, an hour later
        // than the row's second.
        if (std::string(c.fields) != "2023-10-29 02:59:59 w0 y301 d1") {
            EXPECT_EQ(DateTimeMgr::MakeTime(f, system).Seconds(), c.utc);
        }
    }
    EXPECT_GT(checked, 0) << zone;
}

TEST(WinTimeZone, ZoneWithoutDaylightRulesHasNoDaylightTime)
{
    TIME_ZONE_INFORMATION info = {};
    // Bias is in minutes to add to local time to get UTC, so it is negative east of Greenwich: 330
    // * 60 = 19800 seconds.
    info.Bias = -330;  // India
    // The transition dates stay zero, which means no daylight time, so this bias must have no
    // effect.
    info.DaylightBias = -60;
    TimeZoneImp* zone = TimeZoneImp::FromInformation(info);
    zone->AddRef();
    EXPECT_FALSE(zone->HasDaylightTime());
    EXPECT_EQ(zone->SecondsFromGMT(DateTime(1690000000)), 19800);
    zone->Release();
}

}  // namespace
