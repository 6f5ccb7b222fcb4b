// The buffer interface: data, size and reserve; room comes from the storage policy's reserve().
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>

#include "kstd/assert.h"

namespace kstd {

template <class T>
class basic_buffer {
    static_assert(std::is_trivially_copyable_v<T>, "buffers copy their elements as bytes");

public:
    typedef T value_type;

    basic_buffer(const basic_buffer&) = delete;
    basic_buffer& operator=(const basic_buffer&) = delete;
    virtual ~basic_buffer() = default;

    // Makes room for at least n elements, or does nothing when the storage cannot grow.
    virtual void reserve(size_t n) = 0;

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    // Elements the current storage holds.
    size_t reserve() const { return rsrv_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

    // Sets the element count; new elements are not initialised and lowering it keeps the storage.
    // When no room can be had: throws std::bad_alloc if must_succeed, else answers false and
    // leaves the buffer as it was.
    bool resize(size_t n, bool must_succeed = true)
    {
        KSTD_ASSERT(size_ <= rsrv_);
        if (n == size_)
            return true;
        if (n > rsrv_) {
            try {
                reserve(n);
            } catch (const std::bad_alloc&) {
                if (must_succeed)
                    throw;
                return false;
            }
            if (rsrv_ < n) {
                if (must_succeed)
                    throw std::bad_alloc();
                return false;
            }
        }
        size_ = n;
        return true;
    }

    bool append(const T& value, bool must_succeed = true)
    {
        const size_t old = size_;
        if (!resize(old + 1, must_succeed))
            return false;
        data_[old] = value;
        return true;
    }

    bool append(const T* values, size_t count, bool must_succeed = true)
    {
        if (count == 0)
            return true;
        const size_t old = size_;
        if (count > static_cast<size_t>(-1) - old) {
            if (must_succeed)
                throw std::bad_alloc();
            return false;
        }
        const ptrdiff_t inside = offset_inside(values);
        if (!resize(old + count, must_succeed))
            return false;
        std::memmove(data_ + old, inside < 0 ? values : data_ + inside, count * sizeof(T));
        return true;
    }

    bool assign(const T* values, size_t count, bool must_succeed = true)
    {
        const ptrdiff_t inside = offset_inside(values);
        if (!resize(count, must_succeed))
            return false;
        if (count != 0)
            std::memmove(data_, inside < 0 ? values : data_ + inside, count * sizeof(T));
        return true;
    }

private:
    // Where values lies in the current elements, or -1: growth may move them.
    ptrdiff_t offset_inside(const T* values) const
    {
        std::less_equal<const T*> le;
        std::less<const T*> lt;
        if (le(data_, values) && lt(values, data_ + size_))
            return values - data_;
        return -1;
    }

protected:
    basic_buffer(T* data, size_t size, size_t rsrv) : data_(data), size_(size), rsrv_(rsrv)
    {
        KSTD_ASSERT(0 != data_);
        KSTD_ASSERT(size_ <= rsrv_);
    }

    T* data_;
    size_t size_;
    size_t rsrv_;
};

} // namespace kstd
