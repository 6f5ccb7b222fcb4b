// An allocator that can be told to refuse, for the out-of-memory paths.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace kstd_test {

struct allocation_switch {
    static inline bool refuse = false;
};

template <class T>
struct failing_allocator {
    typedef T value_type;
    failing_allocator() = default;
    template <class U>
    failing_allocator(const failing_allocator<U>&) {}

    T* allocate(size_t n)
    {
        if (allocation_switch::refuse)
            throw std::bad_alloc();
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
    template <class U>
    bool operator==(const failing_allocator<U>&) const { return true; }
};

// Refuses allocations while it lives.
struct refuse_allocations {
    refuse_allocations() { allocation_switch::refuse = true; }
    ~refuse_allocations() { allocation_switch::refuse = false; }
};

} // namespace kstd_test
