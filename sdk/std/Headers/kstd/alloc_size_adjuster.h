// Growth policy of the heap-backed buffers: powers of two up to 2 KB, then whole 4 KB pages.
#pragma once

#include <cstddef>
#include <new>

#include "kstd/assert.h"

namespace kstd {

template <class T>
struct alloc_size_adjuster {
    // Element count to allocate for a request of sz elements; throws std::bad_alloc when the
    // rounded byte size cannot be represented.
    static size_t adjust(size_t sz)
    {
        const size_t max_bytes = static_cast<size_t>(-1) - 4095;
        if (sz > max_bytes / sizeof(T))
            throw std::bad_alloc();
        const size_t bytes = sz * sizeof(T);
        size_t rounded;
        if (bytes < 2049) {
            rounded = 4;
            while (rounded < bytes)
                rounded <<= 1;
        } else {
            rounded = (bytes + 4095) & ~static_cast<size_t>(4095);
        }
        const size_t result = rounded / sizeof(T);
        KSTD_ASSERT(sz <= result);
        return result;
    }
};

} // namespace kstd
