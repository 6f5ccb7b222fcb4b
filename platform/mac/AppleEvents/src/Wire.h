// The flat form of a descriptor, used on the wire between processes and for the data of a
// composite descriptor: big-endian, every size explicit.
//   node   := type:u32 kind:u8 body
//   Data   := length:u32 bytes
//   List   := count:u32 node*
//   Record := count:u32 (key:u32 node)*
//   Event  := count:u32 (key:u32 node)* count:u32 (key:u32 node)*   attributes, then parameters
#pragma once

#include "Node.h"

namespace macae {

constexpr int kMaxNesting = 32;

std::vector<uint8_t> Encode(const Node& node);
// noErr, or errAECorruptData for truncated, oversized, too deeply nested or trailing input.
OSErr Decode(const uint8_t* data, size_t size, Node& out);

void PutU32(std::vector<uint8_t>& out, uint32_t value);
uint32_t GetU32(const uint8_t* p);

} // namespace macae
