// The host's language run-time allocator: blocks below 4 GB.
#include <cstddef>
#include <new>

#include "mac/Memory.h"

void* operator new(std::size_t size)
{
    void* p = NewPtr(Size(size));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void* p) noexcept { DisposePtr(static_cast<Ptr>(p)); }
