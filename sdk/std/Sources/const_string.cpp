/*
 * Holds text as a literal or borrowed pointer used as it stands, or as a reference-counted copy on
 * the heap. Copying a borrowed value makes such a shared copy, while copying a shared one adds a
 * reference to the same characters. Moves hand over the pointer and leave the source as an empty
 * literal. A string that holds a reference must go through release before its pointer is replaced,
 * or the count never returns to zero.
 */
#include "kstd/const_string.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "kstd/utf_compare.h"

namespace kstd {

// The shared text lives right after its holder in one allocation; the holder is found again from
// the characters pointer. The allocation is sized from the real header, whatever its padding.
class const_string::base_holder {
public:
    virtual void destroy() noexcept = 0;

protected:
    ~base_holder() = default;
};

class const_string::holder final : public base_holder {
public:
    unsigned refs = 1;

    static holder* create(const char* text, size_t length)
    {
        // Rejects a length whose sum with the header and terminator would wrap round and give a
        // block too small for the copy.
        if (length > static_cast<size_t>(-1) - sizeof(holder) - 1)
            throw std::bad_alloc();
        void* block = ::operator new(sizeof(holder) + length + 1);
        holder* h = new (block) holder;
        char* chars = h->chars();
        if (length != 0)
            std::memcpy(chars, text, length);
        chars[length] = '\0';
        return h;
    }

    char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
    static holder* from_chars(const char* chars) noexcept
    {
        return reinterpret_cast<holder*>(const_cast<char*>(chars)) - 1;
    }

    void destroy() noexcept override
    {
        // create placed the object in raw storage, so ending it takes two steps in this order: the
        // destructor, then the freeing of the block.
        this->~holder();
        ::operator delete(static_cast<void*>(this));
    }
};

static size_t counted_length(const char* text, size_t length)
{
    if (text == nullptr)
        return 0;
    return length == const_string::npos ? std::strlen(text) : length;
}

const_string::const_string(const char* literal_text) noexcept
    : chars_(literal_text), length_(std::strlen(literal_text)), kind_(literal)
{
}

// Null text becomes an empty string whatever length says, and npos means counting up to the
// terminator.
const_string::const_string(const char* text, size_t length, kind_type kind)
    : chars_(text != nullptr ? text : ""), length_(counted_length(text, length)), kind_(borrowed)
{
    if (kind == shared)
        make_shared_copy(chars_, length_);
    else if (kind == literal)
        kind_ = literal;
}

const_string::const_string(const const_string& other) : chars_(""), length_(0), kind_(literal)
{
    copy_from(other);
}

const_string::const_string(const_string&& other) noexcept
    : chars_(other.chars_), length_(other.length_), kind_(other.kind_)
{
    other.chars_ = "";
    other.length_ = 0;
    other.kind_ = literal;
}

const_string& const_string::operator=(const const_string& other)
{
    if (this == &other)
        return *this;
    // The copy is made first, so an allocation that throws leaves this string unchanged.
    const_string copy(other);
    *this = std::move(copy);
    return *this;
}

const_string& const_string::operator=(const_string&& other) noexcept
{
    if (this == &other)
        return *this;
    release();
    chars_ = other.chars_;
    length_ = other.length_;
    kind_ = other.kind_;
    other.chars_ = "";
    other.length_ = 0;
    other.kind_ = literal;
    return *this;
}

unsigned const_string::use_count() const noexcept
{
    return kind_ == shared ? holder_of()->refs : 1;
}

int const_string::compare(size_t pos, size_t count, const char* other, size_t other_length) const
{
    if (pos > length_)
        throw std::out_of_range("string compare: pos > len");
    const size_t rest = length_ - pos;
    // With 6 characters, pos 3 and count 100, rest is 3 and n is 3. Clipping against rest avoids
    // computing pos + count, which could overflow.
    const size_t n = count < rest ? count : rest;
    bool equivalent = false;
    const int order = utf_memcmp(chars_ + pos, n, other, other_length, &equivalent);
    return equivalent ? 0 : order;
}

// Overwrites the fields without releasing them, so this string must hold no reference beforehand.
void const_string::copy_from(const const_string& other)
{
    if (other.kind_ == borrowed) {
        make_shared_copy(other.chars_, other.length_);
        return;
    }
    // The pointer and kind are set before the count goes up, because holder_of works from this
    // string's own chars_.
    chars_ = other.chars_;
    length_ = other.length_;
    kind_ = other.kind_;
    if (kind_ == shared)
        ++holder_of()->refs;
}

void const_string::make_shared_copy(const char* text, size_t length)
{
    holder* h = holder::create(text, length);
    chars_ = h->chars();
    length_ = length;
    kind_ = shared;
}

void const_string::release() noexcept
{
    if (kind_ == shared) {
        holder* h = holder_of();
        if (--h->refs == 0)
            static_cast<base_holder*>(h)->destroy();
    }
    chars_ = "";
    length_ = 0;
    kind_ = literal;
}

const_string::holder* const_string::holder_of() const noexcept
{
    return holder::from_chars(chars_);
}

} // namespace kstd
