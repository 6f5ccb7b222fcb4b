// Time zones and Gregorian dates as the foundation library relies on them.
#include <mac/CFString.h>
#include <mac/CFTimeZone.h>
#include <mac/testing/CFTime.h>
#include <mac/testing/CoreFoundation.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// 2007-03-05 14:09:02 GMT
constexpr CFAbsoluteTime kMarch2007 = 1173103742.0 - 978307200.0;
// 2007-07-05 14:09:02 GMT
constexpr CFAbsoluteTime kJuly2007 = 1183644542.0 - 978307200.0;

// Returns null for an unknown name. Otherwise the caller owns the zone and must release it; the
// temporary string is released here, which the live object count in
// NamedZoneFollowsDaylightSavingTime depends on.
CFTimeZoneRef Named(const char* name)
{
    CFStringRef string = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    CFTimeZoneRef zone = CFTimeZoneCreateWithName(nullptr, string, false);
    CFRelease(string);
    return zone;
}

std::string NameOf(CFTimeZoneRef zone)
{
    // The buffer starts with text that no test expects, so a conversion that writes nothing can't
    // pass for a right name.
    char buffer[128] = "garbage";
    CFStringGetCString(CFTimeZoneGetName(zone), buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// Eighteen hours are 64800 seconds, and both ends are accepted. 64801 is one second too far and
// -64860 one minute too far, so those rows expect null.
TEST(TimeZone, FixedOffsetsWithinEighteenHours)
{
    struct Case {
        double offset;
        bool made;
        const char* name;
    } cases[] = {
        {0, true, "GMT"},        {3600, true, "GMT+0100"},  {-64800, true, "GMT-1800"},
        {64800, true, "GMT+1800"}, {64801, false, nullptr}, {-64860, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        CFTimeZoneRef zone = CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, c.offset);
        ASSERT_EQ(zone != nullptr, c.made);
        // Rows that expect null end here: their name is null too, and comparing a std::string with
        // a null pointer is undefined.
        if (!zone)
            continue;
        EXPECT_EQ(NameOf(zone), c.name);
        EXPECT_EQ(CFTimeZoneGetSecondsFromGMT(zone, kJuly2007), c.offset);
        EXPECT_FALSE(CFTimeZoneIsDaylightSavingTime(zone, kJuly2007));
        CFRelease(zone);
    }
}

TEST(TimeZone, NamedZoneFollowsDaylightSavingTime)
{
    // Taken before the zone is made, so the last check also notices a string or zone left
    // unreleased on the way.
    long live = CFTestGetLiveObjectCount();
    CFTimeZoneRef zone = Named("America/New_York");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(CFGetTypeID(zone), CFTimeZoneGetTypeID());
    // Ten days before 5 March is 23 February, standard time in New York: -5 * 3600 = -18000. In
    // July the daylight hour joins in: -18000 + 3600 = -14400.
    EXPECT_EQ(CFTimeZoneGetSecondsFromGMT(zone, kMarch2007 - 10 * 86400.0), -18000);
    EXPECT_FALSE(CFTimeZoneIsDaylightSavingTime(zone, kMarch2007 - 10 * 86400.0));
    EXPECT_EQ(CFTimeZoneGetSecondsFromGMT(zone, kJuly2007), -14400);
    EXPECT_TRUE(CFTimeZoneIsDaylightSavingTime(zone, kJuly2007));
    EXPECT_EQ(CFTimeZoneGetDaylightSavingTimeOffset(zone, kJuly2007), 3600);
    CFRelease(zone);
    EXPECT_EQ(CFTestGetLiveObjectCount(), live);
}

TEST(TimeZone, UnknownNameGivesNoZone)
{
    EXPECT_EQ(Named("Mars/Olympus_Mons"), nullptr);
    EXPECT_EQ(CFTimeZoneCreateWithName(nullptr, nullptr, false), nullptr);
    CFTestTakeMisuses();
}

TEST(TimeZone, SystemZoneIsTheOneTheTestChose)
{
    mac::testing::ClockScope scope;
    ASSERT_TRUE(mac::testing::SetSystemTimeZone("Europe/Berlin"));
    CFTimeZoneRef first = CFTimeZoneCopySystem();
    CFTimeZoneRef second = CFTimeZoneCopySystem();
    // The pointers themselves are compared: with no change of zone in between, both copies are one
    // object. Each copy still carries its own reference, so both are released at the end.
    EXPECT_EQ(first, second);
    EXPECT_EQ(NameOf(first), "Europe/Berlin");
    EXPECT_EQ(CFTimeZoneGetSecondsFromGMT(first, kJuly2007), 7200);

    ASSERT_TRUE(mac::testing::SetSystemTimeZone("Asia/Tokyo"));
    CFTimeZoneRef third = CFTimeZoneCopySystem();
    EXPECT_EQ(NameOf(third), "Asia/Tokyo");
    EXPECT_EQ(NameOf(first), "Europe/Berlin");  // copies already handed out stay as they were
    // An unknown identifier is refused with false rather than an assertion, so a test must check
    // the result, as the calls above do.
    EXPECT_FALSE(mac::testing::SetSystemTimeZone("Nowhere/Special"));
    CFRelease(first);
    CFRelease(second);
    CFRelease(third);
}

TEST(GregorianDate, FieldsOfAnInstantInAZone)
{
    CFTimeZoneRef berlin = Named("Europe/Berlin");
    CFGregorianDate date{-1, -1, -1, -1, -1, -1.0};
    date = CFAbsoluteTimeGetGregorianDate(kMarch2007 + 0.5, berlin);
    EXPECT_EQ(date.year, 2007);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 5);
    // Berlin is one hour ahead of GMT in March, so 14:09:02 GMT reads 15:09:02 there; the added
    // half second shows up only in the seconds field.
    EXPECT_EQ(date.hour, 15);
    EXPECT_EQ(date.minute, 9);
    EXPECT_DOUBLE_EQ(date.second, 2.5);
    EXPECT_EQ(CFAbsoluteTimeGetDayOfWeek(kMarch2007, berlin), 1);  // a Monday
    // Days count from 1 on 1 January: 31 for January, 28 for February and 5 in March make 64.
    EXPECT_EQ(CFAbsoluteTimeGetDayOfYear(kMarch2007, berlin), 64);
    // The way back needs the same zone, because the fields hold local time and carry no offset of
    // their own.
    EXPECT_DOUBLE_EQ(CFGregorianDateGetAbsoluteTime(date, berlin), kMarch2007 + 0.5);

    // Before 2001 and in GMT (no zone).
    date = CFAbsoluteTimeGetGregorianDate(-978307200.0, nullptr);
    EXPECT_EQ(date.year, 1970);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(CFAbsoluteTimeGetDayOfWeek(-978307200.0, nullptr), 4);  // a Thursday
    CFRelease(berlin);
}

// The units choose which fields are checked: 29 February 2007 fails with all units but passes when
// only the hours are asked about. The leap year rows cover the century rule: 1900 divides by 100
// but not by 400, so it has no 29 February, while 2000 has one.
TEST(GregorianDate, ValidityPerUnit)
{
    struct Case {
        CFGregorianDate date;
        CFOptionFlags units;
        bool valid;
    } cases[] = {
        {{2008, 2, 29, 23, 59, 59.9}, kCFGregorianAllUnits, true},
        {{2007, 2, 29, 0, 0, 0}, kCFGregorianAllUnits, false},
        {{2007, 2, 29, 0, 0, 0}, kCFGregorianUnitsHours, true},
        {{1900, 2, 29, 0, 0, 0}, kCFGregorianAllUnits, false},
        {{2000, 2, 29, 0, 0, 0}, kCFGregorianAllUnits, true},
        {{2007, 13, 1, 0, 0, 0}, kCFGregorianAllUnits, false},
        {{2007, 4, 31, 0, 0, 0}, kCFGregorianAllUnits, false},
        {{2007, 4, 30, 24, 0, 0}, kCFGregorianAllUnits, false},
        {{2007, 4, 30, 0, 60, 0}, kCFGregorianAllUnits, false},
        {{2007, 4, 30, 0, 0, 60}, kCFGregorianAllUnits, false},
        {{2007, 4, 30, 0, 0, -0.5}, kCFGregorianAllUnits, false},
    };
    for (const Case& c : cases) {
        // The small fields are 8-bit integers, which a stream would print as characters; the casts
        // make them numbers in the failure message.
        SCOPED_TRACE(testing::Message() << c.date.year << "-" << int(c.date.month) << "-" << int(c.date.day) << " "
                                        << int(c.date.hour) << ":" << int(c.date.minute) << ":" << c.date.second);
        // Boolean is an integer type, so the result is turned into a bool before it is compared
        // with one.
        EXPECT_EQ(bool(CFGregorianDateIsValid(c.date, c.units)), c.valid);
    }
}

}  // namespace
