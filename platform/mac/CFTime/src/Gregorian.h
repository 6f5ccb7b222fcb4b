// Proleptic Gregorian calendar arithmetic on days since 2001-01-01.
#pragma once

#include <cstdint>

namespace cftime {

// Days from 2001-01-01 to the date (month 1-12); negative before.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);
bool IsLeapYear(int64_t year);
unsigned DaysInMonth(int64_t year, unsigned month);

}  // namespace cftime
