// File streams and stdio handles opened on paths.
#include "corvid/FileStreams.h"

#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace __Corvid__;

// An unassigned path and a path on a remote host both lack a local system path. The streams must
// then report failure through their state, and OpenCFile through a null pointer, without an
// exception.
TEST(FileStreams, PathWithoutSystemFormFails)
{
    mac::testing::FilesSandbox sandbox;
    fmx::FilePath none;
    fmx::FilePath remote;
    ASSERT_TRUE(remote.AssignURL("fmnet:/10.0.0.1/Invoices"));
    for (const fmx::FilePath* path : {&none, &remote}) {
        StdInFileStream in(*path);
        EXPECT_TRUE(in.fail());
        EXPECT_FALSE(in.is_open());
        StdOutFileStream out(*path);
        EXPECT_TRUE(out.fail());
        EXPECT_EQ(OpenCFile(*path, "rb"), nullptr);
    }
}

TEST(FileStreams, ReadWriteAndTruncate)
{
    mac::testing::FilesSandbox sandbox;
    sandbox.WriteFile("/Users/tester/a.txt", "old content");
    fmx::FilePath path;
    ASSERT_TRUE(path.AssignSystemPath("/Users/tester/a.txt"));
    {
        StdInFileStream in(path);
        std::string word;
        in >> word;
        EXPECT_EQ(word, "old");
    }
    {
        // Passing trunc alone is enough, since the class adds output mode itself. Opening and
        // closing empties the file although nothing is written.
        StdOutFileStream out(path, std::ios_base::trunc);
        ASSERT_TRUE(out.is_open());
    }
    EXPECT_EQ(sandbox.ReadFile("/Users/tester/a.txt"), "");
    // Appending to the file just emptied leaves exactly "new", which shows that no old bytes came
    // back.
    FILE* file = OpenCFile(path, "ab");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_EQ(sandbox.ReadFile("/Users/tester/a.txt"), "new");
    fmx::FilePath missing;
    // The path is valid as text, so assigning it succeeds; the failure comes later, from opening a
    // file in a folder that does not exist.
    ASSERT_TRUE(missing.AssignSystemPath("/Users/tester/none/b.txt"));
    EXPECT_EQ(OpenCFile(missing, "rb"), nullptr);
}

} // namespace
