// A first-fit heap over one region mapped below 4 GB.
#pragma once

#include <cstddef>

namespace mac::memory {

// A 16-byte aligned block of at least `size` bytes below 4 GB, or null when the region is full.
void* LowAllocate(size_t size);
// Frees a block of LowAllocate; answers false (and does nothing) for anything else.
bool LowFree(void* p);
// The usable size of a block.
size_t LowBlockSize(const void* p);
bool InLowHeap(const void* p);
size_t LowLiveBlocks();

}  // namespace mac::memory
