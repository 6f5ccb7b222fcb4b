// Character traits that let the standard string hold bytes, UTF-16 units or UTF-32 units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <ios>
#include <type_traits>

namespace kstd {

// The library's UTF-32 unit: wchar_t where it has 32 bits, char32_t where wchar_t is UTF-16.
typedef std::conditional_t<sizeof(wchar_t) == 4, wchar_t, char32_t> utf32_char;

// B only tells two otherwise identical trait sets apart (true for the library's own strings,
// false for the host layer's narrow string), so their string types do not mix.
template <class C, bool B = true>
struct unichar_traits {
    typedef C char_type;
    typedef std::conditional_t<(sizeof(C) < sizeof(int)), int, std::uint64_t> int_type;
    typedef std::streamoff off_type;
    typedef std::streampos pos_type;
    typedef std::mbstate_t state_type;

    static constexpr void assign(char_type& out, const char_type& c) noexcept { out = c; }
    static constexpr bool eq(char_type a, char_type b) noexcept { return a == b; }
    static constexpr bool lt(char_type a, char_type b) noexcept { return unsigned_of(a) < unsigned_of(b); }

    static constexpr int compare(const char_type* a, const char_type* b, size_t n) noexcept
    {
        for (size_t i = 0; i < n; ++i) {
            if (lt(a[i], b[i]))
                return -1;
            if (lt(b[i], a[i]))
                return 1;
        }
        return 0;
    }

    // Units before the terminating NUL.
    static constexpr size_t length(const char_type* s) noexcept
    {
        size_t n = 0;
        while (s[n] != char_type())
            ++n;
        return n;
    }

    static constexpr const char_type* find(const char_type* s, size_t n, const char_type& c) noexcept
    {
        for (size_t i = 0; i < n; ++i)
            if (s[i] == c)
                return s + i;
        return nullptr;
    }

    // Overlapping-safe block move.
    static char_type* move(char_type* dst, const char_type* src, size_t n) noexcept
    {
        if (n != 0)
            std::memmove(dst, src, n * sizeof(char_type));
        return dst;
    }

    // Block copy of non-overlapping ranges.
    static char_type* copy(char_type* dst, const char_type* src, size_t n) noexcept
    {
        if (n != 0)
            std::memcpy(dst, src, n * sizeof(char_type));
        return dst;
    }

    static constexpr char_type* assign(char_type* s, size_t n, char_type c) noexcept
    {
        for (size_t i = 0; i < n; ++i)
            s[i] = c;
        return s;
    }

    static constexpr int_type to_int_type(char_type c) noexcept { return static_cast<int_type>(unsigned_of(c)); }
    static constexpr char_type to_char_type(int_type i) noexcept { return static_cast<char_type>(i); }
    static constexpr bool eq_int_type(int_type a, int_type b) noexcept { return a == b; }
    static constexpr int_type eof() noexcept { return static_cast<int_type>(-1); }
    static constexpr int_type not_eof(int_type i) noexcept { return i == eof() ? 0 : i; }

private:
    static constexpr std::make_unsigned_t<char_type> unsigned_of(char_type c) noexcept
    {
        return static_cast<std::make_unsigned_t<char_type>>(c);
    }
};

} // namespace kstd
