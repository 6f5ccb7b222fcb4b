/*
 * Computes a zone's offset from GMT at an instant, from the system's record or from a fixed
 * offset. Offsets are stored the way Windows gives its bias, as seconds added to local time to
 * reach UTC, and change sign on the way in or out. IsDaylightTime finds the local year of the
 * instant, has TransitionUTC turn the two rules into UTC seconds of that year, and compares;
 * SecondsFromGMT builds on its answer. The calendar arithmetic counts days from 1970-01-01 without
 * the C library.
 */
#include "TimeZoneImp.h"

#include <windows.h>

#include <new>
#include <stdexcept>

namespace __Corvid__ {

namespace {

constexpr int64_t kDay = 86400;

TimeZoneImp::Rule RuleOf(const SYSTEMTIME& date)
{
    TimeZoneImp::Rule rule;
    rule.second = date.wSecond;
    rule.minute = date.wMinute;
    rule.hour = date.wHour;
    rule.day = date.wDay;
    rule.month = date.wMonth;
    // Counted from 1900, so 2024 is kept as 124. The 0 of a yearly rule stays 0, which
    // TransitionUTC tests for.
    rule.year = date.wYear > 1900 ? date.wYear - 1900 : date.wYear;
    rule.dayOfWeek = date.wDayOfWeek;
    return rule;
}

bool IsLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int64_t year, int32_t month)
{
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Weekday of a day count since 1970 (a Thursday), Sunday 0.
int32_t WeekdayOf(int64_t days) { return int32_t(((days % 7) + 11) % 7); }

}  // namespace

int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day)
{
    // Years run from March here, which puts the leap day last: January 2024 counts as month 10 of
    // 2023.
    year -= month <= 2;
    // An era is 400 years, or 146097 days. The adjustment makes the division round down for
    // negative years: -1 falls in era -1, not 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Days before the month, with March as 0: 1 April gives (153 * 1 + 2) / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 days lie between 0000-03-01, where era 0 starts, and 1970-01-01.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. On an era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would be 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = int32_t(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int32_t(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

TimeZoneImp* TimeZoneImp::FromInformation(const TIME_ZONE_INFORMATION& info)
{
    auto* zone = new TimeZoneImp;
    zone->fOffsetToUTC = int32_t(info.Bias) * 60;
    if (info.StandardDate.wMonth != 0)
        zone->fOffsetToUTC += int32_t(info.StandardBias) * 60;
    if (info.DaylightDate.wMonth != 0 && info.DaylightBias != 0) {
        zone->fDaylight = true;
        // Relative to the standard offset, in seconds: biases of -60 and 0 minutes give -3600, so
        // local time moves an hour further ahead.
        zone->fDaylightDelta = int32_t(info.DaylightBias - info.StandardBias) * 60;
        zone->fStandardStart = RuleOf(info.StandardDate);
        zone->fDaylightStart = RuleOf(info.DaylightDate);
    }
    return zone;
}

TimeZoneImp* TimeZoneImp::CreateSystemZone()
{
    TIME_ZONE_INFORMATION info;
    if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID)
        throw std::runtime_error("System time zone information is unavailable");
    return FromInformation(info);
}

TimeZoneImp* TimeZoneImp::CreateFixedZone(int32_t secondsFromGMT)
{
    if (secondsFromGMT < -64800 || secondsFromGMT > 64800)
        throw std::invalid_argument("invalid time zone offset");
    auto* zone = new TimeZoneImp;
    zone->fOffsetToUTC = -secondsFromGMT;
    return zone;
}

int64_t TimeZoneImp::TransitionUTC(const Rule& rule, int32_t year, int32_t wallOffset)
{
    if (rule.month < 1 || rule.month > 12)
        return INT64_MIN;
    int64_t days;
    if (rule.year != 0) {
        // An absolute date, valid for its own year only.
        if (rule.year + 1900 != year)
            return INT64_MIN;
        days = DaysFromCivil(year, rule.month, rule.day);
    } else {
        const int64_t first = DaysFromCivil(year, rule.month, 1);
        // The first such weekday of the month, moved on by whole weeks. For the last Sunday of
        // October 2024 the 1st is a Tuesday: 1 + 5 + 28 = 34, which the loop takes back to 27.
        int32_t dayOfMonth = 1 + (rule.dayOfWeek - WeekdayOf(first) + 7) % 7 + 7 * (rule.day - 1);
        while (dayOfMonth > DaysInMonth(year, rule.month))
            dayOfMonth -= 7;
        days = first + dayOfMonth - 1;
    }
    const int64_t wall = days * kDay + rule.hour * 3600 + rule.minute * 60 + rule.second;
    // For a clock one hour ahead of UTC, 02:00 on the wall is 01:00 UTC.
    return wall - wallOffset;
}

bool TimeZoneImp::IsDaylightTime(DateTime t) const
{
    if (!fDaylight || !t.IsValid())
        return false;
    const int64_t utc = t.Seconds();
    int64_t year;
    int32_t month, day;
    // The rules belong to a local year, which can differ from the UTC year around New Year, so the
    // year is taken on the standard clock.
    CivilFromDays((utc - fOffsetToUTC) / kDay, year, month, day);
    // Daylight time begins on the standard clock and ends on the daylight clock.
    const int64_t begins = TransitionUTC(fDaylightStart, int32_t(year), -fOffsetToUTC);
    const int64_t ends = TransitionUTC(fStandardStart, int32_t(year), -(fOffsetToUTC + fDaylightDelta));
    // A year without both transitions counts as standard time throughout.
    if (begins == INT64_MIN || ends == INT64_MIN)
        return false;
    if (begins < ends)
        return utc >= begins && utc < ends;
    return utc >= begins || utc < ends;  // southern hemisphere: daylight time spans the new year
}

int32_t TimeZoneImp::SecondsFromGMT(DateTime t) const
{
    return -(fOffsetToUTC + (IsDaylightTime(t) ? fDaylightDelta : 0));
}

}  // namespace __Corvid__
