// The system clock's conversion, apart from the clock so that tests can feed it any file time.
#pragma once

#include <cstdint>

#include "corvid/DateTime.h"

namespace __Corvid__ {

// A system file time (100 ns units since 1601) as a DateTime; before 1970 or past the maximum
// it is invalid.
DateTime DateTimeFromFileTime(uint64_t fileTime);

}  // namespace __Corvid__
