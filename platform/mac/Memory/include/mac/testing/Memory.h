// Test access to the Memory Manager stand-in.
#pragma once

#include <cstddef>

namespace mac::testing {

// Blocks (pointers, handles and their master pointers) currently allocated.
size_t LiveMemoryBlocks();
// Whether an address lies in the low heap.
bool IsLowMemory(const void* p);
// The next count pointer or handle allocations fail with memFullErr (0 stops it).
void FailNextAllocations(int count);

}  // namespace mac::testing
