/*
 * Implements CFTimeZone objects that are either named, with ICU supplying the offset for a moment,
 * or fixed, with the offset stored in the object. The offset queries, including those of the date
 * functions, end in TimeZone::OffsetsAt. The system zone is made on first demand and kept behind a
 * lock until a reset; a zone chosen by a test takes the place of the machine's own.
 */
#include "TimeZone.h"

#include <mac/CFString.h>
#include <mac/testing/CFTime.h>

#include <unicode/ucal.h>
#include <unicode/ustring.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

namespace cftime {

namespace {

std::u16string ToUChars(const std::string& utf8)
{
    // UTF-16 needs at most one unit per UTF-8 byte, so this size suffices, with one more for the
    // terminator. A failed conversion gives an empty string, which IsKnownZone refuses.
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &length, utf8.data(),
                  int32_t(utf8.size()), &status);
    out.resize(U_SUCCESS(status) ? size_t(length) : 0);
    return out;
}

std::string FromUChars(const UChar* text, int32_t length)
{
    // One UTF-16 unit takes at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units.
    std::string out(size_t(length) * 3 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &written, text, length, &status);
    out.resize(U_SUCCESS(status) ? size_t(written) : 0);
    return out;
}

bool IsKnownZone(const std::string& identifier)
{
    std::u16string id = ToUChars(identifier);
    if (id.empty())
        return false;
    UChar canonical[128];
    UBool isSystemID = false;
    UErrorCode status = U_ZERO_ERROR;
    ucal_getCanonicalTimeZoneID(reinterpret_cast<const UChar*>(id.data()), int32_t(id.size()), canonical, 128,
                                &isSystemID, &status);
    // ICU also succeeds on custom identifiers such as "GMT+3", but reports them as not being
    // system ones, so both conditions are needed.
    return U_SUCCESS(status) && isSystemID;
}

std::string MachineZone()
{
    UChar id[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getDefaultTimeZone(id, 128, &status);
    return U_SUCCESS(status) ? FromUChars(id, length) : std::string("GMT");
}

std::string FixedName(int32_t seconds)
{
    if (seconds == 0)
        return "GMT";
    // The sign is taken off before dividing and printed separately: -12600 gives 210 minutes and
    // the name GMT-0330.
    int32_t minutes = std::abs(seconds) / 60;
    char text[16];
    std::snprintf(text, sizeof text, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

// chosen takes effect when cached is next filled, so a change to it must be followed by a reset.
// cached holds a reference of its own.
struct SystemZone {
    std::mutex lock;
    std::string chosen;  // empty: the machine's zone
    CFTimeZoneRef cached = nullptr;
};

SystemZone& TheSystemZone()
{
    static SystemZone zone;
    return zone;
}

}  // namespace

CFTypeID TimeZone::staticTypeID()
{
    static const CFTypeID id = cf::registerType("CFTimeZone");
    return id;
}

// The CF form of the name is made once and lives as long as the zone, so CFTimeZoneGetName can
// hand it out without a new reference.
TimeZone::TimeZone(std::string name, std::optional<int32_t> fixed)
    : cf::Object(staticTypeID()), name_(std::move(name)), fixed_(fixed),
      nameString_(CFStringCreateWithCString(kCFAllocatorDefault, name_.c_str(), kCFStringEncodingUTF8))
{
}

TimeZone::~TimeZone()
{
    if (nameString_)
        CFRelease(nameString_);
}

TimeZone* TimeZone::Named(const std::string& identifier)
{
    if (!IsKnownZone(identifier))
        return nullptr;
    return new TimeZone(identifier, std::nullopt);
}

// Does not check the offset; CFTimeZoneCreateWithTimeIntervalFromGMT limits it before calling.
TimeZone* TimeZone::Fixed(int32_t secondsFromGMT)
{
    return new TimeZone(FixedName(secondsFromGMT), secondsFromGMT);
}

void TimeZone::OffsetsAt(CFAbsoluteTime at, int32_t& total, int32_t& daylight) const
{
    if (fixed_) {
        total = *fixed_;
        daylight = 0;
        return;
    }
    std::u16string id = ToUChars(name_);
    UErrorCode status = U_ZERO_ERROR;
    UCalendar* calendar = ucal_open(reinterpret_cast<const UChar*>(id.data()), int32_t(id.size()), "en_US_POSIX",
                                    UCAL_GREGORIAN, &status);
    // ICU counts milliseconds since 1970, hence the shift and the factor. ICU calls do nothing
    // once status holds a failure, so a single check after closing the calendar covers the whole
    // sequence.
    ucal_setMillis(calendar, (at + kCFAbsoluteTimeIntervalSince1970) * 1000.0, &status);
    int32_t zone = ucal_get(calendar, UCAL_ZONE_OFFSET, &status);
    int32_t dst = ucal_get(calendar, UCAL_DST_OFFSET, &status);
    ucal_close(calendar);
    if (U_FAILURE(status)) {
        total = daylight = 0;
        return;
    }
    // ICU keeps the standard offset and the daylight part apart, in milliseconds. New York in
    // summer has -18000000 and 3600000, giving a total of -14400 and a daylight part of 3600.
    total = (zone + dst) / 1000;
    daylight = dst / 1000;
}

bool TimeZone::equals(const cf::Object& other) const
{
    // The cast is unchecked, so other must already be known to be a time zone. Comparing fixed_ as
    // well keeps a fixed zone named GMT apart from the named zone GMT.
    const auto& zone = static_cast<const TimeZone&>(other);
    return name_ == zone.name_ && fixed_ == zone.fixed_;
}

CFHashCode TimeZone::hash() const
{
    // The name alone is enough: equal zones have equal names and therefore equal hashes.
    return CFHashCode(std::hash<std::string>()(name_));
}

int32_t SecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at, const char* function)
{
    // Null stands for GMT here, so it is answered before the cast, which receives the calling
    // function's name along with the reference.
    if (!tz)
        return 0;
    const TimeZone* zone = cf::cast<TimeZone>(tz, function);
    if (!zone)
        return 0;
    int32_t total = 0, daylight = 0;
    zone->OffsetsAt(at, total, daylight);
    return total;
}

}  // namespace cftime

using cftime::TimeZone;

CFTypeID CFTimeZoneGetTypeID(void)
{
    return TimeZone::staticTypeID();
}

CFTimeZoneRef CFTimeZoneCopySystem(void)
{
    cftime::SystemZone& system = cftime::TheSystemZone();
    std::lock_guard<std::mutex> guard(system.lock);
    if (!system.cached) {
        TimeZone* zone = TimeZone::Named(system.chosen.empty() ? cftime::MachineZone() : system.chosen);
        // An identifier ICU does not know falls back to GMT, so the cache is filled in either
        // case.
        if (!zone)
            zone = TimeZone::Fixed(0);
        system.cached = cf::toRef<CFTimeZoneRef>(zone);
    }
    // The cache keeps the reference from creation, and this one is for the caller. Retaining under
    // the lock prevents a reset on another thread from releasing the zone in between.
    CFRetain(system.cached);
    return system.cached;
}

void CFTimeZoneResetSystem(void)
{
    cftime::SystemZone& system = cftime::TheSystemZone();
    std::lock_guard<std::mutex> guard(system.lock);
    // Drops the cache's reference alone; zones handed out earlier stay valid through the
    // references their callers hold.
    if (system.cached)
        CFRelease(system.cached);
    system.cached = nullptr;
}

CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef, CFTimeInterval ti)
{
    // Both limits are included, 64800 seconds being 18 hours. NaN needs its own test because it
    // compares false with everything.
    if (std::isnan(ti) || ti < -64800.0 || ti > 64800.0)
        return nullptr;
    // Whole minutes, as the platform keeps them.
    int32_t seconds = int32_t(std::trunc(ti / 60.0)) * 60;
    return cf::toRef<CFTimeZoneRef>(TimeZone::Fixed(seconds));
}

