// Test side of the copy library.
#pragma once

#include <cstddef>

namespace mac::testing {

// Bytes copied between two progress calls (64 KiB unless a test sets it).
void SetCopyChunkSize(std::size_t bytes);

}  // namespace mac::testing
