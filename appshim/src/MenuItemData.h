// The item data of a custom item, kept as the represented object of its AppKit item.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "appkit/AppKit.h"

namespace appshim {

class MenuItemData : public appkit::NSObject {
public:
    MenuItemData(const void* data, size_t size)
        : bytes_(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size)
    {
    }
    size_t size() const { return bytes_.size(); }
    // A new heap copy the caller frees with free(); null when memory runs out.
    void* getData() const
    {
        void* copy = std::malloc(bytes_.empty() ? 1 : bytes_.size());
        if (copy && !bytes_.empty())
            std::memcpy(copy, bytes_.data(), bytes_.size());
        return copy;
    }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace appshim
