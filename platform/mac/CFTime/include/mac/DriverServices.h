// The microsecond clock of the system (time since start-up).
#pragma once

#include <mac/MacTypes.h>

struct UnsignedWide {
    UInt32 lo;
    UInt32 hi;
};

extern "C" void Microseconds(UnsignedWide* microTickCount);
