/*
 * Gives heap objects an intrusive reference count: AddRef and Release move it, and the Release
 * that reaches zero deletes the object, whose memory comes from malloc and goes back through free.
 */
#include "corvid/RefCountedObj.h"

#include "fmx/Counters.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace __Corvid__ {

RefCountedObj::~RefCountedObj() = default;

int32_t RefCountedObj::AddRef()
{
    if (fCount < 0)
        throw std::runtime_error("Bad access to RefCountedObj");
    return fmx::IncrementLong(fCount) + 1;
}

int32_t RefCountedObj::Release()
{
    int32_t count = fmx::DecrementLong(fCount) - 1;
    if (count == 0)
        delete this;
    // count is a local copy, so it can still be returned after the object has gone.
    return count;
}

void* RefCountedObj::operator new(std::size_t size)
{
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}

void RefCountedObj::operator delete(void* p) noexcept
{
    std::free(p);
}

} // namespace __Corvid__
