// A buffer with N elements of inline storage that moves to the heap when it outgrows them.
#pragma once

#include <cstring>
#include <memory>

#include "kstd/alloc_size_adjuster.h"
#include "kstd/basic_buffer.h"

namespace kstd {

// Inline capacity of an auto_buffer: N elements raised to whole 4-byte units; N = 0 keeps 32 bytes.
template <class T, size_t N>
constexpr size_t auto_buffer_inline_count()
{
    const size_t bytes = N == 0 ? 32 : (N * sizeof(T) + 3) / 4 * 4;
    return (bytes + sizeof(T) - 1) / sizeof(T);
}

template <class T, size_t N, class A = std::allocator<T>, class Adjuster = alloc_size_adjuster<T>>
class auto_buffer : public basic_buffer<T> {
    typedef basic_buffer<T> base_type;

public:
    static constexpr size_t inline_count = auto_buffer_inline_count<T, N>();

    explicit auto_buffer(size_t n = 0, const A& alloc = A())
        : base_type(auto_, 0, inline_count), alloc_(alloc)
    {
        this->resize(n, true);
    }

    ~auto_buffer() override
    {
        if (base_type::rsrv_ > inline_count)
            std::allocator_traits<A>::deallocate(alloc_, base_type::data_, base_type::rsrv_);
    }

    // Moves the elements into the smallest storage that holds max(n, size): inline when they fit,
    // else a heap block sized by the adjuster. This also shrinks an oversized heap block.
    void reserve(size_t n) override
    {
        KSTD_ASSERT(0 != base_type::data_);
        KSTD_ASSERT(base_type::size_ <= base_type::rsrv_);
        const size_t wanted = n > base_type::size_ ? n : base_type::size_;
        const size_t capacity = wanted <= inline_count ? inline_count : Adjuster::adjust(wanted);
        if (capacity == base_type::rsrv_)
            return;
        T* const odata = base_type::data_;
        T* const ndata = capacity == inline_count
                             ? auto_
                             : std::allocator_traits<A>::allocate(alloc_, capacity);
        KSTD_ASSERT(ndata != odata);
        if (base_type::size_ != 0)
            std::memcpy(ndata, odata, base_type::size_ * sizeof(T));
        if (base_type::rsrv_ > inline_count) {
            KSTD_ASSERT(auto_ != odata);
            std::allocator_traits<A>::deallocate(alloc_, odata, base_type::rsrv_);
        }
        base_type::data_ = ndata;
        base_type::rsrv_ = capacity;
    }

    using base_type::reserve;

private:
    T auto_[inline_count];
    A alloc_;
};

} // namespace kstd
