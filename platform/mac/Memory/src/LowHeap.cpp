/*
 * Hands out blocks from one 256 MB region that is mapped on first use and kept until the process
 * ends. Two maps hold all the bookkeeping outside the region: a block moves from the free map to
 * the used map when allocated and back when freed. A single lock guards both maps. Because only
 * exact offsets in the used map are accepted, a foreign or interior pointer is recognised without
 * reading its memory.
 */
#include "LowHeap.h"

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace mac::memory {
namespace {

constexpr size_t kRegionSize = size_t(256) << 20;
constexpr size_t kAlign = 16;

// Offsets and sizes are multiples of 16, and the two maps together cover the region without
// overlap.
struct Heap {
    std::mutex lock;
    char* base = nullptr;
    std::map<size_t, size_t> freeBlocks;  // offset -> size, coalesced
    std::map<size_t, size_t> usedBlocks;  // offset -> size

    Heap()
    {
        void* p = mmap(nullptr, kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT | MAP_NORESERVE,
                       -1, 0);
        // The whole region must end at or below 4 GB, not just start there. Without it no block
        // can keep that promise, so the process stops.
        if (p == MAP_FAILED || uintptr_t(p) + kRegionSize > (uintptr_t(1) << 32)) {
            std::fprintf(stderr, "low heap: no memory below 4 GB\n");
            std::abort();
        }
        base = static_cast<char*>(p);
        freeBlocks[0] = kRegionSize;
#if defined(__SANITIZE_ADDRESS__)
        // Heap blocks referenced only from here are still reachable: have the leak checker scan it.
        __lsan_register_root_region(base, kRegionSize);
#endif
    }
};

Heap& TheHeap()
{
    static Heap* heap = new Heap;  // never unmapped: blocks may be referenced until exit
    return *heap;
}

}  // namespace

void* LowAllocate(size_t size)
{
    // Sizes round up to a multiple of 16: 100 becomes 115 & ~15 = 112. A size of 0 still takes 16
    // bytes, so each block has its own address.
    size_t need = (size == 0 ? kAlign : (size + kAlign - 1) & ~(kAlign - 1));
    Heap& h = TheHeap();
    std::lock_guard guard(h.lock);
    for (auto it = h.freeBlocks.begin(); it != h.freeBlocks.end(); ++it) {
        if (it->second < need)
            continue;
        size_t offset = it->first;
        size_t rest = it->second - need;
        h.freeBlocks.erase(it);
        // The tail stays free: taking 112 bytes from a block at 0 leaves one at 112.
        if (rest)
            h.freeBlocks[offset + need] = rest;
        h.usedBlocks[offset] = need;
        return h.base + offset;
    }
    return nullptr;
}

bool LowFree(void* p)
{
    Heap& h = TheHeap();
    std::lock_guard guard(h.lock);
    if (!p || static_cast<char*>(p) < h.base || static_cast<char*>(p) >= h.base + kRegionSize)
        return false;
    size_t offset = static_cast<char*>(p) - h.base;
    auto used = h.usedBlocks.find(offset);
    if (used == h.usedBlocks.end())
        return false;
    size_t size = used->second;
    h.usedBlocks.erase(used);
    // Both neighbours are merged to keep free blocks coalesced. With free blocks at 0 (size 16)
    // and 48, freeing 32 bytes at 16 first absorbs the one at 48, then extends the one at 0
    // because 0 + 16 == 16.
    auto next = h.freeBlocks.find(offset + size);
    if (next != h.freeBlocks.end()) {
        size += next->second;
        h.freeBlocks.erase(next);
    }
    auto after = h.freeBlocks.lower_bound(offset);
    if (after != h.freeBlocks.begin()) {
        auto prev = std::prev(after);
        if (prev->first + prev->second == offset) {
            prev->second += size;
            return true;
        }
    }
    h.freeBlocks[offset] = size;
    return true;
}

size_t LowBlockSize(const void* p)
{
    Heap& h = TheHeap();
    std::lock_guard guard(h.lock);
    auto it = h.usedBlocks.find(static_cast<const char*>(p) - h.base);
    return it == h.usedBlocks.end() ? 0 : it->second;
}

bool InLowHeap(const void* p)
{
    // No lock is needed: base is set in the constructor and does not change afterwards.
    Heap& h = TheHeap();
    return static_cast<const char*>(p) >= h.base && static_cast<const char*>(p) < h.base + kRegionSize;
}

size_t LowLiveBlocks()
{
    Heap& h = TheHeap();
    std::lock_guard guard(h.lock);
    return h.usedBlocks.size();
}

}  // namespace mac::memory
