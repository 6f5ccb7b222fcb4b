// A buffer over caller storage; it never grows and frees nothing.
#pragma once

#include <stdexcept>

#include "kstd/basic_buffer.h"

namespace kstd {

template <class T>
class static_buffer : public basic_buffer<T> {
public:
    static_buffer(T* data, size_t reserve, size_t size = 0)
        : basic_buffer<T>(data, checked_size(reserve, size), reserve)
    {
    }

    void reserve(size_t) override {}
    using basic_buffer<T>::reserve;

private:
    static size_t checked_size(size_t reserve, size_t size)
    {
        if (size > reserve)
            throw std::invalid_argument("invalid parameter passed in static_buffer constructor");
        return size;
    }
};

} // namespace kstd
