// Test side of Gestalt: the answer of each selector ('sysv' answers 0x1040 until a test sets it).
#pragma once

#include <mac/Gestalt.h>

namespace mac::testing {

void SetGestalt(OSType selector, SInt32 value);
void RemoveGestalt(OSType selector);
void ResetGestalt();

}  // namespace mac::testing
