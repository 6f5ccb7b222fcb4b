/*
 * Forwards handle, script and environment requests to functions the host supplies. Each wrapper
 * fetches its callback from AccessMgr by a fixed index, casts it to the expected signature and
 * calls it at once, so the AccessMgr instance must exist before any of them is used. The handle
 * wrappers for locking and resizing return no status; a caller learns of a failure by asking
 * HostMemError right afterwards.
 */
#include "fmx/HostCallbacks.h"

#include "fmx/AccessMgr.h"

namespace fmx {

namespace {

// The cast checks nothing, so F has to match the host function at this index exactly, in parameter
// types and in return type.
template <typename F>
F Callback(HostCallbackIndex index)
{
    return reinterpret_cast<F>(AccessMgr::GetInstance().GetHostCallback(index));
}

}  // namespace

HostHandle HostNewHandle(int32_t size) { return Callback<HostHandle (*)(int32_t)>(kHostNewHandle)(size); }

void HostSetHandleSize(HostHandle handle, int32_t size)
{
    Callback<void (*)(HostHandle, int32_t)>(kHostSetHandleSize)(handle, size);
}

uint32_t HostGetHandleSize(HostHandle handle)
{
    return Callback<uint32_t (*)(HostHandle)>(kHostGetHandleSize)(handle);
}

void HostDisposeHandle(HostHandle handle) { Callback<void (*)(HostHandle)>(kHostDisposeHandle)(handle); }
void HostLockHandle(HostHandle handle) { Callback<void (*)(HostHandle)>(kHostLockHandle)(handle); }
void HostUnlockHandle(HostHandle handle) { Callback<void (*)(HostHandle)>(kHostUnlockHandle)(handle); }
int16_t HostMemError() { return Callback<int16_t (*)()>(kHostMemError)(); }

int16_t HostStartScript(const Text* file, const Text* script, uint8_t control, const Data* parameter)
{
    return Callback<int16_t (*)(const Text*, const Text*, uint8_t, const Data*)>(kHostStartScript)(file, script,
                                                                                                   control, parameter);
}

int16_t HostCurrentEnv(ExprEnv* env) { return Callback<int16_t (*)(ExprEnv*)>(kHostCurrentEnv)(env); }

}  // namespace fmx
