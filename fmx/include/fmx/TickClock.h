// The monotonic microsecond clock of the task managers.
#pragma once

#include <cstdint>

namespace fmx {

// Microseconds since system start; never goes back.
uint64_t GetTickMicroseconds();
// Gives up what keeps the clock going between readings (the system timer on Windows) until the
// next reading; a plug-in calls it as it goes, so that nothing of its library outlives it.
void ReleaseTickTimer();

} // namespace fmx
