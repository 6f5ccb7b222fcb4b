// The monotonic microsecond clock of the task managers.
#pragma once

#include <cstdint>

namespace fmx {

// Microseconds since system start; never goes back.
uint64_t GetTickMicroseconds();

} // namespace fmx
