// Upper halves of the Mac Roman and Windows-1252 translation tables (bytes 128 to 255), each the
// inverse of the other; characters without a counterpart trade places, none becomes '?'.
#pragma once

#include <cstdint>

namespace fmx {

extern const uint8_t kMacRomanToWindows[256];
extern const uint8_t kWindowsToMacRoman[256];

}  // namespace fmx
