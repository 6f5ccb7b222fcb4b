/*
 * Converts between calendar dates and day numbers with integer arithmetic alone, going through
 * 1970 as the internal base and shifting to 2001 at the public edge.
 */
#include "Gregorian.h"

namespace cftime {

namespace {

// Days from 1970-01-01 to 2001-01-01.
constexpr int64_t kDays1970To2001 = 11323;

// Days since 1970-01-01 of a civil date (era-based algorithm over 400-year cycles).
int64_t DaysFrom1970(int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so January and February belong to the year before and the leap day
    // falls at the end.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

}  // namespace

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    return DaysFrom1970(year, month, day) - kDays1970To2001;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    // Undoes the steps above: day 0 gives era 5 and day 306 of it, which comes out as 2001-01-01.
    int64_t z = days + kDays1970To2001 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = int64_t(yoe) + era * 400 + (month <= 2);
}

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(int64_t year, unsigned month)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero makes any day of such a month invalid for CFGregorianDateIsValid.
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && IsLeapYear(year));
}

}  // namespace cftime
