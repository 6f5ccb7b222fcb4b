#include "kstd/utf_convert.h"

#include "kstd/assert.h"
#include "kstd/unichar_traits.h"

#include <cstdint>
#include <cstring>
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
    return length != utf_npos ? length : unichar_traits<C>::length(src);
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

// Decodes one sequence of 1 + extra bytes the lenient way: trailing bytes are summed without
// checking their form, and the offset for that length is taken off.
std::uint32_t decode(const unsigned char* s, unsigned extra)
{
    std::uint32_t v = 0;
    switch (extra) {
    case 5: v += *s++; v <<= 6; [[fallthrough]];
    case 4: v += *s++; v <<= 6; [[fallthrough]];
    case 3: v += *s++; v <<= 6; [[fallthrough]];
    case 2: v += *s++; v <<= 6; [[fallthrough]];
    case 1: v += *s++; v <<= 6; [[fallthrough]];
    default: v += *s;
    }
    return v - __utf::sOffsetsFromUTF8[extra];
}

// UTF-16 units a decoded value takes: a pair above U+FFFF, one '?' above U+10FFFF.
unsigned units_of(std::uint32_t v) { return v >= 0x10000 && v <= kMaxCodePoint ? 2 : 1; }

// A sequence runs past the end: no half-converted text is left behind.
[[noreturn]] void corrupted(basic_buffer<unsigned short>& dst, size_t start)
{
    dst.resize(start, false);
    throw std::invalid_argument("source string is corrupted");
}

// Units the UTF-8 text decodes to; throws when a sequence runs past the end.
size_t utf16_length_of(const unsigned char* s, size_t length)
{
    size_t units = 0;
    size_t i = 0;
    while (i < length) {
        if (s[i] < 0x80) {
            ++i;
            ++units;
            continue;
        }
        const unsigned extra = trailing_bytes(s[i]);
        if (extra >= length - i)
            throw std::invalid_argument("source string is corrupted");
        units += units_of(decode(s + i, extra));
        i += extra + 1;
    }
    return units;
}

// Bytes the UTF-16 text encodes to: 1, 2 or 3 per unit, and a pair of 3-byte surrogates is one
// 4-byte sequence. Pairs cannot overlap, so counting each high surrogate followed by a low one
// counts the pairs.
size_t utf8_length_of(const unsigned short* s, size_t length)
{
    size_t bytes = length;
    for (size_t i = 0; i < length; ++i)
        bytes += static_cast<size_t>(s[i] >= 0x80) + static_cast<size_t>(s[i] >= 0x800);
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < length; ++i)
        pairs += static_cast<size_t>((s[i] & 0xFC00) == 0xD800) & static_cast<size_t>((s[i + 1] & 0xFC00) == 0xDC00);
    return bytes - 2 * pairs;
}

} // namespace

bool utf8_to_utf16(basic_buffer<unsigned short>& dst, const char* src, size_t length, bool append)
{
    length = counted(src, length);
    if (!append)
        dst.resize(0);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    const size_t start = dst.size();
    if (length > static_cast<size_t>(-1) - start)
        throw std::bad_alloc();
    // No sequence gives more units than it has bytes, so length units always suffice; a buffer
    // that cannot take that many is sized exactly instead.
    if (!dst.resize(start + length, false))
        dst.resize(start + utf16_length_of(s, length), true);
    unsigned short* out = dst.data() + start;
    size_t i = 0;
    // Every step is inline: ASCII eight bytes at a time, the 2- and 3-byte sequences of most
    // non-ASCII text (accented Latin, Greek, CJK) summed at once, the rarer lengths through the
    // general decoder. Each gives the value the reference scheme gives.
    while (i < length) {
        const unsigned char lead = s[i];
        if (lead < 0x80) {
            std::uint64_t word;
            while (length - i >= 8 && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ull) == 0)) {
                for (int k = 0; k < 8; ++k)
                    out[k] = s[i + k];
                out += 8;
                i += 8;
            }
            if (i < length && s[i] < 0x80)
                *out++ = s[i++];
            continue;
        }
        unsigned extra;
        std::uint32_t v;
        if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (extra >= length - i)
                corrupted(dst, start);
            v = (std::uint32_t(lead) << 12) + (std::uint32_t(s[i + 1]) << 6) + s[i + 2] - __utf::sOffsetsFromUTF8[2];
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            extra = 1;
            if (extra >= length - i)
                corrupted(dst, start);
            v = (std::uint32_t(lead) << 6) + s[i + 1] - __utf::sOffsetsFromUTF8[1];
        } else {
            extra = trailing_bytes(lead);
            if (extra >= length - i)
                corrupted(dst, start);
            v = decode(s + i, extra);
        }
        i += extra + 1;
        if (v < 0x10000) {
            *out++ = static_cast<unsigned short>(v);
        } else if (v > kMaxCodePoint) {
            *out++ = static_cast<unsigned short>(kReplacement);
        } else {
            v -= 0x10000;
            *out++ = static_cast<unsigned short>(0xD800 + (v >> 10));
            *out++ = static_cast<unsigned short>(0xDC00 + (v & 0x3FF));
        }
    }
    KSTD_ASSERT(out <= dst.data() + dst.size());
    dst.resize(static_cast<size_t>(out - dst.data()), false);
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
    const size_t start = dst.size();
    // No unit gives more than 3 bytes (a pair gives 4 for 2 units), so room for 3 bytes a unit
    // lets the text be converted in one pass; a buffer that cannot take that much is sized exactly.
    const size_t most = length <= (static_cast<size_t>(-1) - start) / 3 ? 3 * length : static_cast<size_t>(-1);
    if (most == static_cast<size_t>(-1) || !dst.resize(start + most, false)) {
        const size_t bytes = utf8_length_of(src, length);
        if (bytes > static_cast<size_t>(-1) - start)
            throw std::bad_alloc();
        dst.resize(start + bytes, true);
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(dst.data() + start);
    size_t i = 0;
    while (i < length) {
        std::uint32_t v = src[i++];
        if (v < 0x80) {
            *out++ = static_cast<unsigned char>(v);
        } else if (v < 0x800) {
            out[0] = static_cast<unsigned char>(0xC0 | (v >> 6));
            out[1] = static_cast<unsigned char>(0x80 | (v & 0x3F));
            out += 2;
        } else if (!is_high_surrogate(v) || i == length || !is_low_surrogate(src[i])) {
            out[0] = static_cast<unsigned char>(0xE0 | (v >> 12));
            out[1] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | (v & 0x3F));
            out += 3;
        } else {
            v = combine(v, src[i++]);
            out[0] = static_cast<unsigned char>(0xF0 | (v >> 18));
            out[1] = static_cast<unsigned char>(0x80 | ((v >> 12) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | ((v >> 6) & 0x3F));
            out[3] = static_cast<unsigned char>(0x80 | (v & 0x3F));
            out += 4;
        }
    }
    KSTD_ASSERT(out <= reinterpret_cast<unsigned char*>(dst.data() + dst.size()));
    dst.resize(static_cast<size_t>(reinterpret_cast<char*>(out) - dst.data()), false);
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
