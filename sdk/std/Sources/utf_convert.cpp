#include "kstd/utf_convert.h"

#include <cstdint>
#include <stdexcept>

namespace kstd {

namespace __utf {
const unsigned int sOffsetsFromUTF8[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                          0x03C82080u, 0xFA082080u, 0x82082080u};
const unsigned char sFirstByte[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
} // namespace __utf

namespace {

const std::uint32_t kReplacement = '?';
const std::uint32_t kMaxCodePoint = 0x10FFFF;

template <class C>
size_t counted(const C* src, size_t length)
{
    if (length != utf_npos)
        return length;
    size_t n = 0;
    while (src[n] != C())
        ++n;
    return n;
}

// Trailing bytes a lead byte announces; 0 for ASCII, stray continuation bytes and 0xFE/0xFF.
unsigned trailing_bytes(unsigned char lead)
{
    if (lead >= 0xFC && lead <= 0xFD)
        return 5;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 4;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 3;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 2 : 0;
    if (lead >= 0xC0)
        return 1;
    return 0;
}

bool is_high_surrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::uint32_t combine(std::uint32_t high, std::uint32_t low)
{
    return ((high - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
}

// Appends one code point as UTF-16; a pair goes in whole or not at all.
bool append_utf16(basic_buffer<unsigned short>& dst, std::uint32_t v, bool must_succeed)
{
    if (v < 0x10000)
        return dst.append(static_cast<unsigned short>(v), must_succeed);
    if (v > kMaxCodePoint)
        return dst.append(static_cast<unsigned short>(kReplacement), must_succeed);
    v -= 0x10000;
    const unsigned short pair[2] = {static_cast<unsigned short>(0xD800 + (v >> 10)),
                                    static_cast<unsigned short>(0xDC00 + (v & 0x3FF))};
    return dst.append(pair, 2, must_succeed);
}

// Reserves room for more elements where the storage can grow; a failure here is not final,
// the appends decide.
template <class T>
void reserve_more(basic_buffer<T>& dst, size_t more)
{
    if (more <= static_cast<size_t>(-1) - dst.size())
        dst.reserve(dst.size() + more);
}

} // namespace

bool utf8_to_utf16(basic_buffer<unsigned short>& dst, const char* src, size_t length, bool append)
{
    length = counted(src, length);
    if (!append)
        dst.resize(0);
    reserve_more(dst, length);
    const size_t start = dst.size();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    size_t i = 0;
    try {
        while (i < length) {
            const unsigned extra = trailing_bytes(s[i]);
            if (extra >= length - i)
                throw std::invalid_argument("source string is corrupted");
            std::uint32_t v = 0;
            for (unsigned k = 0; k <= extra; ++k) {
                if (k != 0)
                    v <<= 6;
                v += s[i++];
            }
            v -= __utf::sOffsetsFromUTF8[extra];
            append_utf16(dst, v, true);
        }
    } catch (...) {
        dst.resize(start, false); // no half-converted text is left behind
        throw;
    }
    return true;
}

bool utf8_to_utf16(basic_buffer<unsigned short>& dst, const char* src)
{
    return utf8_to_utf16(dst, src, utf_npos, false);
}

bool utf16_to_utf8(basic_buffer<char>& dst, const unsigned short* src, size_t length, bool append)
{
    length = counted(src, length);
    if (!append)
        dst.resize(0);
    reserve_more(dst, length);
    const size_t start = dst.size();
    size_t i = 0;
    try {
        while (i < length) {
            std::uint32_t v = src[i++];
            if (is_high_surrogate(v) && i < length && is_low_surrogate(src[i]))
                v = combine(v, src[i++]);
            const unsigned n = v < 0x80 ? 1 : v < 0x800 ? 2 : v < 0x10000 ? 3 : 4;
            const size_t at = dst.size();
            dst.resize(at + n, true);
            char* out = dst.data() + at;
            for (unsigned k = n - 1; k > 0; --k) {
                out[k] = static_cast<char>((v & 0x3F) | 0x80);
                v >>= 6;
            }
            out[0] = static_cast<char>(v | __utf::sFirstByte[n]);
        }
    } catch (...) {
        dst.resize(start, false);
        throw;
    }
    return true;
}

bool utf16_to_utf8(basic_buffer<char>& dst, const unsigned short* src)
{
    return utf16_to_utf8(dst, src, utf_npos, false);
}

bool utf16_to_utf32(basic_buffer<utf32_char>& dst, const unsigned short* src, size_t length, bool append)
{
    length = counted(src, length);
    if (!append)
        dst.resize(0);
    size_t i = 0;
    while (i < length) {
        std::uint32_t v = src[i++];
        if (is_high_surrogate(v) && i < length && is_low_surrogate(src[i]))
            v = combine(v, src[i++]);
        if (!dst.append(static_cast<utf32_char>(v), false))
            return false;
    }
    return true;
}

bool utf16_to_utf32(basic_buffer<utf32_char>& dst, const unsigned short* src)
{
    return utf16_to_utf32(dst, src, utf_npos, false);
}

bool utf32_to_utf16(basic_buffer<unsigned short>& dst, const utf32_char* src, size_t length, bool append)
{
    length = counted(src, length);
    if (!append)
        dst.resize(0);
    for (size_t i = 0; i < length; ++i) {
        std::uint32_t v = static_cast<std::uint32_t>(src[i]);
        if (v >= 0xD800 && v <= 0xDFFF)
            v = kReplacement;
        if (!append_utf16(dst, v, false))
            return false;
    }
    return true;
}

bool utf32_to_utf16(basic_buffer<unsigned short>& dst, const utf32_char* src)
{
    return utf32_to_utf16(dst, src, utf_npos, false);
}

} // namespace kstd
