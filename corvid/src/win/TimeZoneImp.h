// A Windows time zone: an offset from local standard time to UTC and, when the zone keeps
// daylight time, the two yearly transition rules as the system reports them.
#pragma once

#include <cstdint>
#include <ctime>

#include "corvid/DateTime.h"
#include "corvid/RefCountedObj.h"

struct _TIME_ZONE_INFORMATION;

namespace __Corvid__ {

class TimeZoneImp : public RefCountedObj {
public:
    // One transition: the system's date fields; year 0 repeats every year, day is then the week
    // of the month (5 the last) and dayOfWeek the weekday (0 Sunday).
    struct Rule {
        int32_t second = 0, minute = 0, hour = 0, day = 0, month = 0, year = 0, dayOfWeek = 0, unused1 = 0,
                unused2 = 0;
    };

    // The system zone; throws std::runtime_error "System time zone information is unavailable".
    static TimeZoneImp* CreateSystemZone();
    // Throws std::invalid_argument "invalid time zone offset" outside -64800 to 64800 seconds.
    static TimeZoneImp* CreateFixedZone(int32_t secondsFromGMT);
    // A zone from the system's record (the failure value of the query is the caller's concern).
    static TimeZoneImp* FromInformation(const _TIME_ZONE_INFORMATION& info);

    // Whole seconds east of GMT at t, daylight time included.
    int32_t SecondsFromGMT(DateTime t) const;
    bool IsDaylightTime(DateTime t) const;
    bool HasDaylightTime() const { return fDaylight; }
    int32_t StandardSecondsFromGMT() const { return -fOffsetToUTC; }
    int32_t DaylightSecondsFromGMT() const { return -(fOffsetToUTC + fDaylightDelta); }

private:
    TimeZoneImp() = default;
    // The UTC second of a rule's transition in a year; the wall clock it is given in runs
    // wallOffset seconds ahead of UTC.
    static int64_t TransitionUTC(const Rule& rule, int32_t year, int32_t wallOffset);

    int32_t fOffsetToUTC = 0;  // local standard time + offset = UTC
    bool fDaylight = false;
    int32_t fDaylightDelta = 0;  // added to the offset while daylight time holds
    Rule fStandardStart, fDaylightStart;
};

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int64_t year, int32_t month, int32_t day);
void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day);

}  // namespace __Corvid__
