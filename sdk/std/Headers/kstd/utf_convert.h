// Conversions between UTF-8, UTF-16 and UTF-32 into buffers.
//
// Each takes (destination, source, length, append): a length of utf_npos counts the source up to
// its NUL; without append the destination is emptied first. The two-argument forms convert a
// NUL-terminated source in place of the destination's content.
#pragma once

#include <cstddef>

#include "kstd/basic_buffer.h"
#include "kstd/unichar_traits.h"

namespace kstd {

constexpr size_t utf_npos = static_cast<size_t>(-1);

namespace __utf {
// The reference converter's tables: the offsets to subtract after summing a sequence of
// 0 to 5 trailing bytes, and the marks of a first byte by sequence length.
extern const unsigned int sOffsetsFromUTF8[6];
extern const unsigned char sFirstByte[7];
} // namespace __utf

// Lenient decoding: stray continuation bytes and 0xFE/0xFF pass as single values, trailing bytes
// are not checked for their 10xxxxxx form, values above U+10FFFF become '?'. Throws
// std::invalid_argument("source string is corrupted") when a sequence runs past the end, and
// std::bad_alloc when the destination cannot grow. Answers true.
bool utf8_to_utf16(basic_buffer<unsigned short>& dst, const char* src, size_t length, bool append);
bool utf8_to_utf16(basic_buffer<unsigned short>& dst, const char* src);

// Surrogate pairs are combined, lone surrogates are encoded as they are. Throws std::bad_alloc
// when the destination cannot grow. Answers true.
bool utf16_to_utf8(basic_buffer<char>& dst, const unsigned short* src, size_t length, bool append);
bool utf16_to_utf8(basic_buffer<char>& dst, const unsigned short* src);

// Never throw: a destination that cannot grow keeps what fitted and the answer is false.
bool utf16_to_utf32(basic_buffer<utf32_char>& dst, const unsigned short* src, size_t length, bool append);
bool utf16_to_utf32(basic_buffer<utf32_char>& dst, const unsigned short* src);
// Surrogate values and values above U+10FFFF become '?'.
bool utf32_to_utf16(basic_buffer<unsigned short>& dst, const utf32_char* src, size_t length, bool append);
bool utf32_to_utf16(basic_buffer<unsigned short>& dst, const utf32_char* src);

} // namespace kstd
