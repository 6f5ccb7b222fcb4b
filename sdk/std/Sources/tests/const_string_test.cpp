/*
 * Checks which kind of storage each construction, copy and move of a const_string ends up with,
 * and how its comparison treats text. Sharing is observed from outside, by comparing data pointers
 * and reading use_count. The comparison tests expect the order of the collation, not that of the
 * bytes.
 */
#include "kstd/const_string.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using kstd::const_string;

TEST(ConstStringTest, DefaultIsTheEmptyLiteral)
{
    const_string s;
    EXPECT_EQ(0u, s.length());
    EXPECT_EQ(const_string::literal, s.kind());
    EXPECT_STREQ("", s.c_str());
}

TEST(ConstStringTest, KindsOfConstruction)
{
    static const char kLiteral[] = "key";
    const_string lit(kLiteral);
    EXPECT_EQ(const_string::literal, lit.kind());
    // Compares addresses, not characters: a literal is kept by pointer and never copied.
    EXPECT_EQ(kLiteral, lit.c_str());

    char text[] = "borrowed text";
    // Covers the first 8 characters, "borrowed", of an array that goes on with a space.
    const_string borrowed(text, 8);
    EXPECT_EQ(const_string::borrowed, borrowed.kind());
    EXPECT_EQ(text, borrowed.data());
    EXPECT_EQ(8u, borrowed.length());

    const_string counted(text, const_string::npos);
    EXPECT_EQ(13u, counted.length());

    const_string shared(text, 8, const_string::shared);
    EXPECT_EQ(const_string::shared, shared.kind());
    EXPECT_NE(text, shared.data());
    // The source has a space after these 8 characters, so equality shows that the copy added its
    // own terminator.
    EXPECT_STREQ("borrowed", shared.c_str()) << "the shared copy is NUL-terminated";
}

TEST(ConstStringTest, CopyOfBorrowedTextOutlivesTheCallersText)
{
    std::string* caller = new std::string("element-name");
    const_string borrowed(caller->c_str(), caller->size());
    const_string copy(borrowed);
    EXPECT_EQ(const_string::shared, copy.kind());
    // Overwriting the text before freeing it makes a copy that still pointed there show up as a
    // run of x.
    std::memset(&(*caller)[0], 'x', caller->size());
    delete caller;
    EXPECT_EQ(std::string("element-name"), std::string(copy.c_str(), copy.length()));
}

TEST(ConstStringTest, CopiesShareOneHolder)
{
    const_string a("some text", const_string::npos, const_string::shared);
    EXPECT_EQ(1u, a.use_count());
    {
        const_string b(a);
        const_string c;
        c = b;
        EXPECT_EQ(a.data(), b.data()) << "copying a shared value copies no characters";
        EXPECT_EQ(a.data(), c.data());
        // a, b and c each hold one reference; the temporary made inside the assignment to c has
        // handed its own on.
        EXPECT_EQ(3u, a.use_count());
    }
    EXPECT_EQ(1u, a.use_count());
    a = a;
    EXPECT_EQ(1u, a.use_count());
    EXPECT_STREQ("some text", a.c_str());

    // The move passes the reference on without raising the count, and leaves a as an empty
    // literal.
    const_string moved(std::move(a));
    EXPECT_EQ(1u, moved.use_count());
    EXPECT_EQ(0u, a.length());
}

TEST(ConstStringTest, LongTextsKeepTheirCharactersIntact)
{
    // A holder sized too small for its header shows up under the address sanitizer here.
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 1000u}) {
        // The lengths sit on and beside 8 and 16, where a mistake in alignment or padding would
        // show.
        const std::string text(length, 'q');
        const_string s(text.c_str(), length, const_string::shared);
        const_string copy(s);
        // No length is passed, so the result depends on the terminator being in place, also for
        // length 0.
        EXPECT_EQ(text, std::string(copy.c_str()));
    }
}

TEST(ConstStringTest, CompareUsesTheCollation)
{
    // The same accented letter as one code point, U+00E9, and below as e followed by the combining
    // accent U+0301. The byte lengths differ, 5 against 6, yet the two must compare as equal.
    const_string precomposed("caf\xC3\xA9");
    const char decomposed[] = "cafe\xCC\x81";
    EXPECT_EQ(0, precomposed.compare(0, precomposed.length(), decomposed, std::strlen(decomposed)));
    EXPECT_TRUE(precomposed == const_string(decomposed, const_string::npos));

    const_string apple("apple");
    const_string banana("banana");
    EXPECT_LT(apple.compare(banana), 0);
    EXPECT_GT(banana.compare(apple), 0);
    EXPECT_TRUE(apple < banana);
    EXPECT_NE(0, const_string("File").compare(const_string("FILE"))) << "case-sensitive";
    EXPECT_EQ(0, banana.compare(3, 2, "an", 2));
    // Only 3 characters follow position 3, so the count of 100 is clipped and "ana" is compared.
    EXPECT_EQ(0, banana.compare(3, 100, "ana", 3));
}

TEST(ConstStringTest, ComparePositionPastTheEndThrows)
{
    const_string s("abc");
    EXPECT_EQ(0, s.compare(3, 5, "", 0)) << "at the length: an empty part";
    try {
        s.compare(4, 1, "", 0);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ("string compare: pos > len", e.what());
    }
}

} // namespace
