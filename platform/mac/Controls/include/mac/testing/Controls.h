// Test access to the Control Manager stand-in.
#pragma once

#include <cstddef>

#include "mac/Controls.h"

namespace mac::testing {

// Controls alive, of every window.
size_t ControlCount();
// Disposes of every control.
void DisposeAllControls();

}  // namespace mac::testing
