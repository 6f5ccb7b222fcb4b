// The Memory Manager: pointers and relocatable handles. Every block lives below 4 GB, so that
// an address fits the 4-byte words through which the host and its plug-ins exchange memory.
#pragma once

#include "mac/MacTypes.h"

enum : OSErr {
    memWZErr = -111,  // a handle or pointer that this heap did not hand out
};

extern "C" {

Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
// Resizes a handle, keeping its bytes; a locked handle whose block would move fails with memFullErr.
void SetHandleSize(Handle h, Size newSize);
void HLock(Handle h);
void HUnlock(Handle h);
// The result of the last Memory Manager call on this thread.
OSErr MemError();

}  // extern "C"
