#include "Encoding.h"

#include "fmx/FMXBase.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fmsdk {
namespace {

// Upper halves of the single-byte code pages, bytes 0x80 to 0xFF.
constexpr char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsMacRoman(int32_t encoding) { return encoding == fmx::kEncoding_Native || encoding == fmx::kEncoding_MacRoman; }

char16_t DecodeByte(uint8_t b, int32_t encoding)
{
    if (b < 0x80)
        return b;
    if (IsMacRoman(encoding))
        return kMacRoman[b - 0x80];
    return b < 0xA0 ? kWindows1252High[b - 0x80] : b;
}

int EncodeUnit(char16_t u, int32_t encoding)
{
    if (u < 0x80)
        return u;
    if (IsMacRoman(encoding)) {
        for (int i = 0; i < 128; ++i)
            if (kMacRoman[i] == u)
                return 0x80 + i;
        return -1;
    }
    if (u >= 0xA0 && u <= 0xFF)
        return u;
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == u)
            return 0x80 + i;
    return -1;
}

// Writes a code point as one unit or a pair of surrogates; answers how many units it wrote.
size_t PutCodePoint(char16_t* out, uint32_t cp)
{
    if (cp < 0x10000) {
        out[0] = char16_t(cp);
        return 1;
    }
    cp -= 0x10000;
    out[0] = char16_t(0xD800 + (cp >> 10));
    out[1] = char16_t(0xDC00 + (cp & 0x3FF));
    return 2;
}

// Widens the ASCII bytes at the start of a run, a block of sixteen at a time with SSE2, and
// answers how many it wrote; the caller goes on at the first other byte.
size_t WidenAscii(const uint8_t* s, size_t n, char16_t* out)
{
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        if (_mm_movemask_epi8(b) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(b, zero));
    }
#endif
    for (; k < n && s[k] < 0x80; ++k)
        out[k] = s[k];
    return k;
}

std::u16string DecodeUtf8(const uint8_t* s, size_t n)
{
    std::u16string out(n, u'\0');  // never more units than bytes
    char16_t* o = out.data();
    size_t i = 0;
    size_t w = 0;
    while (i < n) {
        // A run of ASCII, the common case, is widened as it is.
        const size_t run = WidenAscii(s + i, n - i, o + w);
        i += run;
        w += run;
        if (i == n)
            break;
        uint8_t b = s[i];
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        bool character = ok && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) && cp >= kShortest[extra];
        if (!character) {
            o[w++] = char16_t(0xFFFD);
            ++i;
            continue;
        }
        w += PutCodePoint(o + w, cp);  // a pair only from four bytes
        i += extra + 1;
    }
    out.resize(w);
    return out;
}

// Four little-endian UTF-16 units below 0x100 as four bytes, in the low half.
uint64_t Narrow(uint64_t units)
{
    units = (units | units >> 8) & 0x0000FFFF0000FFFFu;
    return (units | units >> 16) & 0xFFFFFFFFu;
}

// Copies the ASCII units at the start of a run as bytes, a block at a time (sixteen units with
// SSE2, else eight), and answers how many it copied; the caller goes on unit by unit.
size_t NarrowAsciiBlocks(const char16_t* units, size_t n, char* out)
{
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; k + 16 <= n; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k + 8));
        const __m128i above = _mm_and_si128(_mm_or_si128(a, b), high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(a, b));
    }
#endif
    for (; k + 8 <= n; k += 8) {
        uint64_t four[2];
        std::memcpy(four, units + k, sizeof four);
        if ((four[0] | four[1]) & 0xFF80FF80FF80FF80u)
            break;
        if constexpr (std::endian::native == std::endian::little) {
            const uint64_t eight = Narrow(four[0]) | Narrow(four[1]) << 32;
            std::memcpy(out + k, &eight, sizeof eight);
        } else {
            for (size_t j = 0; j < 8; ++j)
                out[k + j] = char(units[k + j]);
        }
    }
    return k;
}

// UTF-8 straight into the caller's buffer, stopping before a character that does not fit; a lone
// surrogate has no UTF-8 form and becomes '?'.
size_t EncodeUtf8(const char16_t* units, size_t count, char* out, size_t capacity)
{
    size_t used = 0;
    for (size_t i = 0; i < count;) {
        // A run of ASCII, the common case, is narrowed as it is, in blocks while the units and
        // the room allow.
        const size_t run = std::min(count - i, capacity - used);
        size_t k = NarrowAsciiBlocks(units + i, run, out + used);
        while (k < run && units[i + k] < 0x80) {
            out[used + k] = char(units[i + k]);
            ++k;
        }
        used += k;
        i += k;
        if (i == count || used == capacity)
            break;
        uint32_t cp = units[i];
        size_t taken = 1;
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (cp <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
                taken = 2;
            } else {
                cp = '?';
            }
        }
        const size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (length > capacity - used)
            break;
        if (length == 1) {
            out[used] = char(cp);
        } else {
            static constexpr uint8_t kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
            for (size_t k = length - 1; k > 0; --k, cp >>= 6)
                out[used + k] = char(0x80 | (cp & 0x3F));
            out[used] = char(kLead[length] | cp);
        }
        used += length;
        i += taken;
    }
    return used;
}

}  // namespace

std::u16string Decode(const char* bytes, size_t length, int32_t encoding)
{
    auto s = reinterpret_cast<const uint8_t*>(bytes);
    if (encoding == fmx::kEncoding_UTF8)
        return DecodeUtf8(s, length);
    std::u16string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
        out += DecodeByte(s[i], encoding);
    return out;
}

size_t Encode(const char16_t* units, size_t count, int32_t encoding, char* out, size_t capacity)
{
    if (encoding == fmx::kEncoding_UTF8)
        return EncodeUtf8(units, count, out, capacity);
    size_t used = 0;
    for (; used < count && used < capacity; ++used) {
        int b = EncodeUnit(units[used], encoding);
        out[used] = b < 0 ? '?' : char(b);
    }
    return used;
}

}  // namespace fmsdk
