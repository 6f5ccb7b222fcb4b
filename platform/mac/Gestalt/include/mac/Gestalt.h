// Gestalt: facts about the system, by four-character selector.
#pragma once

#include <mac/MacTypes.h>

enum : OSType {
    gestaltSystemVersion = 'sysv',  // BCD version: 0x1040 is 10.4.0
};

enum : OSErr { gestaltUndefSelectorErr = -5551 };

extern "C" OSErr Gestalt(OSType selector, SInt32* response);
