/*
 * Exercises the resource calls end to end: each test writes real files into a temporary directory,
 * opens them and checks both the answers and ResError. The fixture remembers the reference numbers
 * it was given and closes them in TearDown, because the manager's list of open files belongs to
 * the process and outlives a test. File contents come from WriteResourceFile, or in one test from
 * running the description tool. Some tests damage the bytes or fill the heap to reach the failure
 * paths.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "mac/Memory.h"
#include "mac/ResourceFile.h"
#include "mac/Resources.h"

namespace fs = std::filesystem;
using mac::resources::Resource;

namespace {

std::string Pascal(const Str255 s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("rsrc-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        for (SInt16 ref : opened_)
            CloseResFile(ref);
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    SInt16 Open(const std::string& path)
    {
        SInt16 ref = OpenResourceFile(path.c_str());
        // A failed open gives -1, which must not be queued for closing.
        if (ref > 0)
            opened_.push_back(ref);
        return ref;
    }

    fs::path dir_;
    std::vector<SInt16> opened_;
};

TEST_F(ResourceTest, StringListsAnswerByIndex)
{
    SInt16 ref = Open(Write("a.rsrc", mac::resources::WriteResourceFile(
                                          {{'STR#', 144, "names", mac::resources::MakeStringList({"Zelo-Version", "Zelo-BuildMenu"})}})));
    ASSERT_GT(ref, 0);
    EXPECT_EQ(CurResFile(), ref);
    Str255 s;
    // Covers a hit at each end of the list, an index past the end, an index below 1 and a list id
    // that does not exist.
    struct Case {
        SInt16 list, index;
        const char* expected;
    } cases[] = {{144, 1, "Zelo-Version"}, {144, 2, "Zelo-BuildMenu"}, {144, 3, ""}, {144, 0, ""}, {145, 1, ""}};
    for (const auto& c : cases) {
        // With this fill an untouched buffer would read as a string of 0x55 = 85 characters, so
        // the empty expectations prove that the length byte was written.
        std::memset(s, 0x55, sizeof s);
        GetIndString(s, c.list, c.index);
        EXPECT_EQ(Pascal(s), c.expected) << c.list << "/" << c.index;
    }
}

TEST_F(ResourceTest, TheChainSearchesBackFromTheCurrentFile)
{
    // TEXT 2 is in both files and TEXT 1 just in the older one, which lets the lookups below show
    // which file answered.
    SInt16 first = Open(Write("1.rsrc", mac::resources::WriteResourceFile(
                                            {{'TEXT', 1, "", "one"}, {'TEXT', 2, "", "first two"}})));
    SInt16 second = Open(Write("2.rsrc", mac::resources::WriteResourceFile({{'TEXT', 2, "", "second two"}})));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    Handle two = GetResource('TEXT', 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(std::string(*two, GetHandleSize(two)), "second two");
    EXPECT_EQ(GetResource('TEXT', 2), two);  // the same handle while loaded
    // The current file lacks TEXT 1, so the search falls back to the older file; Get1Resource on
    // the next line must not.
    EXPECT_NE(GetResource('TEXT', 1), nullptr);
    EXPECT_EQ(Get1Resource('TEXT', 1), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    UseResFile(first);
    Handle firstTwo = Get1Resource('TEXT', 2);
    ASSERT_NE(firstTwo, nullptr);
    EXPECT_EQ(std::string(*firstTwo, GetHandleSize(firstTwo)), "first two");
    EXPECT_EQ(Count1Resources('TEXT'), 2);
    // A refused number must leave the previously chosen file current.
    UseResFile(999);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), first);
    ReleaseResource(firstTwo);
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(first);
    // The first file was closed by hand, so its number, stored first, is dropped before TearDown
    // would close it again.
    opened_.erase(opened_.begin());
    UseResFile(first);
    EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(ResourceTest, BadFilesAreRefused)
{
    std::string good = mac::resources::WriteResourceFile({{'TEXT', 1, "n", "abc"}});
    struct Case {
        std::string bytes;
        OSErr error;
    } cases[] = {
        {"", mapReadErr},
        {"KRSX\x01\x00\x00\x00", mapReadErr},
        {good.substr(0, good.size() - 1), mapReadErr},
        {good + "x", mapReadErr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Open(Write("bad.rsrc", c.bytes)), -1);
        EXPECT_EQ(ResError(), c.error);
    }
    EXPECT_EQ(OpenResourceFile((dir_ / "missing.rsrc").c_str()), -1);
    EXPECT_EQ(ResError(), fnfErr);
    EXPECT_EQ(OpenResourceFile(nullptr), -1);
}

TEST_F(ResourceTest, ACutStringListAnswersNothingPastTheCut)
{
    std::string list = mac::resources::MakeStringList({"ab", "cd"});
    // The count is big-endian, so these two bytes raise it from 2 to 5 while the data still holds
    // two strings.
    list[0] = 0;
    list[1] = 5;  // claims five strings
    // Dropping the last byte leaves 7 of 8. The string "ab" ends at offset 5 and stays whole,
    // while "cd" would need to reach offset 8.
    Open(Write("cut.rsrc", mac::resources::WriteResourceFile({{'STR#', 200, "", list.substr(0, list.size() - 1)}})));
    Str255 s;
    GetIndString(s, 200, 1);
    EXPECT_EQ(Pascal(s), "ab");
    GetIndString(s, 200, 2);
    EXPECT_EQ(Pascal(s), "");
    // Index 4 is within the claimed count, but the walk already stops at the cut second string.
    GetIndString(s, 200, 4);
    EXPECT_EQ(Pascal(s), "");
}

TEST_F(ResourceTest, TheToolBuildsFilesFromADescription)
{
    // The second list entry holds escaped quotes, so the tool must unescape them for the lookup
    // below to match.
    std::string desc = Write("desc.txt", "# functions\n'STR#' 144 \"Function names\"\n  \"Zelo-Version\"\n  \"A \\\"q\\\"\"\n'TEXT' 128 \"t\" \"hello\"\n");
    std::string out = (dir_ / "out.rsrc").string();
    ASSERT_EQ(std::system((std::string(MKRSRC) + " " + desc + " " + out).c_str()), 0);
    Open(out);
    Str255 s;
    GetIndString(s, 144, 2);
    EXPECT_EQ(Pascal(s), "A \"q\"");
    Handle t = Get1Resource('TEXT', 128);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(*t, GetHandleSize(t)), "hello");
    // A string line with no list open makes the tool exit with 1, seen here as a non-zero status.
    std::string bad = Write("bad.txt", "\"orphan\"\n");
    EXPECT_NE(std::system((std::string(MKRSRC) + " " + bad + " " + out + " 2>/dev/null").c_str()), 0);
}

TEST_F(ResourceTest, AFailedLoadStopsTheSearchAndLeavesNoStaleError)
{
    std::string big(1 << 20, 'x');
    Open(Write("old.rsrc", mac::resources::WriteResourceFile({{'DATA', 1, "", "old"}})));
    ASSERT_GT(Open(Write("new.rsrc", mac::resources::WriteResourceFile({{'DATA', 1, "", big}}))), 0);
    std::vector<Ptr> filler;  // the heap full but for a few kilobytes: room for "old", not for the big one
    // Large blocks first, then 4 KB ones until those fail too. Freeing the last block taken
    // reopens a gap too small for the 1 MB resource.
    for (Size chunk : {Size(256 << 10), Size(4 << 10)})
        for (Ptr p; (p = NewPtr(chunk));)
            filler.push_back(p);
    DisposePtr(filler.back());
    filler.pop_back();
    EXPECT_EQ(GetResource('DATA', 1), nullptr);  // not the older file's resource of that id
    EXPECT_EQ(ResError(), memFullErr);
    for (Ptr p : filler)
        DisposePtr(p);
    // Asking for a missing id right after the memory failure shows that the old memFullErr does
    // not leak into this answer.
    EXPECT_EQ(GetResource('DATA', 2), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
    // The failed load left no cache entry, so the same request succeeds once the heap has room.
    Handle h = GetResource('DATA', 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetHandleSize(h), Size(big.size()));
    EXPECT_EQ(ResError(), noErr);
}

}  // namespace
