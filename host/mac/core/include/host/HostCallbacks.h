// The host callback table a plug-in finds at byte 32 of the call block: 12 words, each the
// address of one of these functions in the host's executable.
#pragma once

#include <cstdint>

#include "fmx/FMXBase.h"
#include "host/CallBlock.h"
#include "mac/MacTypes.h"

namespace host {

enum HostCallbackIndex {
    kCbNewHandle = 0,       // Handle (int32_t size)
    kCbSetHandleSize = 1,   // void (Handle, int32_t size)
    kCbGetHandleSize = 2,   // uint32_t (Handle)
    kCbDisposeHandle = 3,   // void (Handle)
    kCbReserved4 = 4,       // void (Handle): does nothing
    kCbLockHandle = 5,      // void (Handle)
    kCbUnlockHandle = 6,    // void (Handle)
    kCbReserved7 = 7,       // void (Handle): does nothing
    kCbReserved8 = 8,       // void (Handle): does nothing
    kCbMemError = 9,        // int16_t (): result of the last handle call, 0 none
    kCbStartScript = 10,    // int16_t (const fmx::Text* file, const fmx::Text* script, uint8_t control,
                            //          const fmx::Data* parameter): 0 or the host's error
    kCbCurrentEnv = 11,     // int16_t (fmx::ExprEnv* env): fills the environment of the current context
};

typedef Handle (*HostNewHandleProc)(int32_t size);
typedef void (*HostSetHandleSizeProc)(Handle h, int32_t size);
typedef uint32_t (*HostGetHandleSizeProc)(Handle h);
typedef void (*HostHandleProc)(Handle h);
typedef int16_t (*HostMemErrorProc)();
typedef int16_t (*HostStartScriptProc)(const fmx::Text* file, const fmx::Text* script, uint8_t control,
                                       const fmx::Data* parameter);
typedef int16_t (*HostCurrentEnvProc)(fmx::ExprEnv* env);

// The words of the host executable's callbacks (from the host entry library, which must be
// linked into an executable placed below 4 GB).
void GetHostCallbackWords(uint32_t (&words)[kHostCallbackCount]);

}  // namespace host
