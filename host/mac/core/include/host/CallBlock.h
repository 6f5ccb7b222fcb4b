// The block the host hands a plug-in's entry on every call. Addresses travel in 4-byte words:
// everything a word points at lives below 4 GB.
#pragma once

#include <cstdint>

namespace host {

enum CallKind : uint8_t {
    kCallInit = 0,
    kCallIdle = 1,
    kCallOldExternal = 3,
    kCallShutdown = 4,
    kCallGetString = 7,
};

constexpr int kHostCallbackCount = 12;

struct ExternCallBlock {
    int16_t extnVersion;      // 0: host interface version
    int16_t resourceRef;      // 2: the plug-in's resource file
    uint8_t unused4[5];       // 4
    uint8_t whichCall;        // 9: CallKind
    uint8_t skip;             // 10: non-zero: the plug-in ignores the call
    uint8_t param1;           // 11: init: application type; string request: string id
    uint32_t param2;          // 12: init: version text (UTF-16); old call: function index (int16)
    uint32_t param3;          // 16: string request: capacity in UTF-16 units; old call: parameter handle
    uint32_t bundle;          // 20: the plug-in's bundle
    int32_t result;           // 24: init answer; string request: answer buffer; old call: result handle
    uint32_t unused28;        // 28
    uint32_t hostCallbacks[kHostCallbackCount];  // 32: host callback table
};

static_assert(sizeof(ExternCallBlock) == 32 + 4 * kHostCallbackCount);
static_assert(__builtin_offsetof(ExternCallBlock, whichCall) == 9);
static_assert(__builtin_offsetof(ExternCallBlock, param2) == 12);
static_assert(__builtin_offsetof(ExternCallBlock, bundle) == 20);
static_assert(__builtin_offsetof(ExternCallBlock, result) == 24);
static_assert(__builtin_offsetof(ExternCallBlock, hostCallbacks) == 32);

typedef void (*ExternCallProc)(ExternCallBlock* block);

}  // namespace host
