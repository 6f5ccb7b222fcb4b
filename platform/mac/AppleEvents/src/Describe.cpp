// Descriptors as text for tests and logs.
#include "Node.h"

#include <mac/testing/AppleEvents.h>

#include <cstdio>
#include <cstring>

namespace {

// Renders a descriptor tree as one line of text by recursion. DescribeDesc starts at depth 0,
// Describe picks the brackets by node kind, and Entries joins the children and calls Describe one
// level deeper. Value prints the payload of a leaf, falling back to hex when the size does not fit
// the type, so malformed data shows up instead of being misread.
std::string Code(UInt32 code)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The high byte comes first, so a code reads in the order it is written in source; bytes
        // outside printable ASCII become '?'.
        char c = static_cast<char>(code >> shift);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text + "'";
}

std::string Value(const macae::Node& node)
{
    const auto& b = node.bytes;
    // The argument only selects the type and serves as the buffer; each caller has checked the
    // size before the copy.
    auto integer = [&](auto v) {
        std::memcpy(&v, b.data(), sizeof v);
        return std::to_string(v);
    };
    switch (node.type) {
    // A wrong size breaks out to the hex dump: three bytes 1, 2, 3 under this type print as
    // 010203.
    case typeSInt16: if (b.size() == 2) return integer(int16_t{}); break;
    case typeSInt32: if (b.size() == 4) return integer(int32_t{}); break;
    case typeUInt32: if (b.size() == 4) return integer(uint32_t{}); break;
    case typeSInt64: if (b.size() == 8) return integer(int64_t{}); break;
    case typeBoolean: if (b.size() == 1) return b[0] ? "true" : "false"; break;
    case typeType:
    case typeEnumerated:
        if (b.size() == 4) {
            UInt32 code;
            std::memcpy(&code, b.data(), 4);
            return Code(code);
        }
        break;
    case typeChar:
    case typeUTF8Text:
        // Bytes go in unescaped and without re-encoding, so Mac Roman text stays Mac Roman.
        return "\"" + std::string(b.begin(), b.end()) + "\"";
    default:
        break;
    }
    std::string hex;
    char digits[4];
    for (uint8_t byte : b) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

std::string Describe(const macae::Node& node, int depth);

std::string Entries(const std::vector<macae::Entry>& entries, bool keyed, int depth)
{
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            text += ", ";
        if (keyed)
            text += Code(entries[i].first) + ": ";
        text += Describe(entries[i].second, depth + 1);
    }
    return text;
}

std::string Describe(const macae::Node& node, int depth)
{
    // Bounds the recursion: the root is depth 0, so nodes down to depth 32 are printed and deeper
    // ones are cut to dots.
    if (depth > 32)
        return "...";
    switch (node.kind) {
    case macae::Node::Kind::Data:
        return node.type == typeNull && node.bytes.empty() ? "null" : Code(node.type) + "(" + Value(node) + ")";
    case macae::Node::Kind::List:
        return Code(node.type) + "[" + Entries(node.items, false, depth) + "]";
    case macae::Node::Kind::Record:
        return Code(node.type) + "{" + Entries(node.items, true, depth) + "}";
    case macae::Node::Kind::Event:
        return Code(node.type) + "<" + Entries(node.attributes, true, depth) + ">{" +
               Entries(node.items, true, depth) + "}";
    }
    return {};
}

} // namespace

namespace mac::testing {

std::string DescribeDesc(const AEDesc* desc)
{
    if (!desc)
        return "(no descriptor)";
    if (const macae::Node* node = macae::NodeOf(desc))
        return Describe(*node, 0);
    // Without a node there is no payload to show, only the type held in the descriptor.
    return desc->descriptorType == typeNull ? "null" : Code(desc->descriptorType) + "()";
}

} // namespace mac::testing
