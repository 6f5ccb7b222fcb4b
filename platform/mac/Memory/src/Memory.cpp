// Handles are a master-pointer record {block, size, locked} in the low heap; the block moves when
// it grows past its capacity.
#include "mac/Memory.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "LowHeap.h"
#include "mac/testing/Memory.h"

using namespace mac::memory;

namespace {

// The block pointer must stay first: a Handle is the address of this record, so *h reads it. The
// size is what the caller asked for and can be below the block's capacity: 100 bytes sit in a
// block of 112.
struct MasterRecord {
    char* block;
    Size size;
    // A flag, not a count: one HUnlock undoes any number of HLock calls.
    bool locked;
};

thread_local OSErr gMemError = noErr;

OSErr Set(OSErr e)
{
    gMemError = e;
    return e;
}

OSErr BadHandleError(Handle h) { return h ? OSErr(memWZErr) : OSErr(nilHandleErr); }

// The master records of the live handles: any other block (a pointer, a handle's own data) is
// no handle, even when it is large enough to look like one.
struct LiveHandles {
    std::mutex lock;
    std::unordered_set<const void*> records;
};

LiveHandles& Live()
{
    static LiveHandles* live = new LiveHandles;  // handles may be disposed of until exit
    return *live;
}

void Remember(const MasterRecord* rec)
{
    std::lock_guard guard(Live().lock);
    Live().records.insert(rec);
}

void Forget(const MasterRecord* rec)
{
    std::lock_guard guard(Live().lock);
    Live().records.erase(rec);
}

// The record of a handle this heap handed out, or null.
MasterRecord* RecordOf(Handle h)
{
    // Decides by address alone and never reads through h, so a stray pointer can be tested.
    if (!h || !InLowHeap(h))
        return nullptr;
    std::lock_guard guard(Live().lock);
    return Live().records.count(h) ? reinterpret_cast<MasterRecord*>(h) : nullptr;
}

std::atomic<int> gFailingAllocations{0};  // set by tests: this many next allocations fail

bool TakeInjectedFailure()
{
    int left = gFailingAllocations.load();
    // A failed exchange reloads left, so concurrent callers each take a separate failure. After a
    // successful one, left still holds the old value: a count of 2 gives true, true, then false.
    while (left > 0 && !gFailingAllocations.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

Ptr AllocatePtr(Size byteCount, bool clear)
{
    // Checked before the conversion to size_t, which would turn -1 into a huge size, and before an
    // injected failure is used up.
    if (byteCount < 0) {
        Set(paramErr);
        return nullptr;
    }
    void* p = TakeInjectedFailure() ? nullptr : LowAllocate(size_t(byteCount));
    if (!p) {
        Set(memFullErr);
        return nullptr;
    }
    if (clear)
        std::memset(p, 0, size_t(byteCount));
    Set(noErr);
    return static_cast<Ptr>(p);
}

Handle AllocateHandle(Size byteCount, bool clear)
{
    Ptr block = AllocatePtr(byteCount, clear);
    if (!block)
        return nullptr;
    // The record comes straight from LowAllocate, so a new handle uses up one injected failure,
    // not two.
    auto* rec = static_cast<MasterRecord*>(LowAllocate(sizeof(MasterRecord)));
    if (!rec) {
        LowFree(block);
        Set(memFullErr);
        return nullptr;
    }
    *rec = MasterRecord{block, byteCount, false};
    // Growing the set can throw. Both blocks are returned and the failure becomes memFullErr, so
    // no exception reaches callers of the C interface.
    try {
        Remember(rec);
    } catch (const std::bad_alloc&) {
        LowFree(rec);
        LowFree(block);
        Set(memFullErr);
        return nullptr;
    }
    return reinterpret_cast<Handle>(rec);
}

}  // namespace

extern "C" {

Ptr NewPtr(Size byteCount) { return AllocatePtr(byteCount, false); }
Ptr NewPtrClear(Size byteCount) { return AllocatePtr(byteCount, true); }

void DisposePtr(Ptr p)
{
    if (!p) {
        Set(noErr);
        return;
    }
    // LowFree would accept a master record as an ordinary block, which would leave its data block
    // allocated and its address listed as a live handle.
    bool isHandle = RecordOf(reinterpret_cast<Handle>(p)) != nullptr;  // DisposeHandle's job
    Set(!isHandle && LowFree(p) ? OSErr(noErr) : OSErr(memWZErr));
}

Handle NewHandle(Size byteCount) { return AllocateHandle(byteCount, false); }
Handle NewHandleClear(Size byteCount) { return AllocateHandle(byteCount, true); }

void DisposeHandle(Handle h)
{
    MasterRecord* rec = RecordOf(h);
    if (!rec) {
        Set(BadHandleError(h));
        return;
    }
    // The record is forgotten before it is freed. Otherwise another thread could get the same
    // address for a new handle, and this call would then erase that handle's entry.
    Forget(rec);
    LowFree(rec->block);
    LowFree(rec);
    Set(noErr);
}

Size GetHandleSize(Handle h)
{
    MasterRecord* rec = RecordOf(h);
    if (!rec) {
        Set(BadHandleError(h));
        return 0;
    }
    Set(noErr);
    return rec->size;
}

void SetHandleSize(Handle h, Size newSize)
{
    MasterRecord* rec = RecordOf(h);
    if (!rec) {
        Set(BadHandleError(h));
        return;
    }
    if (newSize < 0) {
        Set(paramErr);
        return;
    }
    // The block's capacity decides, not the current size: a 4-byte handle has 16 bytes, so it
    // grows to 16 in place and moves for 17. Shrinking keeps the block and its capacity.
    if (size_t(newSize) > LowBlockSize(rec->block)) {
        if (rec->locked) {
            Set(memFullErr);  // a locked block cannot move
            return;
        }
        // The new block is obtained before the old one is freed, so a failure leaves the handle as
        // it was.
        auto* block = static_cast<char*>(LowAllocate(size_t(newSize)));
        if (!block) {
            Set(memFullErr);
            return;
        }
        // Only the old bytes are copied; those added by the growth are not cleared. The record
        // stays put, so h remains valid while an earlier copy of *h does not.
        std::memcpy(block, rec->block, size_t(rec->size));
        LowFree(rec->block);
        rec->block = block;
    }
    rec->size = newSize;
    Set(noErr);
}

void HLock(Handle h)
{
    MasterRecord* rec = RecordOf(h);
    if (!rec) {
        Set(BadHandleError(h));
        return;
    }
    rec->locked = true;
    Set(noErr);
}

void HUnlock(Handle h)
{
    MasterRecord* rec = RecordOf(h);
    if (!rec) {
        Set(BadHandleError(h));
        return;
    }
    rec->locked = false;
    Set(noErr);
}

// Reading the result does not reset it.
OSErr MemError() { return gMemError; }

}  // extern "C"

namespace mac::testing {

// A handle adds two to this count, its data block and its master record; a pointer adds one.
size_t LiveMemoryBlocks() { return LowLiveBlocks(); }
bool IsLowMemory(const void* p) { return InLowHeap(p) && uintptr_t(p) < (uintptr_t(1) << 32); }
void FailNextAllocations(int count) { gFailingAllocations = count; }

}  // namespace mac::testing
