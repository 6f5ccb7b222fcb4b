// Time zones and calendar fields over the system's time-zone record.
#include "corvid/DateTimeMgr.h"

#include "TimeZoneImp.h"

namespace __Corvid__ {

namespace {

constexpr int64_t kDay = 86400;

void FillFields(int64_t wall, bool daylight, struct tm& fields)
{
    int64_t days = wall / kDay, rest = wall % kDay;
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    int64_t year;
    int32_t month, day;
    CivilFromDays(days, year, month, day);
    fields = {};
    fields.tm_sec = int(rest % 60);
    fields.tm_min = int(rest / 60 % 60);
    fields.tm_hour = int(rest / 3600);
    fields.tm_mday = day;
    fields.tm_mon = month - 1;
    fields.tm_year = int(year - 1900);
    fields.tm_wday = int(((days % 7) + 11) % 7);
    fields.tm_yday = int(days - DaysFromCivil(year, 1, 1));
    fields.tm_isdst = daylight ? 1 : 0;
}

bool ValidDate(const struct tm& f)
{
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (f.tm_mon < 0 || f.tm_mon > 11 || f.tm_mday < 1 || f.tm_hour < 0 || f.tm_hour > 23 || f.tm_min < 0 ||
        f.tm_min > 59 || f.tm_sec < 0 || f.tm_sec > 59 || f.tm_mday > kDays[f.tm_mon])
        return false;
    const int64_t year = int64_t(f.tm_year) + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return !(f.tm_mon == 1 && f.tm_mday == 29 && !leap);
}

}  // namespace

DateTimeMgr::DateTimeMgr() : fUTC(nullptr), fSystem(nullptr)
{
    fUTC = CreateFixedZone(0);
    try {
        fSystem = TimeZoneImp::CreateSystemZone();
        fSystem->AddRef();
    } catch (...) {
        ReleaseZone(fUTC);
        throw;
    }
}

DateTimeMgr::~DateTimeMgr()
{
    Remove(0);
    ReleaseZone(fSystem);
    ReleaseZone(fUTC);
}

void DateTimeMgr::RefreshSystemZone()
{
    try {
        TimeZoneImp* zone = TimeZoneImp::CreateSystemZone();
        zone->AddRef();
        ReleaseZone(fSystem);
        fSystem = zone;
    } catch (...) {
    }
}

void DateTimeMgr::RefreshSystemZoneTask(unsigned char, DeferredTaskMgr::TaskLink&)
{
    if (Exists())
        GetInstance().RefreshSystemZone();
}

TimeZoneRef DateTimeMgr::CreateFixedZone(int32_t secondsFromGMT)
{
    TimeZoneImp* zone = TimeZoneImp::CreateFixedZone(secondsFromGMT);
    zone->AddRef();
    return zone;
}

void DateTimeMgr::ReleaseZone(TimeZoneRef zone)
{
    if (zone)
        zone->Release();
}

struct tm* DateTimeMgr::BreakTime(DateTime t, TimeZoneRef zone, struct tm& fields)
{
    if (!t.IsValid() || !zone)
        return nullptr;
    FillFields(int64_t(t.Seconds()) + zone->SecondsFromGMT(t), zone->IsDaylightTime(t), fields);
    return &fields;
}

DateTime DateTimeMgr::MakeTime(struct tm& fields, TimeZoneRef zone)
{
    if (!zone || !ValidDate(fields))
        return DateTime();
    const int64_t wall = DaysFromCivil(int64_t(fields.tm_year) + 1900, fields.tm_mon + 1, fields.tm_mday) * kDay +
                         fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
    // The standard reading where it holds (so the repeated hour reads as standard time), else
    // the daylight reading where that holds; a skipped hour reads as standard time.
    int64_t utc = wall - zone->StandardSecondsFromGMT();
    if (zone->HasDaylightTime() && zone->IsDaylightTime(DateTime(utc))) {
        const int64_t daylight = wall - zone->DaylightSecondsFromGMT();
        if (zone->IsDaylightTime(DateTime(daylight)))
            utc = daylight;
    }
    FillFields(wall, zone->IsDaylightTime(DateTime(utc)), fields);
    return DateTime(utc);
}

bool DateTimeMgr::GetOffsetFromGMT(TimeZoneRef zone, DateTime t, int32_t& seconds)
{
    seconds = zone ? zone->SecondsFromGMT(t) : 0;
    return zone != nullptr;
}

bool DateTimeMgr::IsDaylightSavingTime(TimeZoneRef zone, DateTime t) { return zone && zone->IsDaylightTime(t); }

}  // namespace __Corvid__
