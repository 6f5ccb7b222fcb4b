/*
 * Orders two texts by the platform's collation. UTF-8 and UTF-32 are first converted to UTF-16,
 * and all overloads end in __utf::compare, which makes the platform call under a mutex. The
 * overloads with an equivalent pointer return the order and report equivalence separately; those
 * without it return 0 for equivalent texts.
 */
#include "kstd/utf_compare.h"

#include <new>

#include "kstd/auto_buffer.h"
#include "kstd/mutex.h"
#include "kstd/unichar_traits.h"
#include "kstd/utf_convert.h"
#include "platform_text.h"

namespace kstd {

namespace {

typedef auto_buffer<unsigned short, 256> utf16_text;
typedef unichar_traits<unsigned short> utf16_traits;

// The result needs no check, as this conversion either returns true or throws. A sequence cut off
// at the end therefore makes the comparison throw std::invalid_argument.
void to_utf16(utf16_text& out, const char* text, size_t length)
{
    utf8_to_utf16(out, text, length, false);
}

void to_utf16(utf16_text& out, const utf32_char* text, size_t length)
{
    // False means that part of the text was dropped, and a shortened text must not be compared as
    // if it were whole. Surrogates and values above 0x10FFFF become '?', so 0xD800 and 0x110000
    // compare as the same text.
    if (!utf32_to_utf16(out, text, length, false))
        throw std::bad_alloc();
}

// The character type selects the to_utf16 overload. A length of utf_npos is passed on as it is,
// and the converter resolves it by looking for the NUL. Both conversions are done before the mutex
// is taken.
template <class C>
int compare_converted(const C* a, size_t a_length, const C* b, size_t b_length, bool case_sensitive,
                      bool* equivalent)
{
    utf16_text a16;
    utf16_text b16;
    to_utf16(a16, a, a_length);
    to_utf16(b16, b, b_length);
    return __utf::compare(a16.data(), a16.size(), b16.data(), b16.size(), case_sensitive, equivalent);
}

// The flag decides, not the order, so equivalent texts give 0 even if a collation returns another
// order with them.
int zero_when_equivalent(int order, bool equivalent) { return equivalent ? 0 : order; }

} // namespace

int __utf::compare(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length,
                   bool case_sensitive, bool* equivalent)
{
    bool same = false;
    int order;
    {
        // The inner block releases the mutex as soon as the collation returns or throws.
        scoped_mutex_lock lock(sCmpMutex());
        // collate gets the address of a local, so it has a valid place to write even when the
        // caller passed null for equivalent.
        order = platform::collate(a, a_length, b, b_length, case_sensitive, &same);
    }
    if (equivalent != nullptr)
        *equivalent = same;
    return order;
}

int utf_memcmp(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length, bool* equivalent)
{
    return __utf::compare(a, a_length, b, b_length, true, equivalent);
}

int utf_memicmp(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length, bool* equivalent)
{
    return __utf::compare(a, a_length, b, b_length, false, equivalent);
}

int utf_strcmp(const unsigned short* a, const unsigned short* b, bool* equivalent)
{
    // The lengths are measured here because __utf::compare hands them straight to the platform and
    // does not understand utf_npos.
    return __utf::compare(a, utf16_traits::length(a), b, utf16_traits::length(b), true, equivalent);
}

int utf_stricmp(const unsigned short* a, const unsigned short* b, bool* equivalent)
{
    return __utf::compare(a, utf16_traits::length(a), b, utf16_traits::length(b), false, equivalent);
}

int utf_memcmp(const char* a, size_t a_length, const char* b, size_t b_length, bool* equivalent)
{
    return compare_converted(a, a_length, b, b_length, true, equivalent);
}

int utf_memicmp(const char* a, size_t a_length, const char* b, size_t b_length, bool* equivalent)
{
    return compare_converted(a, a_length, b, b_length, false, equivalent);
}

int utf_strcmp(const char* a, const char* b, bool* equivalent)
{
    return compare_converted(a, utf_npos, b, utf_npos, true, equivalent);
}

int utf_stricmp(const char* a, const char* b, bool* equivalent)
{
    return compare_converted(a, utf_npos, b, utf_npos, false, equivalent);
}

int utf_memcmp(const utf32_char* a, size_t a_length, const utf32_char* b, size_t b_length, bool* equivalent)
{
    return compare_converted(a, a_length, b, b_length, true, equivalent);
}

int utf_memicmp(const utf32_char* a, size_t a_length, const utf32_char* b, size_t b_length, bool* equivalent)
{
    return compare_converted(a, a_length, b, b_length, false, equivalent);
}

int utf_strcmp(const utf32_char* a, const utf32_char* b, bool* equivalent)
{
    return compare_converted(a, utf_npos, b, utf_npos, true, equivalent);
}

int utf_stricmp(const utf32_char* a, const utf32_char* b, bool* equivalent)
{
    return compare_converted(a, utf_npos, b, utf_npos, false, equivalent);
}

int utf_memcmp(const char* a, size_t a_length, const char* b, size_t b_length)
{
    // A local flag is needed to tell equivalence, since this form has no way to report it except
    // by returning 0.
    bool equivalent = false;
    const int order = utf_memcmp(a, a_length, b, b_length, &equivalent);
    return zero_when_equivalent(order, equivalent);
}

int utf_memicmp(const char* a, size_t a_length, const char* b, size_t b_length)
{
    bool equivalent = false;
    const int order = utf_memicmp(a, a_length, b, b_length, &equivalent);
    return zero_when_equivalent(order, equivalent);
}

int utf_strcmp(const unsigned short* a, const unsigned short* b)
{
    bool equivalent = false;
    const int order = utf_strcmp(a, b, &equivalent);
    return zero_when_equivalent(order, equivalent);
}

int utf_stricmp(const unsigned short* a, const unsigned short* b)
{
    bool equivalent = false;
    const int order = utf_stricmp(a, b, &equivalent);
    return zero_when_equivalent(order, equivalent);
}

} // namespace kstd
