// An item's properties, packed in one buffer: most items carry one or two small properties, so
// one allocation per item (and per copied item) instead of a tree node and a buffer for each.
#pragma once

#include <mac/Menus.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace macmenus {

class PropertyStore {
public:
    struct Found {
        const uint8_t* data;
        size_t size;
    };

    // Replaces any earlier value of the key.
    void Set(PropertyCreator creator, PropertyTag tag, const void* data, size_t size)
    {
        Erase(creator, tag);
        Header header{creator, tag, size};
        size_t at = bytes_.size();
        bytes_.resize(at + sizeof header + size);
        std::memcpy(bytes_.data() + at, &header, sizeof header);
        if (size)
            std::memcpy(bytes_.data() + at + sizeof header, data, size);
    }

    bool Find(PropertyCreator creator, PropertyTag tag, Found& found) const
    {
        size_t at = Locate(creator, tag);
        if (at == npos)
            return false;
        Header header = HeaderAt(at);
        found = {bytes_.data() + at + sizeof(Header), header.size};
        return true;
    }

    bool Erase(PropertyCreator creator, PropertyTag tag)
    {
        size_t at = Locate(creator, tag);
        if (at == npos)
            return false;
        auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
        bytes_.erase(first, first + static_cast<std::ptrdiff_t>(sizeof(Header) + HeaderAt(at).size));
        return true;
    }

    size_t size() const
    {
        size_t count = 0;
        for (size_t at = 0; at < bytes_.size(); at += sizeof(Header) + HeaderAt(at).size)
            ++count;
        return count;
    }
    bool empty() const { return bytes_.empty(); }

private:
    struct Header {
        PropertyCreator creator;
        PropertyTag tag;
        size_t size;
    };
    static constexpr size_t npos = size_t(-1);

    Header HeaderAt(size_t at) const
    {
        Header header;
        std::memcpy(&header, bytes_.data() + at, sizeof header);
        return header;
    }

    size_t Locate(PropertyCreator creator, PropertyTag tag) const
    {
        for (size_t at = 0; at < bytes_.size();) {
            Header header = HeaderAt(at);
            if (header.creator == creator && header.tag == tag)
                return at;
            at += sizeof header + header.size;
        }
        return npos;
    }

    std::vector<uint8_t> bytes_;  // a header and then the value, for each property
};

} // namespace macmenus
