// Conversions between descriptor types: integers of every width and booleans, text between Mac
// Roman ('TEXT') and UTF-8, type and enumeration codes, and records relabelled as any record type.
#include "Node.h"

#include <mac/CoreFoundation.h>

#include <cstring>
#include <limits>

namespace macae {
namespace {

// Converts a node to a requested type, copying what it needs and leaving the source unchanged.
// Coerce tries the cases in a fixed order: plain copy, relabelled record, integer, text, four-byte
// code. Integer and boolean types meet in one int64_t, which ReadInteger widens to and
// WriteInteger narrows from with a range check, so no pair of types needs its own conversion. A
// payload whose size does not fit its integer type is not read at all and ends in
// errAECoercionFail.
bool ReadInteger(const Node& node, int64_t& value)
{
    const auto& b = node.bytes;
    switch (node.type) {
    // These two types carry the value in the type itself, so a payload makes them malformed.
    case typeTrue: value = 1; return b.empty();
    case typeFalse: value = 0; return b.empty();
    case typeBoolean:
        // The byte passes through unnormalised: a boolean holding 2 becomes the SInt32 2, not 1.
        if (b.size() != 1) return false;
        value = b[0];
        return true;
    case typeSInt16: {
        if (b.size() != 2) return false;
        int16_t v; std::memcpy(&v, b.data(), 2); value = v; return true;
    }
    case typeSInt32: {
        if (b.size() != 4) return false;
        int32_t v; std::memcpy(&v, b.data(), 4); value = v; return true;
    }
    case typeUInt32: {
        if (b.size() != 4) return false;
        uint32_t v; std::memcpy(&v, b.data(), 4); value = v; return true;
    }
    case typeSInt64: {
        if (b.size() != 8) return false;
        int64_t v; std::memcpy(&v, b.data(), 8); value = v; return true;
    }
    default:
        return false;
    }
}

template <typename T>
bool WriteAs(int64_t value, Node& out)
{
    // The upper bound is compared unsigned, and only for positive values, so a negative number
    // cannot wrap into a huge one. For uint32_t, -1 fails the minimum and 4294967295 passes; for
    // int16_t, 40000 fails the maximum.
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        (value > 0 && static_cast<uint64_t>(value) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
        return false;
    T v = static_cast<T>(value);
    out.bytes.resize(sizeof v);
    std::memcpy(out.bytes.data(), &v, sizeof v);
    return true;
}

bool WriteInteger(int64_t value, DescType toType, Node& out)
{
    // Type and kind are set before the range is known, so out means nothing when this returns
    // false.
    out.type = toType;
    out.kind = Node::Kind::Data;
    switch (toType) {
    case typeBoolean:
        if (value != 0 && value != 1) return false;
        out.bytes.assign(1, static_cast<uint8_t>(value));
        return true;
    case typeSInt16: return WriteAs<int16_t>(value, out);
    case typeSInt32: return WriteAs<int32_t>(value, out);
    case typeUInt32: return WriteAs<uint32_t>(value, out);
    case typeSInt64: return WriteAs<int64_t>(value, out);
    default: return false;
    }
}

bool IsText(DescType type) { return type == typeChar || type == typeUTF8Text; }
bool IsCode(DescType type) { return type == typeType || type == typeEnumerated; }

CFStringEncoding EncodingOf(DescType type)
{
    return type == typeChar ? kCFStringEncodingMacRoman : kCFStringEncodingUTF8;
}

// Re-encodes text; false when it is not valid in its encoding or has no form in the other.
bool ConvertText(const Node& node, DescType toType, Node& out)
{
    // The final false says the bytes are not an external representation, so no byte order mark is
    // expected. Bytes invalid in the source encoding give no string.
    CFStringRef text = CFStringCreateWithBytes(nullptr, node.bytes.data(), static_cast<CFIndex>(node.bytes.size()),
                                               EncodingOf(node.type), false);
    if (!text)
        return false;
    CFRange all = CFRangeMake(0, CFStringGetLength(text));
    CFIndex size = 0;
    // This first pass has no buffer and only measures. With loss byte 0 conversion stops at the
    // first character the target lacks, so a count below the full length means failure. A Mac
    // Roman é is one byte here and gives size 2 for UTF-8.
    bool converted = CFStringGetBytes(text, all, EncodingOf(toType), 0, false, nullptr, 0, &size) == all.length;
    out.type = toType;
    out.kind = Node::Kind::Data;
    out.bytes.resize(static_cast<size_t>(size));
    if (converted && size > 0)
        CFStringGetBytes(text, all, EncodingOf(toType), 0, false, out.bytes.data(), size, nullptr);
    CFRelease(text);
    return converted;
}

} // namespace

OSErr Coerce(const Node& node, DescType toType, Node& out)
{
    if (toType == typeWildCard || toType == node.type) {
        out = node;
        return noErr;
    }
    // Only the label changes; the kind stays Record, so keyed access still works under the new
    // type.
    if (node.kind == Node::Kind::Record && toType != typeAEList) {
        out = node;
        out.type = toType;
        return noErr;
    }
    if (node.IsComposite())
        return errAECoercionFail;
    // Once the source reads as an integer the answer is final: SInt32 3 asked for as text fails in
    // WriteInteger and never reaches the text case.
    int64_t value;
    if (ReadInteger(node, value))
        return WriteInteger(value, toType, out) ? OSErr(noErr) : OSErr(errAECoercionFail);
    if (IsText(node.type) && IsText(toType))
        return ConvertText(node, toType, out) ? OSErr(noErr) : OSErr(errAECoercionFail);
    if (IsCode(node.type) && IsCode(toType) && node.bytes.size() == 4) {
        out = node;
        out.type = toType;
        return noErr;
    }
    return errAECoercionFail;
}

} // namespace macae
