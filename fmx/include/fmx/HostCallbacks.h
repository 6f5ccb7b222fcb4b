// Thin wrappers over the host callback table that the init call hands over (the first 12 words
// from byte 32 of the call block), each bound by index at its call.
#pragma once

#include <cstdint>

#include "fmx/FMXBase.h"

namespace fmx {

// A host memory handle: a pointer to the block's address.
typedef char** HostHandle;

enum HostCallbackIndex : uint32_t {
    kHostNewHandle = 0,
    kHostSetHandleSize = 1,
    kHostGetHandleSize = 2,
    kHostDisposeHandle = 3,
    kHostLockHandle = 5,
    kHostUnlockHandle = 6,
    kHostMemError = 9,
    kHostStartScript = 10,
    kHostCurrentEnv = 11,
};

HostHandle HostNewHandle(int32_t size);
void HostSetHandleSize(HostHandle handle, int32_t size);
uint32_t HostGetHandleSize(HostHandle handle);
void HostDisposeHandle(HostHandle handle);
void HostLockHandle(HostHandle handle);
void HostUnlockHandle(HostHandle handle);
// The result of the last handle call: 0 none.
int16_t HostMemError();
int16_t HostStartScript(const Text* file, const Text* script, uint8_t control, const Data* parameter);
// Fills env with the environment of the current context; 0 on success.
int16_t HostCurrentEnv(ExprEnv* env);

}  // namespace fmx
