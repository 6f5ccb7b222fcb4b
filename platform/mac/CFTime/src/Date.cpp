// Gregorian dates of absolute times in a zone, and back.
#include "Gregorian.h"
#include "TimeZone.h"

#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// Splits seconds since 2001 into a day number and the rest of that day. floor keeps the rest from
// going negative before 2001: -1 gives day -1 and rest 86399, which is 2000-12-31 23:59:59.
CFGregorianDate LocalDate(CFAbsoluteTime local)
{
    double days = std::floor(local / kSecondsPerDay);
    double rest = local - days * kSecondsPerDay;
    int64_t year;
    unsigned month, day;
    cftime::CivilFromDays(int64_t(days), year, month, day);
    CFGregorianDate date;
    date.year = SInt32(year);
    date.month = SInt8(month);
    date.day = SInt8(day);
    int hourMinutes = int(rest / 60.0);
    date.hour = SInt8(hourMinutes / 60);
    date.minute = SInt8(hourMinutes % 60);
    date.second = rest - hourMinutes * 60.0;
    return date;
}

CFAbsoluteTime LocalSeconds(const CFGregorianDate& date)
{
    int64_t days = cftime::DaysFromCivil(date.year, unsigned(date.month), unsigned(date.day));
    // Hour, minute and second are simply added without a range check, so hour 24 lands on the next
    // midnight.
    return double(days) * kSecondsPerDay + date.hour * 3600.0 + date.minute * 60.0 + date.second;
}

CFAbsoluteTime LocalTime(CFAbsoluteTime at, CFTimeZoneRef tz, const char* function)
{
    return at + cftime::SecondsFromGMT(tz, at, function);
}

}  // namespace

Boolean CFGregorianDateIsValid(CFGregorianDate gdate, CFOptionFlags unitFlags)
{
    if ((unitFlags & kCFGregorianUnitsMonths) && (gdate.month < 1 || gdate.month > 12))
        return false;
    // The day is checked against the month even when the month's own flag is not set. A month
    // outside 1 to 12 has 0 days, so no day passes.
    if ((unitFlags & kCFGregorianUnitsDays) &&
        (gdate.day < 1 || unsigned(gdate.day) > cftime::DaysInMonth(gdate.year, unsigned(gdate.month))))
        return false;
    if ((unitFlags & kCFGregorianUnitsHours) && (gdate.hour < 0 || gdate.hour > 23))
        return false;
    if ((unitFlags & kCFGregorianUnitsMinutes) && (gdate.minute < 0 || gdate.minute > 59))
        return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if ((unitFlags & kCFGregorianUnitsSeconds) && !(gdate.second >= 0.0 && gdate.second < 60.0))
        return false;
    return true;
}

CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef tz)
{
    return LocalDate(LocalTime(at, tz, "CFAbsoluteTimeGetGregorianDate"));
}

CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate gdate, CFTimeZoneRef tz)
{
    // The offset is the one in force at the resulting instant; two steps settle it except in
    // the hour a clock change skips.
    CFAbsoluteTime local = LocalSeconds(gdate);
    // The first offset is read as if the local time were GMT. Take 04:00 in New York on the day
    // clocks go forward at 07:00 GMT: 04:00 GMT still gives -5 hours, so the guess is 09:00 GMT,
    // where -4 hours applies, and the result is 08:00 GMT.
    CFAbsoluteTime guess = local - cftime::SecondsFromGMT(tz, local, "CFGregorianDateGetAbsoluteTime");
    return local - cftime::SecondsFromGMT(tz, guess, "CFGregorianDateGetAbsoluteTime");
}

SInt32 CFAbsoluteTimeGetDayOfWeek(CFAbsoluteTime at, CFTimeZoneRef tz)
{
    // 2001-01-01 was a Monday.
    int64_t days = int64_t(std::floor(LocalTime(at, tz, "CFAbsoluteTimeGetDayOfWeek") / kSecondsPerDay));
    int64_t weekday = days % 7;
    // The remainder of a negative number is negative in C++: day -1 gives -1, then 6, and so 7 for
    // Sunday.
    if (weekday < 0)
        weekday += 7;
    return SInt32(weekday + 1);
}

SInt32 CFAbsoluteTimeGetDayOfYear(CFAbsoluteTime at, CFTimeZoneRef tz)
{
    CFGregorianDate date = LocalDate(LocalTime(at, tz, "CFAbsoluteTimeGetDayOfYear"));
    // The distance from 1 January plus one, so 1 March of a leap year is 60 + 1 = 61.
    return SInt32(cftime::DaysFromCivil(date.year, unsigned(date.month), unsigned(date.day)) -
                  cftime::DaysFromCivil(date.year, 1, 1) + 1);
}
