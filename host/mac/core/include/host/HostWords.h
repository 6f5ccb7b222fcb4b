// Conversions between addresses and the host's 4-byte words.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace host {

inline bool FitsHostWord(const void* p) { return uintptr_t(p) < (uintptr_t(1) << 32); }

// The word of an address; an address above 4 GB cannot be handed over and is refused.
inline uint32_t ToWord(const void* p)
{
    if (!FitsHostWord(p))
        throw std::logic_error("address does not fit a host word");
    return uint32_t(uintptr_t(p));
}

template <typename T>
T* FromWord(uint32_t word)
{
    return reinterpret_cast<T*>(uintptr_t(word));
}

}  // namespace host
