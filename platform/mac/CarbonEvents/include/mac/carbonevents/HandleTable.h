// Live handles of one kind (menus, event targets, handlers): an open-addressed table of pointers,
// so the handle check every call makes is a hash and a probe or two rather than a tree walk.
// Entries are found by a key: by default the handle itself, then freed handles are only
// compared, never read; a key read from the entry (an event target's object) serves a second
// table over the same entries. No allocation once the table has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mac {

// The key of an entry: the handle itself.
struct HandleKey {
    const void* operator()(const void* p) const { return p; }
};

template <typename T, typename KeyOf = HandleKey>
class HandleTable {
public:
    // The entry with the key, or null.
    T* Find(const void* key) const
    {
        if (!key || slots_.empty())
            return nullptr;
        if (last_ != Empty() && KeyOf()(last_) == key)
            return const_cast<T*>(last_);
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            const T* p = slots_[i];
            if (p == Empty())
                return nullptr;
            if (p != Removed() && KeyOf()(p) == key) {
                last_ = p;
                return const_cast<T*>(p);
            }
        }
    }
    bool Contains(const T* p) const { return p && Find(KeyOf()(p)) == p; }

    void Insert(T* p)
    {
        if ((used_ + 1) * 2 > slots_.size())
            Rehash(slots_.empty() ? 64 : (size_ + 1) * 4);
        size_t i = Home(KeyOf()(p));
        while (slots_[i] != Empty() && slots_[i] != Removed())
            i = (i + 1) & Mask();
        if (slots_[i] == Empty())
            ++used_;
        slots_[i] = p;
        ++size_;
    }

    // The entry must still be whole when its key is read from it.
    void Erase(const T* p)
    {
        if (!p || slots_.empty())
            return;
        if (p == last_)
            last_ = Empty();
        for (size_t i = Home(KeyOf()(p)); slots_[i] != Empty(); i = (i + 1) & Mask()) {
            if (slots_[i] == p) {
                slots_[i] = Removed();
                --size_;
                return;
            }
        }
    }

    // Calls f(entry) for every entry; f must not change the table.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (const T* p : slots_)
            if (p != Empty() && p != Removed())
                f(const_cast<T*>(p));
    }

    size_t size() const { return size_; }

private:
    static constexpr const T* Empty() { return nullptr; }
    // A pointer no allocation answers: marks a slot whose handle went, so probes carry on past it.
    static const T* Removed() { return reinterpret_cast<const T*>(uintptr_t(1)); }

    size_t Mask() const { return slots_.size() - 1; }
    size_t Home(const void* key) const
    {
        uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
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
    mutable const T* last_ = Empty();  // the entry found last: calls come in runs on one handle
    size_t size_ = 0;  // live entries
    size_t used_ = 0;  // live and removed slots: what lengthens probes
};

} // namespace mac
