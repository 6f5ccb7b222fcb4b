// Byte encodings: UTF-8 and UTF-16 by the Unicode rules, the 8-bit encodings through tables
// built once from ICU's converters.
#include "Encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace cf::encoding {
namespace {

// Converts between UTF-16 units and bytes. decode and encode branch by encoding: UTF-8 goes
// through ICU's routines, UTF-16 is assembled by hand in the right byte order, and the 8-bit
// encodings use lookup tables built on first use and then shared. Decoding takes a whole buffer
// and fails as a whole, while encoding takes one code point or unit at a time. The constant marks
// table slots whose byte has no character; U+FFFF is a noncharacter, so no real mapping needs it.
constexpr char16_t kUndefined = 0xFFFF;

// One 8-bit encoding: its 256 characters and the way back.
struct ByteTable {
    std::array<char16_t, 256> toUnicode;
    std::unordered_map<char32_t, UInt8> fromUnicode;
};

ByteTable buildTable(const char* icuName) {
    ByteTable table;
    // If the converter cannot be opened, this filling stands and the reverse map stays empty, so
    // decode rejects any non-empty input.
    table.toUnicode.fill(kUndefined);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(icuName, &status);
    if (U_FAILURE(status)) {
        return table;
    }
    for (int byte = 0; byte < 256; ++byte) {
        ucnv_resetToUnicode(converter);
        // ICU functions return at once when the status already holds an error. Without this reset,
        // the first undefined byte would make all later ones fail too.
        status = U_ZERO_ERROR;
        // ICU by default replaces an undefined byte with a substitute character and reports
        // success. Stopping turns it into an error, so the slot stays undefined.
        ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        const char source = static_cast<char>(byte);
        UChar unit[4];
        int32_t n = ucnv_toUChars(converter, unit, 4, &source, 1, &status);
        if (U_SUCCESS(status) && n == 1 && !U16_IS_SURROGATE(unit[0])) {
            table.toUnicode[byte] = unit[0];
            // emplace keeps an existing entry, so if two bytes decode to the same character,
            // encoding picks the lower byte.
            table.fromUnicode.emplace(unit[0], static_cast<UInt8>(byte));
        }
    }
    ucnv_close(converter);
    return table;
}

// Each table is a local static, built once on first request, so the returned pointer stays valid
// while the program runs. Null means the encoding is not one of the 8-bit ones handled here.
const ByteTable* byteTable(CFStringEncoding encoding) {
    switch (encoding) {
    case kCFStringEncodingMacRoman: {
        static const ByteTable t = buildTable("macintosh");
        return &t;
    }
    case kCFStringEncodingWindowsLatin1: {
        static const ByteTable t = buildTable("windows-1252");
        return &t;
    }
    case kCFStringEncodingISOLatin1: {
        static const ByteTable t = buildTable("ISO-8859-1");
        return &t;
    }
    case kCFStringEncodingASCII: {
        static const ByteTable t = buildTable("US-ASCII");
        return &t;
    }
    default:
        return nullptr;
    }
}

bool hostIsLittleEndian() {
    const UInt16 probe = 1;
    // The lowest-addressed byte of the value 1 is 1 only when the low byte comes first.
    return *reinterpret_cast<const UInt8*>(&probe) == 1;
}

bool decodeUTF16(const UInt8* bytes, size_t length, CFStringEncoding encoding, bool external, std::u16string& out) {
    if (length % 2 != 0) {
        return false;
    }
    bool little = encoding == kCFStringEncodingUTF16LE ||
                  (encoding == kCFStringEncodingUTF16 && hostIsLittleEndian());
    if (encoding == kCFStringEncodingUTF16 && length >= 2) {
        // Unmarked text is in the host's byte order; a mark chooses the order and is dropped.
        if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
            little = true, bytes += 2, length -= 2;
        } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
            little = false, bytes += 2, length -= 2;
        }
    } else if (external && length >= 2) {
        // With an explicit order only the matching mark is dropped, and only from an external
        // representation. The opposite mark is kept as a unit: FE FF read as little endian gives
        // 0xFFFE.
        const bool marked = little ? (bytes[0] == 0xFF && bytes[1] == 0xFE) : (bytes[0] == 0xFE && bytes[1] == 0xFF);
        if (marked) {
            bytes += 2, length -= 2;
        }
    }
    out.resize(length / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const UInt8 a = bytes[2 * i], b = bytes[2 * i + 1];
        // The bytes 41 00 give 0x0041 in little endian and 0x4100 in big endian. Surrogates are
        // not checked for pairing and pass through unchanged.
        out[i] = little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
    }
    return true;
}

