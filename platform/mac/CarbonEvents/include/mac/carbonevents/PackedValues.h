// Small values under a key and a tag (a menu item's properties by creator and tag, an event's
// parameters by name and type), packed in one buffer that lives inside its owner while it is
// small: most owners carry one or two small values, so setting, copying and freeing them touch
// no heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace mac {

class PackedValues {
public:
    struct Found {
        uint32_t tag;
        const uint8_t* data;
        size_t size;
    };

    PackedValues() = default;
    PackedValues(const PackedValues& other) { Assign(other.Data(), other.size_); }
    PackedValues(PackedValues&& other) noexcept { Take(other); }
    PackedValues& operator=(const PackedValues& other)
    {
        if (this != &other) {
            Free();
            Assign(other.Data(), other.size_);
        }
        return *this;
    }
    PackedValues& operator=(PackedValues&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~PackedValues() { Free(); }

    // Replaces any earlier value of the key and tag; false (and nothing changes) for values
    // beyond 4 GB all told.
    bool Set(uint32_t key, uint32_t tag, const void* data, size_t size)
    {
        if (!Fits(size))
            return false;
        Erase(key, tag);
        Append(key, tag, data, size);
        return true;
    }
    // Replaces any earlier value of the key, whatever its tag.
    bool SetKey(uint32_t key, uint32_t tag, const void* data, size_t size)
    {
        if (!Fits(size))
            return false;
        EraseKey(key);
        Append(key, tag, data, size);
        return true;
    }

    bool Find(uint32_t key, uint32_t tag, Found& found) const { return FoundAt(Locate(key, &tag), found); }
    // The value of the key, whatever its tag.
    bool FindKey(uint32_t key, Found& found) const { return FoundAt(Locate(key, nullptr), found); }

    bool Erase(uint32_t key, uint32_t tag) { return EraseAt(Locate(key, &tag)); }
    bool EraseKey(uint32_t key) { return EraseAt(Locate(key, nullptr)); }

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
        uint32_t key;
        uint32_t tag;
        uint32_t size;
    };
    static constexpr size_t npos = size_t(-1);
    // Room for a header and a value of 36 bytes (an application's usual item data) before the
    // values move to the heap; the whole store is 64 bytes.
    static constexpr uint32_t kInlineBytes = 48;
    static constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max();

    // Whether a value of the size can join the present ones.
    bool Fits(size_t size) const { return size <= kMaxBytes && size_ + sizeof(Header) + size <= kMaxBytes; }

    const uint8_t* Data() const { return heap_ ? heap_ : inline_; }
    uint8_t* Data() { return heap_ ? heap_ : inline_; }

    void Append(uint32_t key, uint32_t tag, const void* data, size_t size)
    {
        Header header{key, tag, uint32_t(size)};
        size_t at = size_;
        Grow(at + sizeof header + size);
        std::memcpy(Data() + at, &header, sizeof header);
        if (size)
            std::memcpy(Data() + at + sizeof header, data, size);
    }

    // Makes room for `size` bytes, keeping the present ones.
    void Grow(size_t size)
    {
        if (size > capacity_) {
            size_t capacity = size_t(capacity_) * 2 > size ? size_t(capacity_) * 2 : size;
            if (capacity > kMaxBytes)
                capacity = kMaxBytes;
            auto* bigger = new uint8_t[capacity];
            std::memcpy(bigger, Data(), size_);
            delete[] heap_;
            heap_ = bigger;
            capacity_ = uint32_t(capacity);
        }
        size_ = uint32_t(size);
    }

    // Into an empty store.
    void Assign(const uint8_t* data, size_t size)
    {
        Grow(size);
        if (size)
            std::memcpy(Data(), data, size);
    }

    // Into an empty store; leaves the other one empty.
    void Take(PackedValues& other)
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

    // The first value of the key (and of the tag, when one is given).
    size_t Locate(uint32_t key, const uint32_t* tag) const
    {
        for (size_t at = 0; at < size_;) {
            Header header = HeaderAt(at);
            if (header.key == key && (!tag || header.tag == *tag))
                return at;
            at += sizeof header + header.size;
        }
        return npos;
    }

    bool FoundAt(size_t at, Found& found) const
    {
        if (at == npos)
            return false;
        Header header = HeaderAt(at);
        found = {header.tag, Data() + at + sizeof(Header), header.size};
        return true;
    }

    bool EraseAt(size_t at)
    {
        if (at == npos)
            return false;
        size_t gone = sizeof(Header) + HeaderAt(at).size;
        std::memmove(Data() + at, Data() + at + gone, size_ - at - gone);
        size_ -= uint32_t(gone);
        return true;
    }

    uint8_t* heap_ = nullptr;  // the bytes once they outgrow inline_
    uint32_t size_ = 0;  // bytes used: a header and then the value, for each value
    uint32_t capacity_ = kInlineBytes;
    uint8_t inline_[kInlineBytes];
};

} // namespace mac
