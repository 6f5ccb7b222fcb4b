#include "fmx/TickClock.h"

#include <mac/DriverServices.h>

namespace fmx {

uint64_t GetTickMicroseconds()
{
    UnsignedWide now{0, 0};
    Microseconds(&now);
    return (uint64_t(now.hi) << 32) | now.lo;
}

} // namespace fmx
