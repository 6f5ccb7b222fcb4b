// An immutable string value: a static literal, a borrowed caller text or a shared counted copy.
#pragma once

#include <cstddef>

namespace kstd {

class const_string {
public:
    enum kind_type : unsigned char {
        literal = 0,  // static NUL-terminated text; never copied or freed
        borrowed = 1, // the caller's text, valid while the caller keeps it
        shared = 2,   // a counted holder owned by every value that shares it
    };
    static constexpr size_t npos = static_cast<size_t>(-1);

    // The empty literal.
    const_string() noexcept : chars_(""), length_(0), kind_(literal) {}
    // A static literal; it is never copied.
    explicit const_string(const char* literal_text) noexcept;
    // A borrowed text (kind borrowed) or a shared copy of it (kind shared); npos counts to the NUL.
    const_string(const char* text, size_t length, kind_type kind = borrowed);

    // Copying a borrowed value makes a shared copy, so the copy outlives the caller's text.
    const_string(const const_string& other);
    const_string(const_string&& other) noexcept;
    const_string& operator=(const const_string& other);
    const_string& operator=(const_string&& other) noexcept;
    ~const_string() { release(); }

    const char* c_str() const noexcept { return chars_; }
    const char* data() const noexcept { return chars_; }
    size_t length() const noexcept { return length_; }
    size_t size() const noexcept { return length_; }
    bool empty() const noexcept { return length_ == 0; }
    kind_type kind() const noexcept { return kind_; }
    // Holders sharing this text (1 for a literal or borrowed value).
    unsigned use_count() const noexcept;

    // Collation order of at most count characters from pos against other (case-sensitive;
    // 0 when equivalent). Throws std::out_of_range when pos is beyond the length.
    int compare(size_t pos, size_t count, const char* other, size_t other_length) const;
    int compare(const const_string& other) const { return compare(0, length_, other.chars_, other.length_); }

    friend bool operator==(const const_string& a, const const_string& b) { return a.compare(b) == 0; }
    friend bool operator<(const const_string& a, const const_string& b) { return a.compare(b) < 0; }

private:
    class base_holder;
    class holder;

    void copy_from(const const_string& other);
    void make_shared_copy(const char* text, size_t length);
    void release() noexcept;
    holder* holder_of() const noexcept;

    const char* chars_;
    size_t length_;
    kind_type kind_;
};

} // namespace kstd
