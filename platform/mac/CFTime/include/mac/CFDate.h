// CoreFoundation absolute time and Gregorian dates.
#pragma once

#include <mac/CFBase.h>

typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime;  // seconds since 2001-01-01 00:00:00 GMT
typedef const struct __CFTimeZone* CFTimeZoneRef;

// Seconds from 1970-01-01 to 2001-01-01 (GMT).
extern const CFTimeInterval kCFAbsoluteTimeIntervalSince1970;

struct CFGregorianDate {
    SInt32 year;   // the full year, e.g. 2007
    SInt8 month;   // 1-12
    SInt8 day;     // 1-31
    SInt8 hour;    // 0-23
    SInt8 minute;  // 0-59
    double second; // 0 to below 60
};

typedef CFOptionFlags CFGregorianUnitFlags;
enum : CFGregorianUnitFlags {
    kCFGregorianUnitsYears = 1 << 0,
    kCFGregorianUnitsMonths = 1 << 1,
    kCFGregorianUnitsDays = 1 << 2,
    kCFGregorianUnitsHours = 1 << 3,
    kCFGregorianUnitsMinutes = 1 << 4,
    kCFGregorianUnitsSeconds = 1 << 5,
    kCFGregorianAllUnits = 0x00FFFFFF,
};

// The current wall-clock time.
CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);

// Whether the fields named by unitFlags lie in their ranges (the day within its month).
Boolean CFGregorianDateIsValid(CFGregorianDate gdate, CFOptionFlags unitFlags);
// The calendar fields of at in tz (GMT for a null tz); proleptic Gregorian calendar.
CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef tz);
// The absolute time of the fields in tz (GMT for a null tz).
CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate gdate, CFTimeZoneRef tz);
// 1 (Monday) to 7 (Sunday).
SInt32 CFAbsoluteTimeGetDayOfWeek(CFAbsoluteTime at, CFTimeZoneRef tz);
// 1 to 366.
SInt32 CFAbsoluteTimeGetDayOfYear(CFAbsoluteTime at, CFTimeZoneRef tz);
