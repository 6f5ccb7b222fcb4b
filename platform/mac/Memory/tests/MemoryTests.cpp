/*
 * Checks the Memory Manager through its public calls: where blocks lie, how handles grow and lock,
 * and which arguments are refused. MemError reflects just the latest call, so the tests read it
 * directly after the call they are checking.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mac/Memory.h"
#include "mac/testing/Memory.h"

namespace {

TEST(Memory, EveryBlockLiesBelow4GB)
{
    // The count covers the whole process, so the test compares it with its own starting value.
    size_t before = mac::testing::LiveMemoryBlocks();
    Ptr p = NewPtrClear(100);
    Handle h = NewHandle(1 << 20);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(mac::testing::IsLowMemory(p));
    EXPECT_TRUE(mac::testing::IsLowMemory(h));
    EXPECT_TRUE(mac::testing::IsLowMemory(*h));
    EXPECT_EQ(p[99], 0);
    DisposePtr(p);
    DisposeHandle(h);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(mac::testing::LiveMemoryBlocks(), before);
}

TEST(Memory, HandlesKeepTheirBytesAcrossGrowth)
{
    Handle h = NewHandle(4);
    std::memcpy(*h, "abcd", 4);
    // 5000 bytes exceed the 16-byte capacity of a 4-byte handle, so the block is replaced and *h
    // must be read again.
    SetHandleSize(h, 5000);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 5000);
    EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
    SetHandleSize(h, 2);
    EXPECT_EQ(GetHandleSize(h), 2);
    EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
    DisposeHandle(h);
}

TEST(Memory, ALockedHandleDoesNotMove)
{
    Handle h = NewHandle(16);
    char* block = *h;
    HLock(h);
    // 65536 bytes do not fit the 16-byte block, so growing would need a move, which the lock
    // forbids. The address and size must both survive the refusal.
    SetHandleSize(h, 1 << 16);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(*h, block);
    EXPECT_EQ(GetHandleSize(h), 16);
    SetHandleSize(h, 8);  // shrinking in place is fine
    EXPECT_EQ(MemError(), noErr);
    HUnlock(h);
    SetHandleSize(h, 1 << 16);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(h);
}

TEST(Memory, ForeignAndNullHandlesAreRefused)
{
    // Stack memory lies outside the heap's region, so it must be refused by its address.
    char stack[32] = {};
    Handle foreign = reinterpret_cast<Handle>(stack);
    struct Case {
        Handle h;
        OSErr err;
    } cases[] = {{nullptr, nilHandleErr}, {foreign, memWZErr}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetHandleSize(c.h), 0);
        EXPECT_EQ(MemError(), c.err);
        SetHandleSize(c.h, 10);
        EXPECT_EQ(MemError(), c.err);
        HLock(c.h);
        EXPECT_EQ(MemError(), c.err);
        DisposeHandle(c.h);
        EXPECT_EQ(MemError(), c.err);
    }
    EXPECT_EQ(NewPtr(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    EXPECT_EQ(NewHandle(-1), nullptr);
    EXPECT_EQ(MemError(), paramErr);
    DisposePtr(stack);
    EXPECT_EQ(MemError(), memWZErr);
}

TEST(Memory, BlocksThatAreNoHandlesAreRefusedAsHandles)
{
    Handle real = NewHandle(64);
    // Five bytes include the terminator, which the string comparison at the end needs.
    std::memcpy(*real, "kept", 5);
    // 64 bytes are enough to hold a master record, so size alone cannot tell this block from a
    // handle.
    Ptr p = NewPtr(64);
    struct Case {
        const char* what;
        Handle h;
    } cases[] = {{"a pointer block", reinterpret_cast<Handle>(p)}, {"a handle's data", reinterpret_cast<Handle>(*real)}};
    for (const auto& c : cases) {
        DisposeHandle(c.h);
        EXPECT_EQ(MemError(), memWZErr) << c.what;
        SetHandleSize(c.h, 1 << 16);
        EXPECT_EQ(MemError(), memWZErr) << c.what;
    }
    // The opposite mix-up: a live handle passed as a pointer must be refused, with its size and
    // bytes left intact.
    DisposePtr(reinterpret_cast<Ptr>(real));
    EXPECT_EQ(MemError(), memWZErr);
    EXPECT_EQ(GetHandleSize(real), 64);
    EXPECT_STREQ(*real, "kept");
    DisposePtr(p);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(real);
    EXPECT_EQ(MemError(), noErr);
}

}  // namespace
