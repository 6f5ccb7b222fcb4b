/*
 * Hands out small jump stubs from pages of executable memory and lets their targets change later.
 * Making one copies the jump into the next free slot, then sets its target through the same
 * function that later changes use. The current page and its fill level are shared by all calls.
 */
#include "TRWindowThunk.h"

#include <cstdint>
#include <cstring>

namespace {

// jmp [target], the target stored right after the instruction: on x86-64 its operand is the
// rip-relative distance 0, on x86 the target's absolute address, patched in.
constexpr uint8_t kJump[] = {0xFF, 0x25, 0x00, 0x00, 0x00, 0x00};
constexpr size_t kTargetOffset = sizeof kJump;
// Holds the 6-byte jump and the address after it: 14 bytes used on x86-64, 10 on x86. A page takes
// 4096 / 16 = 256 slots.
constexpr size_t kSlotSize = 16;
constexpr size_t kPageSize = 4096;

uint8_t* gPage = nullptr;
// Starts as if a page were full, so the first call allocates one.
size_t gUsed = kPageSize;

}  // namespace

WNDPROC TRMakeWindowThunk(WNDPROC target)
{
    if (gUsed + kSlotSize > kPageSize) {
        void* page = VirtualAlloc(nullptr, kPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE);
        if (!page)
            return nullptr;
        gPage = static_cast<uint8_t*>(page);
        gUsed = 0;
    }
    uint8_t* slot = gPage + gUsed;
    gUsed += kSlotSize;
    std::memcpy(slot, kJump, sizeof kJump);
#if !defined(_WIN64)
    const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(slot + kTargetOffset));
    std::memcpy(slot + 2, &address, sizeof address);
#endif
    WNDPROC thunk = reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(slot));
    TRRetargetWindowThunk(thunk, target);
    return thunk;
}

void TRRetargetWindowThunk(WNDPROC thunk, WNDPROC target)
{
    if (!thunk)
        return;
    uint8_t* slot = reinterpret_cast<uint8_t*>(reinterpret_cast<void*>(thunk));
    const uintptr_t address = reinterpret_cast<uintptr_t>(reinterpret_cast<void*>(target));
    std::memcpy(slot + kTargetOffset, &address, sizeof address);
    // The slot is written as data but run as code, so the instruction cache must drop what it
    // held.
    FlushInstructionCache(GetCurrentProcess(), slot, kSlotSize);
}
