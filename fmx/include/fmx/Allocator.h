// The host binding layer's allocator: the system allocator, throwing std::bad_alloc when empty.
#pragma once

#include <cstddef>
#include <new>

namespace fmx {

// A stateless allocator for standard containers over this pair of functions; any instance may free
// what another allocated, hence the constant comparisons.
void* MemAlloc(std::size_t size);
void MemFree(void* p) noexcept;

template <class T>
struct Allocator {
    typedef T value_type;

    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t n)
    {
        // Keeps the product from wrapping: with 64-bit sizes and an 8-byte T, n = 2^61 would ask
        // for 0 bytes.
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(MemAlloc(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { MemFree(p); }

    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const Allocator<U>&) const noexcept { return false; }
};

} // namespace fmx
