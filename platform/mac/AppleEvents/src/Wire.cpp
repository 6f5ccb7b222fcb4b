/*
 * Turns a Node tree into flat bytes and back, for the payload of a frame. Each node is written as
 * a 4-byte type, a kind byte and then its content, with composites nesting their children in
 * place. Encode and Decode mirror each other field by field, so a change to one needs the same
 * change in the other. PutU32 and GetU32 fix the byte order as big-endian and also serve the frame
 * headers.
 */
#include "Wire.h"

namespace macae {

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened to unsigned first; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

namespace {

void EncodeInto(const Node& node, std::vector<uint8_t>& out);

// Writes the count, then the children. List items go without their key, which the reader sets to 0
// again.
void EncodeEntries(const std::vector<Entry>& entries, bool keyed, std::vector<uint8_t>& out)
{
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& [key, child] : entries) {
        if (keyed)
            PutU32(out, key);
        EncodeInto(child, out);
    }
}

void EncodeInto(const Node& node, std::vector<uint8_t>& out)
{
    PutU32(out, node.type);
    // The enum's number is the wire value that ReadNode switches on, so renumbering Kind changes
    // the format.
    out.push_back(static_cast<uint8_t>(node.kind));
    switch (node.kind) {
    case Node::Kind::Data:
        PutU32(out, static_cast<uint32_t>(node.bytes.size()));
        out.insert(out.end(), node.bytes.begin(), node.bytes.end());
        break;
    case Node::Kind::List:
        EncodeEntries(node.items, false, out);
        break;
    case Node::Kind::Record:
        EncodeEntries(node.items, true, out);
        break;
    case Node::Kind::Event:
        EncodeEntries(node.attributes, true, out);
        EncodeEntries(node.items, true, out);
        break;
    }
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool U32(uint32_t& value)
    {
        if (end_ - p_ < 4)
            return false;
        value = GetU32(p_);
        p_ += 4;
        return true;
    }

    bool AtEnd() const { return p_ == end_; }

    // Reads one node at p_ and moves past it. The depth limit bounds the recursion, and the 5
    // bytes checked are the type and the kind.
    bool ReadNode(Node& node, int depth)
    {
        if (depth > kMaxNesting || end_ - p_ < 5)
            return false;
        node.type = GetU32(p_);
        uint8_t kind = p_[4];
        p_ += 5;
        switch (kind) {
        case 0: {
            node.kind = Node::Kind::Data;
            uint32_t length;
            // U32 has already moved p_, so the length is compared with what remains after it.
            if (!U32(length) || length > static_cast<size_t>(end_ - p_))
                return false;
            node.bytes.assign(p_, p_ + length);
            p_ += length;
            return true;
        }
        case 1:
            node.kind = Node::Kind::List;
            return ReadEntries(node.items, false, depth);
        case 2:
            node.kind = Node::Kind::Record;
            return ReadEntries(node.items, true, depth);
        case 3:
            node.kind = Node::Kind::Event;
            return ReadEntries(node.attributes, true, depth) && ReadEntries(node.items, true, depth);
        default:
            return false;
        }
    }

private:
    bool ReadEntries(std::vector<Entry>& entries, bool keyed, int depth)
    {
        uint32_t count;
        if (!U32(count))
            return false;
        // Every entry takes at least 9 bytes: a count beyond the rest is corrupt, not a big allocation.
        if (count > static_cast<size_t>(end_ - p_) / 9)
            return false;
        entries.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t key = 0;
            if (keyed && !U32(key))
                return false;
            // The entry is added empty and filled in place, so the subtree need not be moved in
            // afterwards.
            entries.emplace_back(key, Node{});
            if (!ReadNode(entries.back().second, depth + 1))
                return false;
        }
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

} // namespace

// A data node with 3 bytes takes 4 + 1 + 4 + 3 = 12 bytes.
std::vector<uint8_t> Encode(const Node& node)
{
    std::vector<uint8_t> out;
    EncodeInto(node, out);
    return out;
}

OSErr Decode(const uint8_t* data, size_t size, Node& out)
{
    if (!data && size)
        return errAECorruptData;
    Reader reader(data, size);
    Node node;
    // Bytes left over after the root node make the input corrupt. The tree is built in a local
    // node, so out is unchanged on failure.
    if (!reader.ReadNode(node, 0) || !reader.AtEnd())
        return errAECorruptData;
    out = std::move(node);
    return noErr;
}

} // namespace macae
