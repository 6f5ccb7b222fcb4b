// The object behind a CFTimeZoneRef.
#pragma once

#include <mac/CFTimeZone.h>
#include <mac/cf/CFObject.h>

#include <optional>
#include <string>

namespace cftime {

class TimeZone : public cf::Object {
public:
    static CFTypeID staticTypeID();

    // A zone of the system's time zone data; null for an unknown identifier.
    static TimeZone* Named(const std::string& identifier);
    static TimeZone* Fixed(int32_t secondsFromGMT);

    const std::string& Name() const { return name_; }
    CFStringRef NameString() const { return nameString_; }
    // Offset from GMT at the time and the daylight saving part of it, in seconds.
    void OffsetsAt(CFAbsoluteTime at, int32_t& total, int32_t& daylight) const;

    bool equals(const cf::Object& other) const override;
    CFHashCode hash() const override;
    std::string description() const override { return name_; }

private:
    TimeZone(std::string name, std::optional<int32_t> fixed);
    ~TimeZone() override;

    std::string name_;
    std::optional<int32_t> fixed_;
    CFStringRef nameString_;
};

// Offset from GMT of tz (GMT for null) at the time, in seconds.
int32_t SecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at, const char* function);

}  // namespace cftime
