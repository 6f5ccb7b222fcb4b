// Counter primitives for the foundation library's reference counts. Plain, unlocked operations:
// every count is touched on the host's main thread only.
#pragma once

#include <cstdint>

namespace fmx {

// Stores value; answers the previous one.
int32_t ExchangeLong(int32_t& counter, int32_t value);
// Add or take one; answer the previous value.
int32_t IncrementLong(int32_t& counter);
int32_t DecrementLong(int32_t& counter);

} // namespace fmx
