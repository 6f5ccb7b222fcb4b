// CoreFoundation time zones: named zones from the system's time zone data, fixed offsets from
// GMT, and the system's zone.
#pragma once

#include <mac/CFBase.h>
#include <mac/CFDate.h>

CFTypeID CFTimeZoneGetTypeID(void);

// The system's zone (a copy the caller releases); the same zone until CFTimeZoneResetSystem.
CFTimeZoneRef CFTimeZoneCopySystem(void);
// Forgets the cached system zone so that the next copy reads it again.
void CFTimeZoneResetSystem(void);
// A zone of a fixed offset in seconds from GMT, without daylight saving time; null when the
// offset is not whole minutes within 18 hours.
CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef allocator, CFTimeInterval ti);
// A zone by its identifier ("Europe/Berlin"); null when unknown.
CFTimeZoneRef CFTimeZoneCreateWithName(CFAllocatorRef allocator, CFStringRef name, Boolean tryAbbrev);

CFStringRef CFTimeZoneGetName(CFTimeZoneRef tz);
// Offset from GMT at the time, daylight saving time included.
CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at);
Boolean CFTimeZoneIsDaylightSavingTime(CFTimeZoneRef tz, CFAbsoluteTime at);
CFTimeInterval CFTimeZoneGetDaylightSavingTimeOffset(CFTimeZoneRef tz, CFAbsoluteTime at);
