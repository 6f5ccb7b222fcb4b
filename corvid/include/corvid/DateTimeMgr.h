// The clock's time zones: UTC and the system zone, used to break a DateTime into calendar fields
// and back.
#pragma once

#include "corvid/DateTime.h"
#include "corvid/DeferredTaskMgr.h"
#include "corvid/Singleton.h"

#include <cstdint>
#include <ctime>

#if defined(_WIN32)
namespace __Corvid__ {
class TimeZoneImp;
typedef TimeZoneImp* TimeZoneRef;
} // namespace __Corvid__
#else
typedef const struct __CFTimeZone* CFTimeZoneRef;
namespace __Corvid__ {
typedef CFTimeZoneRef TimeZoneRef;
} // namespace __Corvid__
#endif

namespace __Corvid__ {

class DateTimeMgr : public DeferredTaskMgr::TaskLink, public Singleton<DateTimeMgr> {
public:
    DateTimeMgr();
    ~DateTimeMgr() override;

    TimeZoneRef UTCZone() const { return fUTC; }
    TimeZoneRef SystemZone() const { return fSystem; }

    // Reads the system zone again; keeps the old one when that fails.
    void RefreshSystemZone();
    // A deferred-task function that refreshes the system zone.
    static void RefreshSystemZoneTask(unsigned char hostCallKind, DeferredTaskMgr::TaskLink& link);

    // A zone offset from GMT by -64800 to 64800 seconds; the caller releases it (ReleaseZone).
    // Throws std::invalid_argument "invalid time zone offset" otherwise.
    static TimeZoneRef CreateFixedZone(int32_t secondsFromGMT);
    static void ReleaseZone(TimeZoneRef zone);

    // The calendar fields of t in zone; null when they do not form a valid date.
    static struct tm* BreakTime(DateTime t, TimeZoneRef zone, struct tm& fields);
    // The DateTime of the fields in zone (weekday, day of the year and daylight flag filled in);
    // invalid for an invalid date or one outside the DateTime range.
    static DateTime MakeTime(struct tm& fields, TimeZoneRef zone);
    // Whole seconds east of GMT.
    static bool GetOffsetFromGMT(TimeZoneRef zone, DateTime t, int32_t& seconds);
    static bool IsDaylightSavingTime(TimeZoneRef zone, DateTime t);

private:
    TimeZoneRef fUTC;
    TimeZoneRef fSystem;
};

} // namespace __Corvid__
