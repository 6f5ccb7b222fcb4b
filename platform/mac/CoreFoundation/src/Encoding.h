// Conversion between UTF-16 units and the byte encodings CFString offers.
#pragma once

#include <mac/CFString.h>

#include <cstddef>
#include <string>

namespace cf::encoding {

bool isAvailable(CFStringEncoding encoding);
bool isUTF16(CFStringEncoding encoding);
// Bytes one UTF-16 unit needs at most in the encoding; 0 when the encoding is unknown.
CFIndex maxBytesPerUnit(CFStringEncoding encoding);

// Decodes bytes into units; false for an unknown encoding or bytes the encoding does not
// define. An external representation may begin with a byte order mark, which is dropped.
bool decode(const UInt8* bytes, size_t length, CFStringEncoding encoding, bool external, std::u16string& out);

// Encodes the code point (a UTF-16 unit for the UTF-16 encodings) into out; answers the byte
// count, 0 when the encoding has no equivalent.
size_t encode(char32_t codePoint, CFStringEncoding encoding, UInt8 out[4]);

// The byte order mark an external UTF-16 representation begins with; 0 bytes for others.
size_t byteOrderMark(CFStringEncoding encoding, UInt8 out[2]);

}  // namespace cf::encoding