CFTimeZoneRef CFTimeZoneCreateWithName(CFAllocatorRef, CFStringRef name, Boolean)
{
    if (!name) {
        cf::reportMisuse("CFTimeZoneCreateWithName", "null name");
        return nullptr;
    }
    char buffer[256];
    // Fails when the name in UTF-8 does not fit in 255 bytes plus the terminator.
    if (!CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingUTF8))
        return nullptr;
    return cf::toRef<CFTimeZoneRef>(TimeZone::Named(buffer));
}

CFStringRef CFTimeZoneGetName(CFTimeZoneRef tz)
{
    const TimeZone* zone = cf::cast<TimeZone>(tz, "CFTimeZoneGetName");
    return zone ? zone->NameString() : nullptr;
}

CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at)
{
    return cftime::SecondsFromGMT(tz, at, "CFTimeZoneGetSecondsFromGMT");
}

CFTimeInterval CFTimeZoneGetDaylightSavingTimeOffset(CFTimeZoneRef tz, CFAbsoluteTime at)
{
    const TimeZone* zone = cf::cast<TimeZone>(tz, "CFTimeZoneGetDaylightSavingTimeOffset");
    if (!zone)
        return 0;
    int32_t total = 0, daylight = 0;
    zone->OffsetsAt(at, total, daylight);
    return daylight;
}

Boolean CFTimeZoneIsDaylightSavingTime(CFTimeZoneRef tz, CFAbsoluteTime at)
{
    // A fixed zone has a daylight part of 0 and so answers false for all times.
    return CFTimeZoneGetDaylightSavingTimeOffset(tz, at) != 0;
}

namespace mac::testing {

bool SetSystemTimeZone(const char* identifier)
{
    // Checked before anything changes, so an unknown identifier leaves the present zone in force.
    if (identifier && !cftime::IsKnownZone(identifier))
        return false;
    {
        // The inner scope releases the lock before CFTimeZoneResetSystem takes the same mutex;
        // holding it across that call would deadlock.
        cftime::SystemZone& system = cftime::TheSystemZone();
        std::lock_guard<std::mutex> guard(system.lock);
        system.chosen = identifier ? identifier : "";
    }
    CFTimeZoneResetSystem();
    return true;
}

}  // namespace mac::testing
