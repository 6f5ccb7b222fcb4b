// The host's callbacks. They are linked into the host executable, which sits below 4 GB, so
// that their addresses fit the callback table's words.
#include "host/HostCallbacks.h"

#include "host/HostWords.h"
#include "host/MacHost.h"
#include "mac/Memory.h"

namespace {

Handle CbNewHandle(int32_t size) { return NewHandle(size); }
void CbSetHandleSize(Handle h, int32_t size) { SetHandleSize(h, size); }
uint32_t CbGetHandleSize(Handle h) { return uint32_t(GetHandleSize(h)); }
void CbDisposeHandle(Handle h) { DisposeHandle(h); }
// Fills the reserved slots of the table, so that a call through one of them reaches a real
// function and changes nothing.
void CbNothing(Handle) {}
void CbLockHandle(Handle h) { HLock(h); }
void CbUnlockHandle(Handle h) { HUnlock(h); }
int16_t CbMemError() { return MemError(); }

// The caller comes in through a bare address from the table, so no exception may leave here: a
// throw from StartScript becomes the same error code as a missing current host.
int16_t CbStartScript(const fmx::Text* file, const fmx::Text* script, uint8_t control, const fmx::Data* parameter)
{
    host::MacHost* h = host::MacHost::Current();
    if (!h)
        return fmx::host::kErrUnavailable;
    try {
        return h->StartScript(file, script, control, parameter);
    } catch (...) {
        return fmx::host::kErrUnavailable;
    }
}

int16_t CbCurrentEnv(fmx::ExprEnv* env)
{
    host::MacHost* h = host::MacHost::Current();
    return h ? h->FillCurrentEnv(env) : int16_t(fmx::host::kErrUnavailable);
}

// Turns a function's address into the 32-bit word the table holds. The type is deduced, so
// callbacks of different signatures need no cast of their own.
template <typename F>
uint32_t Word(F* f)
{
    return host::ToWord(reinterpret_cast<const void*>(f));
}

}  // namespace

namespace host {

// Each word goes in by its slot's constant, not by the order of these lines. SimulatedHost's
// constructor fills its array here and hands it to MacHost.
void GetHostCallbackWords(uint32_t (&words)[kHostCallbackCount])
{
    words[kCbNewHandle] = Word(CbNewHandle);
    words[kCbSetHandleSize] = Word(CbSetHandleSize);
    words[kCbGetHandleSize] = Word(CbGetHandleSize);
    words[kCbDisposeHandle] = Word(CbDisposeHandle);
    words[kCbReserved4] = Word(CbNothing);
    words[kCbLockHandle] = Word(CbLockHandle);
    words[kCbUnlockHandle] = Word(CbUnlockHandle);
    words[kCbReserved7] = Word(CbNothing);
    words[kCbReserved8] = Word(CbNothing);
    words[kCbMemError] = Word(CbMemError);
    words[kCbStartScript] = Word(CbStartScript);
    words[kCbCurrentEnv] = Word(CbCurrentEnv);
}

}  // namespace host
