/*
 * Plain, non-atomic counter steps that return the value held before: incrementing 4 returns 4,
 * leaving 5.
 */
#include "fmx/Counters.h"

namespace fmx {

int32_t ExchangeLong(int32_t& counter, int32_t value)
{
    const int32_t previous = counter;
    counter = value;
    return previous;
}

int32_t IncrementLong(int32_t& counter) { return counter++; }

int32_t DecrementLong(int32_t& counter) { return counter--; }

} // namespace fmx
