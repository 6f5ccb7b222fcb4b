// The Windows build's host object implementations and symbol lookups belong to its platform layer;
// until it registers them, the registry holds the host callbacks only.
#include <stdexcept>

#include "fmx/AccessMgr.h"

namespace fmx {

PlatSymFinder::PlatSymFinder(const ExternCallBlock& block)
{
    const uint32_t* words = HostCallbackWords(block);
    for (size_t i = 0; i < kHostCallbackCount; ++i)
        fCallbacks[i] = reinterpret_cast<void*>(uintptr_t(words[i]));
}

PlatSymFinder::~PlatSymFinder() = default;

void* PlatSymFinder::FindLibrary(const char*) { return nullptr; }

void* PlatSymFinder::LookupSymbol(const char*, const char*) { return nullptr; }

void* PlatSymFinder::FindFunction(const char* library, const char* symbolOrIndex)
{
    size_t index = reinterpret_cast<uintptr_t>(symbolOrIndex);
    if (library != kHostCallbackLibrary || index >= kHostCallbackCount || !fCallbacks[index])
        throw std::runtime_error("static function loading failed");
    return fCallbacks[index];
}

MemberFunctionPtr PlatSymFinder::FindMemberFunction(const char*, const char*) { return MemberFunctionPtr(); }

void* PlatSymFinder::FindDataSymbol(const char*, const char*) { return nullptr; }

void RegisterPlatformImplementations(AccessMgr&) {}

}  // namespace fmx
