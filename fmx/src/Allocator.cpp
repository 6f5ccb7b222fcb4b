/*
 * Allocates over malloc and throws on failure; size 0 still asks for one byte.
 */
#include "fmx/Allocator.h"

#include <cstdlib>

namespace fmx {

void* MemAlloc(std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void MemFree(void* p) noexcept
{
    std::free(p);
}

} // namespace fmx
