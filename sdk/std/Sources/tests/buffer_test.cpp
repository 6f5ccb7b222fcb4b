/*
 * Checks how the buffers size, grow, shrink and refuse storage. The size adjuster is tested first,
 * since the capacities expected of auto_buffer follow from its rounding. Failure paths use
 * failing_allocator, whose refusal is switched on by a refuse_allocations object for the length of
 * its scope. The string_buffer tests look at the string after the buffer's scope has closed,
 * because the content is written back when the buffer is destroyed.
 */
#include "kstd/auto_buffer.h"
#include "kstd/mbyte_string.h"
#include "kstd/static_buffer.h"
#include "kstd/string_buffer.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "failing_allocator.h"

namespace {

using kstd::alloc_size_adjuster;
using kstd::auto_buffer;
using kstd::static_buffer;
using kstd::string_buffer;
using kstd_test::failing_allocator;
using kstd_test::refuse_allocations;

// Tells inline from heap storage by asking whether the data pointer falls within the bytes of the
// buffer object itself.
template <class T, size_t N>
bool IsInline(const auto_buffer<T, N>& b)
{
    const char* object = reinterpret_cast<const char*>(&b);
    const char* data = reinterpret_cast<const char*>(b.data());
    return data >= object && data < object + sizeof(b);
}

TEST(AllocSizeAdjusterTest, RoundsBytesToPowersOfTwoThenToPages)
{
    // Up to 4096 bytes the result is a power of two, at least 4. Above that it is a multiple of
    // 4096: 8193 gives 12288, three pages, where doubling would have given 16384.
    const struct {
        size_t bytes, expected;
    } rows[] = {{1, 4},       {3, 4},       {4, 4},       {5, 8},       {100, 128},   {127, 128},
                {128, 128},   {129, 256},   {2047, 2048}, {2048, 2048}, {2049, 4096}, {4096, 4096},
                {4097, 8192}, {5000, 8192}, {8193, 12288}};
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, alloc_size_adjuster<char>::adjust(row.bytes)) << row.bytes << " bytes";
}

TEST(AllocSizeAdjusterTest, CountsWideElementsInBytes)
{
    EXPECT_EQ(512u, alloc_size_adjuster<unsigned short>::adjust(257));  // 514 bytes -> 1024
    EXPECT_EQ(2048u, alloc_size_adjuster<unsigned short>::adjust(1025)); // 2050 bytes -> 4096
    // One unit is 2 bytes, which the 4-byte minimum raises to room for two units.
    EXPECT_EQ(2u, alloc_size_adjuster<unsigned short>::adjust(1));
}

TEST(AllocSizeAdjusterTest, UnrepresentableRequestIsBadAlloc)
{
    // The byte count itself still fits in size_t here, at two below 2^N, but rounding it up to a
    // whole page would not.
    EXPECT_THROW(alloc_size_adjuster<unsigned short>::adjust(static_cast<size_t>(-1) / 2), std::bad_alloc);
    EXPECT_THROW(alloc_size_adjuster<char>::adjust(static_cast<size_t>(-1) - 10), std::bad_alloc);
}

TEST(AutoBufferTest, InlineCapacityIsWholeFourByteUnits)
{
    // A requested count of 0 stands for 32 bytes. Other counts are rounded up to a multiple of 4
    // bytes, so 101 chars become 104 and one unsigned short becomes two.
    EXPECT_EQ(32u, (auto_buffer<char, 0>::inline_count));
    EXPECT_EQ(8u, (auto_buffer<char, 8>::inline_count));
    EXPECT_EQ(104u, (auto_buffer<char, 101>::inline_count));
    EXPECT_EQ(256u, (auto_buffer<char, 255>::inline_count));
    EXPECT_EQ(1028u, (auto_buffer<char, 1025>::inline_count));
    EXPECT_EQ(1036u, (auto_buffer<char, 1034>::inline_count));
    EXPECT_EQ(64u, (auto_buffer<unsigned short, 64>::inline_count));
    EXPECT_EQ(2u, (auto_buffer<unsigned short, 1>::inline_count));
    EXPECT_EQ(32u, (auto_buffer<wchar_t, 0>::inline_count) * sizeof(wchar_t));
    auto_buffer<char, 101> b;
    EXPECT_EQ(0u, b.size());
    // Without an argument reserve reports the capacity; with one, as in later tests, it changes
    // it.
    EXPECT_EQ(104u, b.reserve());
}

TEST(AutoBufferTest, GrowsPastTheInlineStoreByTheGrowthRule)
{
    auto_buffer<char, 0> narrow;
    narrow.resize(32);
    EXPECT_TRUE(IsInline(narrow));
    EXPECT_EQ(32u, narrow.reserve());
    // One element past the inline 32 moves the content to the heap, with 33 rounded up to 64.
    narrow.resize(33);
    EXPECT_FALSE(IsInline(narrow));
    EXPECT_EQ(64u, narrow.reserve());

    auto_buffer<unsigned short, 256> wide;
    wide.resize(257);
    EXPECT_EQ(512u, wide.reserve());
    wide.resize(1025);
    EXPECT_EQ(2048u, wide.reserve());
}

