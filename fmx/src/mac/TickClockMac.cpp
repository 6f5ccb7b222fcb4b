#include "fmx/TickClock.h"

#include <mac/DriverServices.h>

namespace fmx {

uint64_t GetTickMicroseconds()
{
    UnsignedWide now{0, 0};
    Microseconds(&now);
    return (uint64_t(now.hi) << 32) | now.lo;
}

// The system's microsecond count needs nothing kept alive.
void ReleaseTickTimer() {}

} // namespace fmx
