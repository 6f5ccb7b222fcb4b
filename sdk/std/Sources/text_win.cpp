// Collation and case mapping through Windows' own locale services.
#include <windows.h>

#include <climits>
#include <stdexcept>

#include "kstd/assert.h"
#include "kstd/auto_buffer.h"
#include "kstd/unichar_traits.h"
#include "kstd/utf_convert.h"
#include "platform_text.h"

namespace kstd::platform {

namespace {

// The Windows calls take int lengths, and there a negative one means NUL-terminated text. A plain
// cast could turn 0xFFFFFFFF into -1 and change the meaning of the call, so longer text is
// refused.
int checked_int(size_t length)
{
    if (length > static_cast<size_t>(INT_MAX))
        throw std::length_error("text too long for the system's text services");
    return static_cast<int>(length);
}

// Appends the mapped UTF-16 text; the buffer is left as it was on failure.
void map_units(basic_buffer<unsigned short>& dst, const unsigned short* src, size_t length, bool upper)
{
    // LCMapStringW rejects a length of zero, so without this return empty text would be reported
    // as a failure.
    if (length == 0)
        return;
    const DWORD flags = upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(src);
    // With no destination the call returns the number of units needed.
    const int needed = LCMapStringW(LOCALE_INVARIANT, flags, text, checked_int(length), nullptr, 0);
    if (needed <= 0)
        throw std::runtime_error("case mapping failed");
    const size_t start = dst.size();
    // The write position is computed from dst.data() after this resize, because growing may move
    // the storage.
    dst.resize(start + static_cast<size_t>(needed), true);
    const int written = LCMapStringW(LOCALE_INVARIANT, flags, text, checked_int(length),
                                     reinterpret_cast<wchar_t*>(dst.data() + start), needed);
    if (written != needed) {
        dst.resize(start, false);
        throw std::runtime_error("case mapping failed");
    }
}

} // namespace

int collate(const unsigned short* a, size_t a_length, const unsigned short* b, size_t b_length,
            bool case_sensitive, bool* equivalent)
{
    DWORD flags = SORT_STRINGSORT | NORM_IGNOREWIDTH;
    if (!case_sensitive)
        flags |= NORM_IGNORECASE;
    const int result = CompareStringW(LOCALE_INVARIANT, flags, reinterpret_cast<const wchar_t*>(a),
                                      checked_int(a_length), reinterpret_cast<const wchar_t*>(b),
                                      checked_int(b_length));
    KSTD_ASSERT(0 != result);
    *equivalent = result == CSTR_EQUAL;
    // CompareStringW answers 1, 2 or 3 for less, equal or greater, so taking off CSTR_EQUAL, which
    // is 2, gives -1, 0 or 1.
    return result - CSTR_EQUAL;
}

// The mapping works on UTF-16, so the text goes there and back. The result is appended to dst; a
// caller that wants to replace the content clears it first.
void map_case_utf8(basic_buffer<char>& dst, const char* src, bool upper)
{
    auto_buffer<unsigned short, 256> text;
    auto_buffer<unsigned short, 256> mapped;
    utf8_to_utf16(text, src);
    map_units(mapped, text.data(), text.size(), upper);
    utf16_to_utf8(dst, mapped.data(), mapped.size(), true);
}

void map_case_utf16(basic_buffer<unsigned short>& dst, const unsigned short* src, bool upper)
{
    map_units(dst, src, unichar_traits<unsigned short>::length(src), upper);
}

} // namespace kstd::platform
