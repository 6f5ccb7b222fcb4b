// The Windows finder: a copy of the host function table of the init call, and exports of host
// libraries the host has already loaded.
#include <windows.h>

#include <cstring>
#include <stdexcept>

#include "fmx/AccessMgr.h"

namespace fmx {

PlatSymFinder::PlatSymFinder(const ExternCallBlock& block)
{
    const uint32_t* words = HostCallbackWords(block);
    for (size_t i = 0; i < kHostCallbackCount; ++i)
        fCallbacks[i] = reinterpret_cast<void*>(uintptr_t(words[i]));
}

PlatSymFinder::~PlatSymFinder() { std::memset(fCallbacks, 0, sizeof fCallbacks); }

// A host library is never loaded here: only one the host has loaded is used.
void* PlatSymFinder::FindLibrary(const char* library) { return library ? GetModuleHandleA(library) : nullptr; }

void* PlatSymFinder::LookupSymbol(const char* library, const char* symbol)
{
    HMODULE module = static_cast<HMODULE>(FindLibrary(library));
    return module && symbol ? reinterpret_cast<void*>(GetProcAddress(module, symbol)) : nullptr;
}

void* PlatSymFinder::FindFunction(const char* library, const char* symbolOrIndex)
{
    void* found = nullptr;
    if (library == kHostCallbackLibrary) {
        const size_t index = reinterpret_cast<uintptr_t>(symbolOrIndex);
        found = index < kHostCallbackCount ? fCallbacks[index] : nullptr;
    } else if (library) {
        found = LookupSymbol(library, symbolOrIndex);
    }
    if (!found)
        throw std::runtime_error("static function loading failed");
    return found;
}

MemberFunctionPtr PlatSymFinder::FindMemberFunction(const char*, const char*) { return MemberFunctionPtr(); }

void* PlatSymFinder::FindDataSymbol(const char* library, const char* symbol) { return LookupSymbol(library, symbol); }

}  // namespace fmx
