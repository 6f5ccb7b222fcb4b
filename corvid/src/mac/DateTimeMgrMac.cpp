// Time zones and calendar fields through CoreFoundation.
#include "corvid/DateTimeMgr.h"

#include <mac/CFTimeZone.h>

#include <cmath>
#include <new>
#include <stdexcept>

namespace __Corvid__ {

namespace {

// Seconds from 1970 to the reference date of absolute times (2001).
constexpr double kSince1970 = 978307200.0;

CFAbsoluteTime AbsoluteOf(DateTime t) { return double(t.Seconds()) - kSince1970; }

void FillDerivedFields(CFAbsoluteTime at, CFTimeZoneRef zone, struct tm& fields)
{
    fields.tm_wday = CFAbsoluteTimeGetDayOfWeek(at, zone) % 7;
    fields.tm_yday = CFAbsoluteTimeGetDayOfYear(at, zone) - 1;
    fields.tm_isdst = CFTimeZoneIsDaylightSavingTime(zone, at) ? 1 : 0;
}

} // namespace

DateTimeMgr::DateTimeMgr() : fUTC(nullptr), fSystem(nullptr)
{
    fUTC = CreateFixedZone(0);
    fSystem = CFTimeZoneCopySystem();
    if (!fSystem) {
        ReleaseZone(fUTC);
        throw std::bad_alloc();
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
    CFTimeZoneResetSystem();
    if (CFTimeZoneRef zone = CFTimeZoneCopySystem()) {
        ReleaseZone(fSystem);
        fSystem = zone;
    }
}

void DateTimeMgr::RefreshSystemZoneTask(unsigned char, DeferredTaskMgr::TaskLink&)
{
    if (Exists())
        GetInstance().RefreshSystemZone();
}

TimeZoneRef DateTimeMgr::CreateFixedZone(int32_t secondsFromGMT)
{
    if (secondsFromGMT < -64800 || secondsFromGMT > 64800)
        throw std::invalid_argument("invalid time zone offset");
    CFTimeZoneRef zone = CFTimeZoneCreateWithTimeIntervalFromGMT(kCFAllocatorDefault, secondsFromGMT);
    if (!zone)
        throw std::bad_alloc();
    return zone;
}

void DateTimeMgr::ReleaseZone(TimeZoneRef zone)
{
    if (zone)
        CFRelease(zone);
}

struct tm* DateTimeMgr::BreakTime(DateTime t, TimeZoneRef zone, struct tm& fields)
{
    if (!t.IsValid())
        return nullptr;
    CFAbsoluteTime at = AbsoluteOf(t);
    CFGregorianDate date = CFAbsoluteTimeGetGregorianDate(at, zone);
    if (!CFGregorianDateIsValid(date, kCFGregorianAllUnits))
        return nullptr;
    fields = {};
    fields.tm_sec = int(date.second);
    fields.tm_min = date.minute;
    fields.tm_hour = date.hour;
    fields.tm_mday = date.day;
    fields.tm_mon = date.month - 1;
    fields.tm_year = date.year - 1900;
    FillDerivedFields(at, zone, fields);
    return &fields;
}

DateTime DateTimeMgr::MakeTime(struct tm& fields, TimeZoneRef zone)
{
    CFGregorianDate date;
    date.year = fields.tm_year + 1900;
    date.month = SInt8(fields.tm_mon + 1);
    date.day = SInt8(fields.tm_mday);
    date.hour = SInt8(fields.tm_hour);
    date.minute = SInt8(fields.tm_min);
    date.second = fields.tm_sec;
    if (fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour < 0 ||
        fields.tm_hour > 23 || fields.tm_min < 0 || fields.tm_min > 59 || fields.tm_sec < 0 || fields.tm_sec > 59 ||
        !CFGregorianDateIsValid(date, kCFGregorianAllUnits))
        return DateTime();
    CFAbsoluteTime at = CFGregorianDateGetAbsoluteTime(date, zone);
    FillDerivedFields(at, zone, fields);
    return DateTime(int64_t(std::trunc(at + kSince1970)));
}

bool DateTimeMgr::GetOffsetFromGMT(TimeZoneRef zone, DateTime t, int32_t& seconds)
{
    seconds = int32_t(std::trunc(CFTimeZoneGetSecondsFromGMT(zone, AbsoluteOf(t))));
    return true;
}

bool DateTimeMgr::IsDaylightSavingTime(TimeZoneRef zone, DateTime t)
{
    return CFTimeZoneIsDaylightSavingTime(zone, AbsoluteOf(t));
}

} // namespace __Corvid__
