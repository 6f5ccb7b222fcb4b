// The library's string: a standard string over unichar_traits with number appending and a small
// printf-like formatter of its own.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "kstd/auto_buffer.h"
#include "kstd/unichar_traits.h"

namespace kstd {

template <class C, class Tr = unichar_traits<C, true>, class A = std::allocator<C>>
class mbyte_string : public std::basic_string<C, Tr, A> {
    typedef std::basic_string<C, Tr, A> base_type;

public:
    mbyte_string() = default;
    mbyte_string(const mbyte_string&) = default;
    mbyte_string(mbyte_string&&) noexcept = default;
    mbyte_string(const C* text, size_t count) : base_type(text, count) {}
    mbyte_string(const base_type& other) : base_type(other) {}
    mbyte_string& operator=(const mbyte_string&) = default;
    mbyte_string& operator=(mbyte_string&&) noexcept = default;

    // Appends value in base (2 to 36) with at least width digits; the sign is not counted.
    void AppendInt(long value, unsigned base = 10, unsigned width = 0, bool upper = false)
    {
        append_digits(magnitude(value), value < 0, base, width, upper);
    }
    void AppendInt(unsigned long value, unsigned base = 10, unsigned width = 0, bool upper = false)
    {
        append_digits(value, false, base, width, upper);
    }
    void AppendInt(long long value, unsigned base = 10, unsigned width = 0, bool upper = false)
    {
        append_digits(magnitude(value), value < 0, base, width, upper);
    }
    // Plain int and unsigned arguments would otherwise match the three forms above equally well.
    void AppendInt(int value, unsigned base = 10, unsigned width = 0, bool upper = false)
    {
        AppendInt(static_cast<long>(value), base, width, upper);
    }
    void AppendInt(unsigned value, unsigned base = 10, unsigned width = 0, bool upper = false)
    {
        AppendInt(static_cast<unsigned long>(value), base, width, upper);
    }

    // Appends value as printf's "%.*f" would write it, however long that is.
    void AppendDouble(double value, int precision)
    {
        const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
        if (length <= 0)
            return;
        auto_buffer<char, 64> text(static_cast<size_t>(length) + 1);
        std::snprintf(text.data(), text.size(), "%.*f", precision, value);
        for (int i = 0; i < length; ++i)
            this->push_back(static_cast<C>(static_cast<unsigned char>(text[i])));
    }

    // Appends the format with its conversions: %d %i %u %o %x %X (32-bit), %l (64-bit signed),
    // %f (double), %s (NUL-terminated text of C), %c (one byte); an optional ".digits" precision
    // gives the least digit count, or the decimals of %f (at most 20).
    void va_appendf(const C* format, va_list args);

    void va_assignf(const C* format, va_list args)
    {
        this->clear();
        va_appendf(format, args);
    }

    void assignf(const C* format, ...)
    {
        va_list args;
        va_start(args, format);
        try {
            va_assignf(format, args);
        } catch (...) {
            va_end(args);
            throw;
        }
        va_end(args);
    }

private:
    template <class S>
    static std::make_unsigned_t<S> magnitude(S value)
    {
        const auto bits = static_cast<std::make_unsigned_t<S>>(value);
        return value < 0 ? static_cast<std::make_unsigned_t<S>>(0 - bits) : bits;
    }

    void append_digits(unsigned long long value, bool negative, unsigned base, unsigned width, bool upper);
};

template <class C, class Tr, class A>
void mbyte_string<C, Tr, A>::append_digits(unsigned long long value, bool negative, unsigned base,
                                           unsigned width, bool upper)
{
    if (base < 2 || base > 36)
        throw std::invalid_argument("AppendInt: base out of range");
    C digits[64];
    size_t count = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % base);
        digits[count++] = static_cast<C>(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
        value /= base;
    } while (value != 0);
    const size_t zeros = width > count ? width - count : 0;
    this->reserve(this->size() + (negative ? 1 : 0) + zeros + count);
    if (negative)
        this->push_back(static_cast<C>('-'));
    this->append(zeros, static_cast<C>('0'));
    while (count != 0)
        this->push_back(digits[--count]);
}

template <class C, class Tr, class A>
void mbyte_string<C, Tr, A>::va_appendf(const C* format, va_list args)
{
    const C* p = format;
    while (*p != C()) {
        if (*p != static_cast<C>('%')) {
            const C* run = p;
            while (*p != C() && *p != static_cast<C>('%'))
                ++p;
            this->append(run, static_cast<size_t>(p - run));
            continue;
        }
        ++p;
        bool has_precision = false;
        unsigned precision = 0;
        if (*p == static_cast<C>('.')) {
            has_precision = true;
            ++p;
            while (*p >= static_cast<C>('0') && *p <= static_cast<C>('9')) {
                if (precision < 20)
                    precision = precision * 10 + static_cast<unsigned>(*p - static_cast<C>('0'));
                ++p;
            }
            if (precision > 20)
                precision = 20;
        }
        if (*p == C())
            break;
        const unsigned width = has_precision ? precision : 0;
        switch (static_cast<unsigned long>(*p)) {
        case 'd': case 'D': case 'i': case 'I':
            AppendInt(static_cast<long long>(va_arg(args, std::int32_t)), 10, width, false);
            break;
        case 'u': case 'U':
            AppendInt(static_cast<unsigned long>(va_arg(args, std::uint32_t)), 10, width, false);
            break;
        case 'o': case 'O':
            AppendInt(static_cast<unsigned long>(va_arg(args, std::uint32_t)), 8, width, false);
            break;
        case 'x':
            AppendInt(static_cast<unsigned long>(va_arg(args, std::uint32_t)), 16, width, false);
            break;
        case 'X':
            AppendInt(static_cast<unsigned long>(va_arg(args, std::uint32_t)), 16, width, true);
            break;
        case 'l': case 'L':
            AppendInt(static_cast<long long>(va_arg(args, std::int64_t)), 10, width, false);
            break;
        case 'f': case 'F':
            AppendDouble(va_arg(args, double), has_precision ? static_cast<int>(precision) : 6);
            break;
        case 's': case 'S': {
            const C* text = va_arg(args, const C*);
            if (text != nullptr)
                this->append(text);
            break;
        }
        case 'c': case 'C':
            // The low byte as an unsigned value: 0xE9 stays U+00E9 rather than becoming 0xFFE9.
            this->push_back(static_cast<C>(static_cast<unsigned char>(va_arg(args, int))));
            break;
        default:
            break; // unknown letters and '%' itself write nothing and take no argument
        }
        ++p;
    }
}

} // namespace kstd
