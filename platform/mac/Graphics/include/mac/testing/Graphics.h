// Test side of the drawing stubs: each call is recorded as one line of text, such as
// "CGContextFillRect(0,0,10,20)"; contexts are made by tests; live objects are counted.
#pragma once

#include <mac/CoreGraphics.h>

#include <string>
#include <vector>

namespace mac::testing {

std::vector<std::string> GraphicsCalls();
void ResetGraphicsCalls();
CGContextRef NewGraphicsContext();
// Images, providers and contexts not yet released.
int LiveGraphicsObjects();

}  // namespace mac::testing
