// The millisecond tick count of the task clocks, kept in 64 bits across the 49.7-day wrap of the
// system's 32-bit count.
#pragma once

#include <cstdint>

namespace fmx {

typedef uint32_t (*TickSource)();

// Starts counting afresh from the given source (the system's tick count when null); the next
// reading begins at the source's value.
void UseTickSource(TickSource source);
// The count in milliseconds, brought up to date.
uint64_t TickMilliseconds();

}  // namespace fmx
