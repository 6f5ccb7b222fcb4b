// Test controls of the Unicode Utilities stand-in.
#pragma once

#include <vector>

#include <mac/UnicodeUtilities.h>

namespace mac_testing {

// Options of the UCCompareTextDefault calls since the last reset, oldest first (the last 256).
std::vector<UCCollateOptions> UCCompareOptionsSeen();
void UCResetCompareLog();

// The next UCCompareTextDefault call answers err and leaves its outputs untouched.
void UCFailNextCompare(OSStatus err);

} // namespace mac_testing
