// A libappshim with a few of its exports, recording what the plug-in asks of it.
#include <cstdint>

#include "mac/MacTypes.h"

namespace {
int sSecureCalls = 0;
WindowRef sLastWindow = nullptr;
uint8_t sLastSecure = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SecureCocoaWindow(WindowRef window, uint8_t secure)
{
    ++sSecureCalls;
    sLastWindow = window;
    sLastSecure = secure;
}

__attribute__((visibility("default"))) bool RunFMMenuItem(uint16_t index) { return index == 7; }

// What the tests read back.
__attribute__((visibility("default"))) int ShimStubSecureCalls(WindowRef* window, uint8_t* secure)
{
    *window = sLastWindow;
    *secure = sLastSecure;
    return sSecureCalls;
}
}
