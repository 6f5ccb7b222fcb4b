// Frames between processes over a local socket: a 12-byte big-endian header {magic 'KAE1', word,
// payload length} and the payload, the flat form of an event. The word of a request says whether a
// reply is awaited (1) or not (0); the word of a reply is the handler's result.
#pragma once

#include "Node.h"

#include <string>
#include <vector>

namespace macae {

constexpr uint32_t kFrameMagic = 'KAE1';

// Milliseconds from ticks; -1 for no limit.
long TimeoutMilliseconds(long ticks);

// Reads one frame from a stream socket (non-blocking) within timeoutMs: errAECorruptData for a bad
// magic or a payload above cap, errAETimeout when the stream stalls, connectionInvalid when it
// ends early; noErr with the frame's word and payload.
OSErr ReadFrameFrom(int fd, size_t cap, long timeoutMs, uint32_t& word, std::vector<uint8_t>& payload);

// Sends an event to the process listening at the path. With a reply wanted, fills the reply and the
// handler's result within the time-out.
OSErr SendToSocket(const std::string& path, const Node& event, bool wantReply, long timeoutMs, Node& reply,
                   OSErr& handlerResult);

} // namespace macae
