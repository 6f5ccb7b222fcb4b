// Test access to the bundle stand-in.
#pragma once

#include <string>

namespace mac::testing {

// Makes the bundle at a POSIX path the process's main bundle (by default the folder of the
// running executable).
void SetMainBundlePath(const std::string& path);

}  // namespace mac::testing
