// Conversions between the byte encodings of the SDK and 16-bit text units.
#pragma once

#include <cstdint>
#include <string>

namespace fmsdk {

// Decodes bytes in one of the SDK's encodings; invalid UTF-8 becomes U+FFFD.
std::u16string Decode(const char* bytes, size_t length, int32_t encoding);

// Encodes units into at most `capacity` bytes of `out`, never splitting a character, and answers
// the byte count; characters the single-byte encodings lack become '?'.
size_t Encode(const char16_t* units, size_t count, int32_t encoding, char* out, size_t capacity);

}  // namespace fmsdk
