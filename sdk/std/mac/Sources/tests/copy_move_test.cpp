/*
 * Runs CopyFile and MoveFile against the sandbox and checks both the returned code and the files
 * left behind. CopyFileTest shrinks the copy chunk to 4 bytes, so a 10-byte source is enough to
 * drive several calls of Progress, which logs each chunk in gChunks and can answer with an error
 * from gAnswer. MoveFileTest sends its calls through the Move helper and injects failures into
 * named system calls to check that a half-done replacement is undone. The progress state is
 * global, so SetUp has to reset it before each copy test.
 */
#include "mac_fixture.h"

#include <mac/testing/CopyObject.h>

#include <vector>

namespace {

std::vector<UInt64> gChunks;
SInt16 gAnswer = 0;
size_t gAnswerAt = 0;

// Matches the callback type CopyFile takes, a plain function with no context argument, which is
// why its log and its scripted answer live in globals.
SInt16 Progress(UInt64 bytes) {
    gChunks.push_back(bytes);
    // The chunk is logged before the comparison, so gAnswerAt counts calls from 1. With gAnswerAt
    // at 2, the first call returns 0 and the second returns gAnswer. A value of 0 matches no call,
    // because the log already holds an entry here.
    return gChunks.size() == gAnswerAt ? gAnswer : 0;
}

class CopyFileTest : public MacFilesTest {
protected:
    void SetUp() override {
        gChunks.clear();
        gAnswer = 0;
        gAnswerAt = 0;
        // The chunk size is process-wide and outlives the fixture, so TearDown has to set it back
        // to 64 KB or later tests would copy in 4-byte pieces.
        mac::testing::SetCopyChunkSize(4);
        sandbox.WriteFile(home + "/a.txt", "0123456789");
        sandbox.WriteFile(home + "/Documents/old.txt", "old");
    }
    void TearDown() override { mac::testing::SetCopyChunkSize(64 * 1024); }
};

TEST_F(CopyFileTest, CopiesWithProgressAfterEachChunk) {
    EXPECT_EQ(0, CopyFile(P(home + "/a.txt"), P(home + "/Documents/b.txt"), Progress, false));
    EXPECT_EQ("0123456789", sandbox.ReadFile(home + "/Documents/b.txt"));
    // The callback gets the size of the chunk just copied, not a running total: 10 bytes in chunks
    // of 4 give 4, 4 and 2.
    EXPECT_EQ((std::vector<UInt64>{4, 4, 2}), gChunks);
    // A null callback is allowed, and the destination may sit directly in the root folder.
    EXPECT_EQ(0, CopyFile(P(home + "/a.txt"), P("/a.txt"), nullptr, false));
    EXPECT_EQ("0123456789", sandbox.ReadFile("/a.txt"));
}

// A nonzero answer from the callback stops the copy, and the existing destination must survive
// even though replacing was asked for. A positive answer such as 1 stops it too.
TEST_F(CopyFileTest, StoppedCopyLeavesNothing) {
    struct Case {
        SInt16 answer;
        int result;
    };
    // The answers -43 and 1 come back as the error map would give them, -53 and -99. The answer
    // -128 becomes -81 here, while ErrorMapTest expects -72 for the same system status, so a stop
    // from the callback must not go through the plain map alone.
    for (Case c : {Case{-128, -81}, Case{-43, -53}, Case{1, -99}}) {
        // Without this the log would still hold 2 entries from the previous case, and the count
        // that triggers the answer would never equal 2 again.
        gChunks.clear();
        gAnswer = c.answer;
        gAnswerAt = 2;
        EXPECT_EQ(c.result, CopyFile(P(home + "/a.txt"), P(home + "/Documents/old.txt"), Progress, true)) << c.answer;
        // The source needs three chunks, so a count of exactly 2 shows that no further chunk is
        // reported after the stop.
        EXPECT_EQ(2u, gChunks.size());
        EXPECT_EQ("old", sandbox.ReadFile(home + "/Documents/old.txt"));
    }
}

TEST_F(CopyFileTest, ExistingDestinationIsReplacedOnlyWhenAsked) {
    EXPECT_EQ(-75, CopyFile(P(home + "/a.txt"), P(home + "/Documents/old.txt"), nullptr, false));
    EXPECT_EQ("old", sandbox.ReadFile(home + "/Documents/old.txt"));
    EXPECT_EQ(0, CopyFile(P(home + "/a.txt"), P(home + "/Documents/old.txt"), nullptr, true));
    EXPECT_EQ("0123456789", sandbox.ReadFile(home + "/Documents/old.txt"));
}

// CopyFile answers -50 for a missing source, a missing destination folder and a relative
// destination alike. MoveFile reports the first two as -53, so callers can't treat the two
// functions' codes as the same.
TEST_F(CopyFileTest, UnresolvableSidesAreBadParameters) {
    EXPECT_EQ(-50, CopyFile(P(home + "/none.txt"), P(home + "/Documents/b.txt"), nullptr, false));
    EXPECT_EQ(-50, CopyFile(P(home + "/a.txt"), P(home + "/none/b.txt"), nullptr, false));
    EXPECT_EQ(-50, CopyFile(P(home + "/a.txt"), P("b.txt"), nullptr, false));
    EXPECT_FALSE(sandbox.Exists(home + "/Documents/b.txt"));
}

class MoveFileTest : public MacFilesTest {
protected:
    void SetUp() override {
        sandbox.WriteFile(home + "/a.txt", "new");
        sandbox.WriteFile(home + "/Documents/old.txt", "old");
    }
    int Move(const std::string& from, const std::string& to, bool replace) {
        return MoveFile(P(from), P(to), nullptr, replace);
    }
};

TEST_F(MoveFileTest, MovesIntoTheFolderUnderTheNewName) {
    EXPECT_EQ(0, Move(home + "/a.txt", home + "/Documents/b.txt", false));
    EXPECT_FALSE(sandbox.Exists(home + "/a.txt"));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/Documents/b.txt"));
}

TEST_F(MoveFileTest, MissingSidesAreNotFound) {
    EXPECT_EQ(-53, Move(home + "/none.txt", home + "/Documents/b.txt", false));
    EXPECT_EQ(-53, Move(home + "/a.txt", home + "/none/b.txt", false));
    // A name of 256 units is one over the limit and counts as a bad parameter, not as a missing
    // item.
    EXPECT_EQ(-50, Move(home + "/a.txt", home + "/Documents/" + std::string(256, 'x'), false));
    EXPECT_TRUE(sandbox.Exists(home + "/a.txt"));
}

TEST_F(MoveFileTest, ExistingDestinationWithoutReplacingIsReported) {
    EXPECT_EQ(-75, Move(home + "/a.txt", home + "/Documents/old.txt", false));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/a.txt"));
    EXPECT_EQ("old", sandbox.ReadFile(home + "/Documents/old.txt"));
}

TEST_F(MoveFileTest, ReplacingMovesOverTheDestination) {
    EXPECT_EQ(0, Move(home + "/a.txt", home + "/Documents/old.txt", true));
    EXPECT_FALSE(sandbox.Exists(home + "/a.txt"));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/Documents/old.txt"));
    // The old destination is put aside under a numbered name during the move, so a successful
    // replacement must also remove that copy.
    EXPECT_FALSE(sandbox.Exists(home + "/Documents/old(0).txt"));
}

// A replacing move takes several system calls, and a failure in a later one must undo the earlier
// ones. Both files have to end up with their old names, folders and contents.
TEST_F(MoveFileTest, FailedReplacingMoveKeepsBothFiles) {
    for (const char* call : {"FSMoveObject", "FSRenameUnicode"}) {
        // The rename call fails on its second use: the first puts the destination aside.
        mac::testing::InjectFileError(call, afpAccessDenied, std::string(call) == "FSRenameUnicode" ? 1 : 0);
        EXPECT_EQ(-58, Move(home + "/a.txt", home + "/Documents/old.txt", true)) << call;
        EXPECT_EQ("new", sandbox.ReadFile(home + "/a.txt")) << call;
        EXPECT_EQ("old", sandbox.ReadFile(home + "/Documents/old.txt")) << call;
        EXPECT_FALSE(sandbox.Exists(home + "/Documents/old(0).txt")) << call;
        // The source must not be left in the destination folder under its own name, which is where
        // it would be if the move succeeded and the rename after it failed without being undone.
        EXPECT_FALSE(sandbox.Exists(home + "/Documents/a.txt")) << call;
    }
}

// A file may take the place of an empty folder, but a folder with content is refused with -99 and
// keeps what it holds.
TEST_F(MoveFileTest, ReplacingAFolderNeedsItEmpty) {
    sandbox.WriteFile(home + "/Documents/full/inside", "x");
    sandbox.MakeFolder(home + "/Documents/empty");
    EXPECT_EQ(-99, Move(home + "/a.txt", home + "/Documents/full", true));
    EXPECT_TRUE(sandbox.Exists(home + "/Documents/full/inside"));
    EXPECT_EQ(0, Move(home + "/a.txt", home + "/Documents/empty", true));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/Documents/empty"));
}

TEST_F(MoveFileTest, FailedMoveOverAnEmptyFolderPutsTheFolderBack) {
    sandbox.MakeFolder(home + "/Documents/empty");
    mac::testing::InjectFileError("FSMoveObject", afpAccessDenied, 0);
    EXPECT_EQ(-58, Move(home + "/a.txt", home + "/Documents/empty", true));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/a.txt"));
    MacPath name;
    bool folder = false;
    // An empty name from GetFSRefFromFullPath means the item itself exists, and the flag shows it
    // is still a folder and not the moved file.
    ASSERT_TRUE(GetFSRefFromFullPath(P(home + "/Documents/empty"), true, nullptr, &name, &folder));
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(folder);
}

// Source and destination are the same item here, so removing the destination to make room would
// destroy the file being moved.
TEST_F(MoveFileTest, MovingAFileOntoItselfKeepsIt) {
    EXPECT_EQ(0, Move(home + "/a.txt", home + "/a.txt", true));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/a.txt"));
}

TEST_F(MoveFileTest, LockedDestinationIsNotReplaced) {
    sandbox.SetLocked(home + "/Documents/old.txt", true);
    EXPECT_EQ(-59, Move(home + "/a.txt", home + "/Documents/old.txt", true));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/a.txt"));
    EXPECT_EQ("old", sandbox.ReadFile(home + "/Documents/old.txt"));
}

}  // namespace
