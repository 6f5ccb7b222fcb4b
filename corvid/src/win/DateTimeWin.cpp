/*
 * Turns the Windows system clock, or a given file time, into whole Unix seconds held in a
 * DateTime.
 */
#include "WinClock.h"

#include <windows.h>

namespace __Corvid__ {

namespace {

// 100-nanosecond units from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDifference = 116444736000000000LL;

}  // namespace

DateTime DateTimeFromFileTime(uint64_t fileTime)
{
    const int64_t units = int64_t(fileTime) - kEpochDifference;
    // Tested before the division, which rounds towards zero: -5 / 10000000 gives 0, a valid time.
    if (units < 0)
        return DateTime();
    return DateTime(units / 10000000);
}

DateTime DateTime::Now()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return DateTimeFromFileTime(uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime);
}

}  // namespace __Corvid__
