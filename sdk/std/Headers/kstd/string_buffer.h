// A buffer bound to a string: filled from it on construction, written back on destruction.
#pragma once

#include <memory>

#include "kstd/auto_buffer.h"

namespace kstd {

template <class S, class A = std::allocator<typename S::value_type>>
class string_buffer : public auto_buffer<typename S::value_type, 256, A> {
    typedef auto_buffer<typename S::value_type, 256, A> base_type;

public:
    explicit string_buffer(S& str, const A& alloc = A()) : base_type(0, alloc), str_(str)
    {
        loaded_ = this->assign(str.data(), str.size(), false);
    }

    // When the string could not be copied in, it is left as it was: writing back the empty
    // buffer would silently wipe the caller's text.
    ~string_buffer() override
    {
        if (!loaded_)
            return;
        try {
            str_.assign(this->data(), this->size());
        } catch (...) {
            // The string's assign is strong: on failure it keeps its old content.
        }
    }

    // Whether the string's content was copied in on construction.
    bool loaded() const { return loaded_; }

private:
    S& str_;
    bool loaded_ = false;
};

} // namespace kstd
