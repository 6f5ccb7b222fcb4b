// Test access to the dynamic loader stand-in.
#pragma once

#include <string>
#include <vector>

namespace mac::testing {

// Paths of the images added so far, in load order.
std::vector<std::string> LoadedImagePaths();

}  // namespace mac::testing
