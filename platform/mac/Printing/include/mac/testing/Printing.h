// Test access to the printing stand-in.
#pragma once

#include <cstddef>

#include "mac/Printing.h"

namespace mac::testing {

// The paper and page of the default page format (US Letter with 18-point margins until set).
void SetDefaultPaper(const PMRect& paper, const PMRect& page);
void ResetPrinting();
// The next call of that name ("PMCreateSession" and the like) answers the error instead.
void FailNextPrintingCall(const char* name, OSStatus error);
// Sessions and page formats not yet released.
size_t LivePrintingObjects();

}  // namespace mac::testing
