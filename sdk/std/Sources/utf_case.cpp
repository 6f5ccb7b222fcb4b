/*
 * Clears dst unless the caller wants to append, then lets the platform layer append the
 * case-mapped text. UTF-8 and UTF-16 go to that layer directly, while UTF-32 makes a detour
 * through UTF-16.
 */
#include "kstd/utf_case.h"

#include <new>

#include "kstd/auto_buffer.h"
#include "kstd/utf_convert.h"
#include "platform_text.h"

namespace kstd {

namespace {

template <class T>
void start(basic_buffer<T>& dst, bool append)
{
    if (!append)
        dst.resize(0);
}

void map_utf32(basic_buffer<utf32_char>& dst, const utf32_char* src, bool append, bool upper)
{
    auto_buffer<unsigned short, 256> text;
    auto_buffer<unsigned short, 256> mapped;
    // map_case_utf16 takes no length and reads up to a NUL, which the conversion does not write,
    // so one is appended here.
    if (!utf32_to_utf16(text, src, utf_npos, false) || !text.append(static_cast<unsigned short>(0), false))
        throw std::bad_alloc();
    platform::map_case_utf16(mapped, text.data(), upper);
    // dst is cleared only now, so a failure while converting or mapping leaves its content alone.
    start(dst, append);
    if (!utf16_to_utf32(dst, mapped.data(), mapped.size(), true))
        throw std::bad_alloc();
}

} // namespace

void utf8_make_upper(basic_buffer<char>& dst, const char* src, bool append)
{
    start(dst, append);
    platform::map_case_utf8(dst, src, true);
}

void utf8_make_lower(basic_buffer<char>& dst, const char* src, bool append)
{
    start(dst, append);
    platform::map_case_utf8(dst, src, false);
}

void utf16_make_upper(basic_buffer<unsigned short>& dst, const unsigned short* src, bool append)
{
    start(dst, append);
    platform::map_case_utf16(dst, src, true);
}

void utf16_make_lower(basic_buffer<unsigned short>& dst, const unsigned short* src, bool append)
{
    start(dst, append);
    platform::map_case_utf16(dst, src, false);
}

void utf32_make_upper(basic_buffer<utf32_char>& dst, const utf32_char* src, bool append)
{
    map_utf32(dst, src, append, true);
}

void utf32_make_lower(basic_buffer<utf32_char>& dst, const utf32_char* src, bool append)
{
    map_utf32(dst, src, append, false);
}

} // namespace kstd
