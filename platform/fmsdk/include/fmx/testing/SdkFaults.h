// Test access to the host SDK stand-in: make a wrapper call fail the way a host can.
#pragma once

#include <cstdint>

#include "fmx/FMXTypes.h"

namespace fmsdk::testing {

// The next wrapper call raises fmx::Exception with this code, 0 ("no error") included.
inline void ThrowFromNextCall(int32_t code) { fmx::detail::InjectedFailure() = code; }

}  // namespace fmsdk::testing