bool decodeUTF8(const UInt8* bytes, size_t length, bool external, std::u16string& out) {
    if (external && length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3, length -= 3;
    }
    // ICU takes the length as a signed 32-bit number, so a longer buffer cannot be passed on.
    if (length > size_t(INT32_MAX)) {
        return false;
    }
    // Empty input also passes this test and succeeds with an empty result.
    if (std::all_of(bytes, bytes + length, [](UInt8 b) { return b < 0x80; })) {
        out.resize(length);  // ASCII, the common case: one unit a byte
        std::copy(bytes, bytes + length, out.begin());
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // A first pass without a buffer measures the result. The overflow error is then expected and
    // needed holds the unit count, for example 1 for the bytes C3 A9. Malformed UTF-8 gives a
    // different error and fails below.
    u_strFromUTF8(nullptr, 0, &needed, reinterpret_cast<const char*>(bytes), int32_t(length), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return false;
    }
    out.resize(size_t(needed));
    status = U_ZERO_ERROR;
    // The buffer holds exactly the needed units with no room for a terminator, which ICU reports
    // as a warning, not a failure.
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), needed, nullptr, reinterpret_cast<const char*>(bytes),
                  int32_t(length), &status);
    return U_SUCCESS(status) || status == U_STRING_NOT_TERMINATED_WARNING;
}

}  // namespace

bool isUTF16(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingUTF16 || encoding == kCFStringEncodingUTF16BE ||
           encoding == kCFStringEncodingUTF16LE;
}

bool isAvailable(CFStringEncoding encoding) {
    return encoding == kCFStringEncodingUTF8 || isUTF16(encoding) || byteTable(encoding) != nullptr;
}

CFIndex maxBytesPerUnit(CFStringEncoding encoding) {
    if (encoding == kCFStringEncodingUTF8) {
        return 3;  // a pair of units takes 4 bytes, a single unit at most 3
    }
    if (isUTF16(encoding)) {
        return 2;
    }
    return byteTable(encoding) ? 1 : 0;
}

bool decode(const UInt8* bytes, size_t length, CFStringEncoding encoding, bool external, std::u16string& out) {
    // After a false result out may hold partial or leftover units, so callers must not use it.
    out.clear();
    if (encoding == kCFStringEncodingUTF8) {
        return decodeUTF8(bytes, length, external, out);
    }
    if (isUTF16(encoding)) {
        return decodeUTF16(bytes, length, encoding, external, out);
    }
    const ByteTable* table = byteTable(encoding);
    if (!table) {
        return false;
    }
    out.resize(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = table->toUnicode[bytes[i]];
        if (unit == kUndefined) {
            return false;
        }
        out[i] = unit;
    }
    return true;
}

size_t encode(char32_t codePoint, CFStringEncoding encoding, UInt8 out[4]) {
    if (encoding == kCFStringEncodingUTF8) {
        // A lone surrogate has no UTF-8 form. A surrogate pair must be combined into one code
        // point before the call.
        if (codePoint > 0x10FFFF || U_IS_SURROGATE(codePoint)) {
            return 0;
        }
        size_t n = 0;
        UBool error = false;
        U8_APPEND(out, n, 4, codePoint, error);
        return error ? 0 : n;
    }
    if (isUTF16(encoding)) {
        if (codePoint > 0xFFFF) {
            return 0;  // callers hand over single units
        }
        const bool little = encoding == kCFStringEncodingUTF16LE ||
                            (encoding == kCFStringEncodingUTF16 && hostIsLittleEndian());
        // Surrogates are accepted here, so a pair is written by two calls. The unit 0x20AC becomes
        // AC 20 in little endian and 20 AC in big endian.
        out[little ? 0 : 1] = UInt8(codePoint & 0xFF);
        out[little ? 1 : 0] = UInt8(codePoint >> 8);
        return 2;
    }
    const ByteTable* table = byteTable(encoding);
    if (!table) {
        return 0;
    }
    auto found = table->fromUnicode.find(codePoint);
    if (found == table->fromUnicode.end()) {
        return 0;
    }
    out[0] = found->second;
    return 1;
}

size_t byteOrderMark(CFStringEncoding encoding, UInt8 out[2]) {
    if (encoding != kCFStringEncodingUTF16) {
        return 0;  // the explicit-order encodings carry no mark
    }
    // The mark comes out in the host's order, FF FE on a little-endian machine, the same order
    // encode uses for the text after it.
    return encode(0xFEFF, encoding, out);
}

}  // namespace cf::encoding
