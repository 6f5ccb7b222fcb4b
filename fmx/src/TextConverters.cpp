/*
 * Converts text between encodings: byte to byte through a table, UTF-8 to UTF-16, and back. The
 * Convert methods take untyped buffers and pass them to the typed routines, which do the work and
 * return a status. Encoding number 1 is handled as UTF-8. In the wide directions output is written
 * while input is read, so a target that turns out too small keeps what was written before the
 * stop, and count stays unset.
 */
#include "fmx/TextConverter.h"

namespace fmx {

int32_t TextConvMByteToMByte::Convert(const void* source, uint32_t length, void* target, uint32_t capacity,
                                      uint32_t* count, uint32_t flags, const char* replacement, bool* loss)
{
    return ConvertBytes(static_cast<const char*>(source), length, static_cast<char*>(target), capacity, count, flags,
                        replacement, loss);
}

// Bytes below 0x80 pass unchanged. A table entry of '?' marks a byte without counterpart, which
// becomes the first character of replacement, or stays '?' when that is null. loss is only ever
// set to true here, so the caller has to clear it before the text starts.
uint8_t TextConvSByteToSByte::Map(uint8_t byte, const char* replacement, bool* loss) const
{
    if (byte < 0x80)
        return byte;
    uint8_t mapped = table_[byte];
    if (mapped == '?') {
        if (replacement)
            mapped = uint8_t(*replacement);
        if (loss)
            *loss = true;
    }
    return mapped;
}

int32_t TextConvSByteToSByte::ConvertBytes(const char* source, uint32_t length, char* target, uint32_t capacity,
                                           uint32_t* count, uint32_t flags, const char* replacement, bool* loss)
{
    if (!source || !target)
        return kConvMissingBuffer;
    // Set before the capacity test, so that a caller told kConvTargetTooSmall learns the size it
    // needs.
    if (count)
        *count = length;
    if (length > capacity)
        return kConvTargetTooSmall;
    for (uint32_t i = 0; i < length; ++i)
        target[i] = char(Map(uint8_t(source[i]), replacement, loss));
    return kConvOK;
}

int32_t TextConvSByteToSByte::ConvertInPlace(char* buffer, uint32_t length, const char* replacement, bool* loss)
{
    if (!buffer)
        return kConvMissingBuffer;
    // Each byte yields exactly one byte, so the text can be overwritten as it is read.
    for (uint32_t i = 0; i < length; ++i)
        buffer[i] = char(Map(uint8_t(buffer[i]), replacement, loss));
    return kConvOK;
}

namespace {

// Lead byte -> number of bytes that follow it (lenient: 0xF8..0xFD still take 4 and 5).
uint32_t TrailingBytes(uint8_t lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the marker bits of lead and trailing bytes add up to, by number of trailing bytes. 0xC3
// 0xA9 sums to 0x30C0 + 0xA9 = 0x3169; less 0x3080 that leaves 0xE9. The sum of a six-byte form
// relies on unsigned wraparound.
constexpr uint32_t kOffsetsFromUTF8[6] = {0x00000000, 0x00003080, 0x000E2080, 0x03C82080, 0xFA082080, 0x82082080};
constexpr uint32_t kReplacement = 0x3F;

}  // namespace

int32_t TextConvMByteToWChar::Convert(const void* source, uint32_t length, void* target, uint32_t capacity,
                                      uint32_t* count, uint32_t, const char*, bool* loss)
{
    int32_t status =
        ConvertToWide(static_cast<const char*>(source), length, static_cast<uint16_t*>(target), capacity, count);
    if (loss && status == kConvOK)
        *loss = false;
    return status;
}

int32_t TextConvMByteToWChar::ConvertToWide(const char* source, uint32_t length, uint16_t* target, uint32_t capacity,
                                            uint32_t* count)
{
    if (!source || !target)
        return kConvMissingBuffer;
    if (From() != 1)
        return kConvOK;
    const auto* s = reinterpret_cast<const uint8_t*>(source);
    uint32_t in = 0, out = 0;
    while (in < length) {
        uint32_t extra = TrailingBytes(s[in]);
        if (in + extra >= length)
            return kConvOK;  // the text ends inside a sequence: no count
        uint32_t ch = 0;
        for (uint32_t k = 0; k <= extra; ++k) {
            ch += s[in + k];
            if (k < extra)
                ch <<= 6;
        }
        ch -= kOffsetsFromUTF8[extra];
        // Above 0xFFFF a surrogate pair is needed; above 0x10FFFF a single '?' is written, so one
        // unit is enough.
        uint32_t units = (ch > 0xFFFF && ch <= 0x10FFFF) ? 2 : 1;
        if (out + units > capacity)
            return kConvTargetTooSmall;
        if (ch <= 0xFFFF) {
            target[out++] = uint16_t(ch);
        } else if (ch > 0x10FFFF) {
            target[out++] = uint16_t(kReplacement);
        } else {
            // 0x1F600 becomes 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits
            // 0x200 give 0xDE00.
            ch -= 0x10000;
            target[out++] = uint16_t(0xD800 + (ch >> 10));
            target[out++] = uint16_t(0xDC00 + (ch & 0x3FF));
        }
        in += extra + 1;
    }
    if (count)
        *count = out;
    return kConvOK;
}

int32_t TextConvWCharToMByte::Convert(const void* source, uint32_t length, void* target, uint32_t capacity,
                                      uint32_t* count, uint32_t, const char* replacement, bool* loss)
{
    int32_t status = ConvertFromWide(static_cast<const uint16_t*>(source), length, static_cast<char*>(target),
                                     capacity, count, replacement);
    if (loss)
        *loss = false;
    return status;
}

// length counts 16-bit units, while capacity and count are in bytes.
int32_t TextConvWCharToMByte::ConvertFromWide(const uint16_t* source, uint32_t length, char* target,
                                              uint32_t capacity, uint32_t* count, const char*)
{
    if (!source || !target)
        return kConvMissingBuffer;
    if (To() != 1)
        return kConvUnsupported;
    uint32_t in = 0, out = 0;
    while (in < length) {
        uint32_t ch = source[in++];
        // A pair takes a second unit from the input: 0xD83D 0xDE00 gives 0xF400 + 0x200 + 0x10000
        // = 0x1F600.
        if (ch >= 0xD800 && ch <= 0xDBFF && in < length && source[in] >= 0xDC00 && source[in] <= 0xDFFF)
            ch = ((ch - 0xD800) << 10) + (source[in++] - 0xDC00) + 0x10000;
        uint32_t bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        if (out + bytes > capacity)
            return kConvTargetTooSmall;
        static constexpr uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        // The sequence is filled from its last byte back, six bits at a time. 0xE9 takes two
        // bytes: 0xA9 is written first, then the remaining 3 with the mark 0xC0 as 0xC3.
        uint8_t* p = reinterpret_cast<uint8_t*>(target) + out + bytes;
        for (uint32_t k = bytes; k > 1; --k) {
            *--p = uint8_t((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        *--p = uint8_t(ch | kFirstByteMark[bytes]);
        out += bytes;
    }
    if (count)
        *count = out;
    return kConvOK;
}

}  // namespace fmx
