// Test side of the clocks and time zones: both clocks can be set and advanced, and the system
// time zone is the one the test chooses.
#pragma once

#include <mac/CFDate.h>
#include <mac/MacTypes.h>

namespace mac::testing {

// The wall clock stops at the given time until advanced or released.
void SetAbsoluteTime(CFAbsoluteTime at);
void SetUnixTime(double secondsSince1970);
void AdvanceAbsoluteTime(CFTimeInterval seconds);
// The microsecond clock likewise.
void SetMicroseconds(UInt64 micros);
void AdvanceMicroseconds(UInt64 micros);
// Both clocks follow the machine's clocks again.
void UseRealClocks();

// The zone CFTimeZoneCopySystem answers from now on ("America/New_York"); null restores the
// machine's own zone. Answers false for an unknown identifier.
bool SetSystemTimeZone(const char* identifier);

// Restores real clocks and the machine's zone at the end of a scope.
class ClockScope {
public:
    ClockScope() = default;
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;
};

}  // namespace mac::testing
