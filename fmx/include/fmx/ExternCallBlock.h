// The record the host passes to the plug-in's entry on every call. The hosts are 32-bit: every
// address in the block is a 4-byte word that the plug-in widens to a pointer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fmx {

enum HostCallKind : uint8_t {
    kCallInit = 0,
    kCallIdle = 1,
    kCallOldExternal = 3,
    kCallShutdown = 4,
    kCallGetString = 7,
};

// The first 32 bytes; the host callback table follows at byte 32.
struct ExternCallBlock {
    int16_t extnVersion;   // 0: host interface version
    int16_t resourceRef;   // 2: the plug-in's resource file
    uint8_t unused4[5];    // 4
    uint8_t whichCall;     // 9: HostCallKind
    uint8_t skip;          // 10: non-zero: the call is ignored
    uint8_t param1;        // 11: init: host application type; string request: string id
    uint32_t param2;       // 12: init: host version text (UTF-16); old call: function index (int16)
    uint32_t param3;       // 16: string request: capacity in UTF-16 units; old call: parameter handle
    uint32_t bundle;       // 20: init, string request: the plug-in's bundle
    int32_t result;        // 24: init answer; string request: answer buffer; old call: result handle
    uint32_t unused28;     // 28
};

static_assert(sizeof(ExternCallBlock) == 32);
static_assert(offsetof(ExternCallBlock, whichCall) == 9);
static_assert(offsetof(ExternCallBlock, param2) == 12);
static_assert(offsetof(ExternCallBlock, param3) == 16);
static_assert(offsetof(ExternCallBlock, bundle) == 20);
static_assert(offsetof(ExternCallBlock, result) == 24);

constexpr size_t kHostCallbackTableOffset = 32;

// The words of the host callback table that follows the block in the host's memory.
inline const uint32_t* HostCallbackWords(const ExternCallBlock& block)
{
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(&block) + kHostCallbackTableOffset);
}

// A pointer from a host word.
template <typename T>
inline T* FromHostWord(uint32_t word)
{
    return reinterpret_cast<T*>(uintptr_t(word));
}

}  // namespace fmx
