// An item's properties, packed in one buffer that lives inside the item while it is small: most
// items carry one small property (the application's item data), so setting, copying and freeing
// an item's properties touch no heap.
#pragma once

#include <mac/Menus.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace macmenus {

class PropertyStore {
public:
    struct Found {
        const uint8_t* data;
        size_t size;
    };

    PropertyStore() = default;
    PropertyStore(const PropertyStore& other) { Assign(other.Data(), other.size_); }
    PropertyStore(PropertyStore&& other) noexcept { Take(other); }
    PropertyStore& operator=(const PropertyStore& other)
    {
        if (this != &other) {
            Free();
            Assign(other.Data(), other.size_);
        }
        return *this;
    }
    PropertyStore& operator=(PropertyStore&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~PropertyStore() { Free(); }

    // Replaces any earlier value of the key.
    void Set(PropertyCreator creator, PropertyTag tag, const void* data, size_t size)
    {
        Erase(creator, tag);
        Header header{creator, tag, size};
        size_t at = size_;
        Grow(at + sizeof header + size);
        std::memcpy(Data() + at, &header, sizeof header);
        if (size)
            std::memcpy(Data() + at + sizeof header, data, size);
    }

    bool Find(PropertyCreator creator, PropertyTag tag, Found& found) const
    {
        size_t at = Locate(creator, tag);
        if (at == npos)
            return false;
        found = {Data() + at + sizeof(Header), HeaderAt(at).size};
        return true;
    }

    bool Erase(PropertyCreator creator, PropertyTag tag)
    {
        size_t at = Locate(creator, tag);
        if (at == npos)
            return false;
        size_t gone = sizeof(Header) + HeaderAt(at).size;
        std::memmove(Data() + at, Data() + at + gone, size_ - at - gone);
        size_ -= gone;
        return true;
    }

    size_t size() const
    {
        size_t count = 0;
        for (size_t at = 0; at < size_; at += sizeof(Header) + HeaderAt(at).size)
            ++count;
        return count;
    }
    bool empty() const { return size_ == 0; }

private:
    struct Header {
        PropertyCreator creator;
        PropertyTag tag;
        size_t size;
    };
    static constexpr size_t npos = size_t(-1);
    // Room for a header and a value of 48 bytes before the store moves to the heap.
    static constexpr size_t kInlineBytes = 64;

    const uint8_t* Data() const { return heap_ ? heap_ : inline_; }
    uint8_t* Data() { return heap_ ? heap_ : inline_; }

    // Makes room for `size` bytes, keeping the present ones.
    void Grow(size_t size)
    {
        if (size > capacity_) {
            size_t capacity = capacity_ * 2 > size ? capacity_ * 2 : size;
            auto* bigger = new uint8_t[capacity];
            std::memcpy(bigger, Data(), size_);
            delete[] heap_;
            heap_ = bigger;
            capacity_ = capacity;
        }
        size_ = size;
    }

    // Into an empty store.
    void Assign(const uint8_t* data, size_t size)
    {
        Grow(size);
        if (size)
            std::memcpy(Data(), data, size);
    }

    // Into an empty store; leaves the other one empty.
    void Take(PropertyStore& other)
    {
        if (other.heap_) {
            heap_ = std::exchange(other.heap_, nullptr);
            capacity_ = std::exchange(other.capacity_, kInlineBytes);
        } else if (other.size_) {
            std::memcpy(inline_, other.inline_, other.size_);
        }
        size_ = std::exchange(other.size_, 0);
    }

    void Free()
    {
        delete[] heap_;
        heap_ = nullptr;
        capacity_ = kInlineBytes;
        size_ = 0;
    }

    Header HeaderAt(size_t at) const
    {
        Header header;
        std::memcpy(&header, Data() + at, sizeof header);
        return header;
    }

    size_t Locate(PropertyCreator creator, PropertyTag tag) const
    {
        for (size_t at = 0; at < size_;) {
            Header header = HeaderAt(at);
            if (header.creator == creator && header.tag == tag)
                return at;
            at += sizeof header + header.size;
        }
        return npos;
    }

    uint8_t* heap_ = nullptr;  // the bytes once they outgrow inline_
    size_t size_ = 0;  // bytes used: a header and then the value, for each property
    size_t capacity_ = kInlineBytes;
    uint8_t inline_[kInlineBytes];
};

} // namespace macmenus