TEST(AutoBufferTest, KeepsContentAcrossGrowthAndShrink)
{
    auto_buffer<char, 8> b;
    // The repeating alphabet lets the later comparison notice content that was lost or shifted in
    // any of the moves.
    for (int i = 0; i < 5000; ++i)
        b.append(static_cast<char>('a' + i % 26));
    ASSERT_EQ(5000u, b.size());
    EXPECT_EQ(8192u, b.reserve());
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(static_cast<char>('a' + i % 26), b[i]) << i;

    b.resize(3);
    EXPECT_EQ(8192u, b.reserve()) << "resizing down keeps the storage";
    // Asking for 0 does not cut the content: the three characters stay and fit the inline store of
    // 8.
    b.reserve(0);
    EXPECT_TRUE(IsInline(b)) << "a small reserve moves the content back inline";
    EXPECT_EQ(8u, b.reserve());
    EXPECT_EQ(std::string("abc"), std::string(b.data(), b.size()));
}

TEST(AutoBufferTest, ResizeToTheCurrentSizeDoesNothing)
{
    auto_buffer<char, 8> b(5);
    char* data = b.data();
    EXPECT_TRUE(b.resize(5));
    EXPECT_EQ(data, b.data());
    EXPECT_EQ(5u, b.size());
}

TEST(AutoBufferTest, AppendsAndAssignsFromItsOwnContentWhileGrowing)
{
    auto_buffer<char, 8> b;
    b.assign("abcdefgh", 8);
    b.append(b.data(), b.size()); // the source moves when the buffer leaves its inline store
    EXPECT_EQ(std::string("abcdefghabcdefgh"), std::string(b.data(), b.size()));
    // Source and destination lie in the same storage here, with the second "abcd" moved down to
    // the front.
    b.assign(b.data() + 8, 4);
    EXPECT_EQ(std::string("abcd"), std::string(b.data(), b.size()));
    EXPECT_TRUE(b.append("", 0));
    EXPECT_EQ(4u, b.size());
}

TEST(AutoBufferTest, AllocationFailureFollowsTheThrowFlag)
{
    auto_buffer<char, 8, failing_allocator<char>> b;
    b.assign("1234", 4);
    // Declared after the first assign, which must succeed. From here on, anything beyond the 8
    // inline characters needs an allocation and fails.
    refuse_allocations refuse;
    EXPECT_FALSE(b.resize(100, false));
    EXPECT_FALSE(b.append("0123456789", 10, false));
    EXPECT_THROW(b.resize(100, true), std::bad_alloc);
    // None of the three failed calls may have changed the content, the size or the capacity.
    EXPECT_EQ(std::string("1234"), std::string(b.data(), b.size()));
    EXPECT_EQ(8u, b.reserve());
}

TEST(StaticBufferTest, NeverGrows)
{
    char storage[10];
    // The arguments are the storage, its capacity of 10 and an initial size of 4.
    static_buffer<char> b(storage, sizeof storage, 4);
    EXPECT_TRUE(b.resize(10, false));
    EXPECT_FALSE(b.resize(11, false));
    EXPECT_EQ(10u, b.size());
    EXPECT_THROW(b.resize(11, true), std::bad_alloc);
    EXPECT_EQ(10u, b.size());
    EXPECT_FALSE(b.append('x', false));
    EXPECT_EQ(storage, b.data());
    b.resize(2);
    EXPECT_EQ(10u, b.reserve());
}

TEST(StaticBufferTest, SizeAboveReserveIsRejected)
{
    char storage[4];
    try {
        static_buffer<char> b(storage, 4, 5);
        // Reached only if the constructor accepts a size of 5 in a capacity of 4.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ("invalid parameter passed in static_buffer constructor", e.what());
    }
}

TEST(StringBufferTest, WritesItsContentBackIntoTheString)
{
    std::string s = "hello";
    {
        string_buffer<std::string> b(s);
        EXPECT_EQ(std::string("hello"), std::string(b.data(), b.size()));
        b.resize(4);
        // 4 + 47 characters and the 300 dots below make 351, so the content outgrows the inline
        // 256 before it is written back.
        b.append(" world, past the inline store of 256 characters", 47);
        for (int i = 0; i < 300; ++i)
            b.append('.');
    }
    EXPECT_EQ(std::string("hell world, past the inline store of 256 characters") + std::string(300, '.'), s);

    kstd::mbyte_string<unsigned short> wide;
    {
        string_buffer<kstd::mbyte_string<unsigned short>> b(wide);
        b.append(static_cast<unsigned short>(0x00E9));
    }
    ASSERT_EQ(1u, wide.size());
    EXPECT_EQ(0x00E9, wide[0]);
}

TEST(StringBufferTest, FailedCopyInLeavesTheStringAlone)
{
    std::string s(1000, 'k');
    {
        // Declared before the buffer and so destroyed after it, which keeps allocations refused
        // while the buffer's destructor runs.
        refuse_allocations refuse;
        string_buffer<std::string, failing_allocator<char>> b(s);
        // The buffer is empty because the copy failed, so its destructor must not write that
        // emptiness over the 1000 characters.
        EXPECT_FALSE(b.loaded());
        EXPECT_EQ(0u, b.size());
    }
    EXPECT_EQ(std::string(1000, 'k'), s);
}

using BufferDeathTest = ::testing::Test;

TEST(BufferDeathTest, BrokenInvariantPrintsTheFailedAssertion)
{
    // The pattern leaves the line number open but pins the header's name and the text of the
    // asserted expression, so renaming data_ means changing it here too.
    EXPECT_DEATH(static_buffer<char>(nullptr, 0, 0), "basic_buffer\\.h:.*: failed assertion `0 != data_'");
}

} // namespace
