// The live menus: an open-addressed table of pointers, so the handle check every call makes is a
// hash and a probe or two rather than a tree walk. Freed handles are only compared, never read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace macmenus {

template <typename T>
class HandleTable {
public:
    bool Contains(const T* p) const
    {
        if (!p || slots_.empty())
            return false;
        if (p == last_)
            return true;
        for (size_t i = Home(p);; i = (i + 1) & Mask()) {
            if (slots_[i] == p) {
                last_ = p;
                return true;
            }
            if (slots_[i] == Empty())
                return false;
        }
    }

    void Insert(T* p)
    {
        if ((used_ + 1) * 2 > slots_.size())
            Rehash(slots_.empty() ? 64 : (size_ + 1) * 4);
        size_t i = Home(p);
        while (slots_[i] != Empty() && slots_[i] != Removed())
            i = (i + 1) & Mask();
        if (slots_[i] == Empty())
            ++used_;
        slots_[i] = p;
        ++size_;
    }

    void Erase(const T* p)
    {
        if (!p || slots_.empty())
            return;
        if (p == last_)
            last_ = Empty();
        for (size_t i = Home(p); slots_[i] != Empty(); i = (i + 1) & Mask()) {
            if (slots_[i] == p) {
                slots_[i] = Removed();
                --size_;
                return;
            }
        }
    }

    size_t size() const { return size_; }

private:
    static constexpr const T* Empty() { return nullptr; }
    // A pointer no allocation answers: marks a slot whose handle went, so probes carry on past it.
    static const T* Removed() { return reinterpret_cast<const T*>(uintptr_t(1)); }

    size_t Mask() const { return slots_.size() - 1; }
    size_t Home(const T* p) const
    {
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 32) & Mask();
    }

    void Rehash(size_t atLeast)
    {
        size_t capacity = 64;
        while (capacity < atLeast)
            capacity *= 2;
        std::vector<const T*> old(capacity, Empty());
        old.swap(slots_);
        used_ = size_ = 0;
        for (const T* p : old)
            if (p != Empty() && p != Removed())
                Insert(const_cast<T*>(p));
    }

    std::vector<const T*> slots_;
    mutable const T* last_ = Empty();  // the handle found last: calls come in runs on one menu
    size_t size_ = 0;  // live handles
    size_t used_ = 0;  // live and removed slots: what lengthens probes
};

} // namespace macmenus
