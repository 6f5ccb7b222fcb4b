/*
 * Checks the streams that read from and write to a kstd buffer in place. Reading tests mostly use
 * a static_buffer over a local array, so the limits are exact; writing tests mostly use a small
 * auto_buffer that has to grow. Written content is compared after the stream's scope has closed,
 * since the buffer gets its final size when the stream is destroyed.
 */
#include "kstd/datastream.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "kstd/auto_buffer.h"
#include "kstd/static_buffer.h"

namespace {

using kstd::auto_buffer;
using kstd::static_buffer;

// Takes the length from the buffer's size, as its content need not end in a NUL.
std::string Content(const kstd::basic_buffer<char>& b) { return std::string(b.data(), b.size()); }

TEST(IDataStreamTest, ReadsTheBufferThenEndOfFile)
{
    char text[] = {'a', 'b', 'c'};
    static_buffer<char> b(text, 3, 3);
    kstd::idatastream in(b);
    EXPECT_EQ('a', in.get());
    EXPECT_EQ('b', in.get());
    EXPECT_EQ('c', in.get());
    EXPECT_EQ(std::char_traits<char>::eof(), in.get());
    EXPECT_TRUE(in.eof());
}

TEST(IDataStreamTest, FormattedInput)
{
    char text[] = "12 words 3.5";
    // Leaves out the array's terminator, which would otherwise count as one more character of
    // input.
    static_buffer<char> b(text, sizeof text - 1, sizeof text - 1);
    kstd::idatastream in(b);
    int n = 0;
    std::string word;
    double d = 0;
    in >> n >> word >> d;
    EXPECT_EQ(12, n);
    EXPECT_EQ("words", word);
    EXPECT_EQ(3.5, d);
}

TEST(IDataStreamTest, PutBack)
{
    char text[] = {'x', 'y'};
    static_buffer<char> b(text, 2, 2);
    kstd::idatastream in(b);
    EXPECT_TRUE(in.putback('x').fail()) << "nothing read yet";
    // The failed putback set an error state, and get would read nothing until it is cleared.
    in.clear();
    in.get();
    EXPECT_TRUE(in.putback('q').fail()) << "a different character into a read-only stream";
    in.clear();
    EXPECT_FALSE(in.putback('x').fail()) << "the same character";
    EXPECT_EQ('x', in.get());
    in.unget();
    EXPECT_EQ('x', in.get());
    // Putting back the same character only steps the position back, so the array is untouched.
    EXPECT_EQ('x', text[0]);
}

TEST(IDataStreamTest, PutBackOfADifferentCharacterStoresItWhenWritable)
{
    auto_buffer<char, 8> b;
    b.assign("xy", 2);
    {
        kstd::idatastream io(b, std::ios_base::in | std::ios_base::out);
        io.get();
        EXPECT_FALSE(io.putback('q').fail());
        EXPECT_EQ('q', io.get());
    }
    // The character put back replaced the x in the buffer itself.
    EXPECT_EQ("qy", Content(b));
}

TEST(IDataStreamTest, SeekingPastTheEndFailsAndKeepsThePosition)
{
    char text[] = {'a', 'b', 'c'};
    static_buffer<char> b(text, 3, 3);
    kstd::idatastream in(b);
    in.get();
    // The text has 3 characters, so 3 is the last valid position and 4 is refused. The position
    // stays at 1, where the first get left it.
    in.seekg(4);
    EXPECT_TRUE(in.fail());
    // tellg returns -1 on a failed stream, so the state is cleared before the position is read.
    in.clear();
    EXPECT_EQ(1, in.tellg());
    EXPECT_EQ('b', in.get());
    in.seekg(0, std::ios_base::end);
    EXPECT_EQ(3, in.tellg());
    in.seekg(-3, std::ios_base::cur);
    EXPECT_EQ('a', in.get());
    EXPECT_EQ(-1, in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::out)) << "no put side";
    EXPECT_EQ(-1, in.rdbuf()->pubseekoff(-1, std::ios_base::beg, std::ios_base::in));
}

TEST(ODataStreamTest, GrowsTheBufferAndTrimsItToWhatWasWritten)
{
    auto_buffer<char, 512> b;
    std::string expected;
    {
        kstd::odatastream out(b);
        for (int i = 0; i < 2000; ++i) {
            const char c = static_cast<char>('a' + i % 26);
            out.put(c);
            expected += c;
        }
        // Read while the stream is alive: 2000 characters cannot fit the inline 512, so the
        // storage must have grown by now.
        EXPECT_GT(b.reserve(), 512u);
    }
    EXPECT_EQ(2000u, b.size());
    EXPECT_EQ(expected, Content(b));
}

TEST(ODataStreamTest, FormattedOutput)
{
    auto_buffer<char, 8> b;
    {
        kstd::odatastream out(b);
        // "n=42 2.5" fills the 8 inline characters exactly, and the dashes then force growth in
        // the middle of the output.
        out << "n=" << 42 << ' ' << 2.5 << std::string(100, '-');
    }
    EXPECT_EQ("n=42 2.5" + std::string(100, '-'), Content(b));
}

TEST(ODataStreamTest, AppendModeStartsAtTheEndAndStaysThere)
{
    auto_buffer<char, 8> b;
    b.assign("head:", 5);
    {
        kstd::odatastream out(b, std::ios_base::app);
        out << "tail";
        // Append mode refuses to move the write position back to the start, so "head:" cannot be
        // overwritten.
        EXPECT_EQ(-1, out.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::out));
    }
    EXPECT_EQ("head:tail", Content(b));
}

TEST(ODataStreamTest, OverwritesFromTheStartAndKeepsWhatWasWrittenAfterSeekingBack)
{
    auto_buffer<char, 8> b;
    b.assign("0123456789", 10);
    {
        kstd::odatastream out(b);
        // Replaces the first two characters and keeps the rest: "ab23456789".
        out << "ab";
        out.seekp(0, std::ios_base::end);
        out << "XYZ";
        // The last write ends at position 2, but the content must keep all 13 characters. The
        // final size follows the furthest point reached, not the current position.
        out.seekp(1);
        out << '!';
    }
    EXPECT_EQ("a!23456789XYZ", Content(b));
}

TEST(ODataStreamTest, FixedBufferThatIsFullFailsTheStream)
{
    char storage[4];
    static_buffer<char> b(storage, 4, 0);
    {
        kstd::odatastream out(b);
        // Four characters fit and are kept; the fifth finds no room and sets the bad state.
        out << "abcdef";
        EXPECT_TRUE(out.bad());
    }
    EXPECT_EQ("abcd", Content(b));
}

TEST(DataStreamTest, WhatIsWrittenCanBeReadBack)
{
    auto_buffer<char, 4> b;
    {
        kstd::idatastream io(b, std::ios_base::in | std::ios_base::out);
        // Writing 11 characters outgrows the inline store, so the read side has to follow the
        // storage to its new place.
        io.rdbuf()->sputn("hello world", 11);
        std::string first, second;
        // Reading starts at 0 although writing has reached 11, as the two positions are separate.
        // The second word must end where the written text does, not run on into spare capacity.
        io >> first >> second;
        EXPECT_EQ("hello", first);
        EXPECT_EQ("world", second);
    }
    EXPECT_EQ("hello world", Content(b));
}

} // namespace
