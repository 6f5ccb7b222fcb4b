// A vector of plain values (handles, type pairs) whose first N live inside it: the short lists
// the stand-ins keep per call or per object (a dispatch's handlers, a handler's event types, the
// menus a search reached) need no heap. The base does the work whatever N; the sized layer only
// holds the inline room.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace mac {

template <typename T>
class SmallVectorBase {
    static_assert(std::is_trivially_copyable_v<T>, "values are moved as bytes");

public:
    SmallVectorBase(const SmallVectorBase&) = delete;
    SmallVectorBase& operator=(const SmallVectorBase&) = delete;

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

    void push_back(const T& value) { insert(end(), value); }
    // Before `at`, which must point into the vector or at its end.
    T* insert(T* at, const T& value)
    {
        size_t index = size_t(at - data_);
        T copy = value;  // the value may live in the vector
        if (size_ == capacity_)
            Grow();
        std::memmove(data_ + index + 1, data_ + index, (size_ - index) * sizeof(T));
        data_[index] = copy;
        ++size_;
        return data_ + index;
    }
    T* erase(T* at) { return erase(at, at + 1); }
    T* erase(T* first, T* last)
    {
        std::memmove(first, last, size_t(end() - last) * sizeof(T));
        size_ -= size_t(last - first);
        return first;
    }
    void clear() { size_ = 0; }

protected:
    SmallVectorBase(T* room, size_t capacity) : data_(room), inline_(room), capacity_(capacity) {}
    ~SmallVectorBase()
    {
        if (data_ != inline_)
            delete[] data_;
    }

private:
    void Grow()
    {
        size_t capacity = capacity_ * 2;
        T* bigger = new T[capacity];
        std::memcpy(bigger, data_, size_ * sizeof(T));
        if (data_ != inline_)
            delete[] data_;
        data_ = bigger;
        capacity_ = capacity;
    }

    T* data_;
    T* inline_;  // the sized layer's room
    size_t size_ = 0;
    size_t capacity_;
};

template <typename T, size_t N>
class SmallVector : public SmallVectorBase<T> {
public:
    SmallVector() : SmallVectorBase<T>(room_, N) {}

private:
    T room_[N];
};

} // namespace mac
