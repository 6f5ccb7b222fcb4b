/*
 * Tests opening, reading, writing and closing the two forks of a file. Each fork is opened by name
 * through the Open helper, and the number it returns serves the later calls until FSCloseFork ends
 * it.
 */
#include "FilesFixture.h"

namespace {

class ForksTest : public FilesTest {
protected:
    // Checks the open against the expected error, so a test can state a refusal in one line. The
    // number is only usable when that error is noErr.
    FSIORefNum Open(const FSRef& ref, bool resource, SInt8 permissions, OSErr expected = noErr) {
        HFSUniStr255 name;
        resource ? FSGetResourceForkName(&name) : FSGetDataForkName(&name);
        FSIORefNum fork = -1;
        EXPECT_EQ(expected, FSOpenFork(&ref, name.length, name.unicode, permissions, &fork));
        return fork;
    }
};

TEST_F(ForksTest, DataAndResourceForksAreSeparate) {
    sandbox.WriteFile("/Users/tester/f", "");
    FSRef file = Ref("/Users/tester/f");
    for (bool resource : {false, true}) {
        FSIORefNum fork = Open(file, resource, fsRdWrPerm);
        std::string data = resource ? "resource" : "data";
        ByteCount done = 99;
        ASSERT_EQ(noErr, FSWriteFork(fork, fsFromStart, 0, data.size(), data.data(), &done));
        EXPECT_EQ(data.size(), done);
        SInt64 size = 0;
        ASSERT_EQ(noErr, FSGetForkSize(fork, &size));
        EXPECT_EQ(SInt64(data.size()), size);
        ASSERT_EQ(noErr, FSCloseFork(fork));
    }
    // Writing the resource fork second must leave the data fork untouched.
    EXPECT_EQ("data", sandbox.ReadFile("/Users/tester/f"));
    EXPECT_EQ("resource", sandbox.ResourceFork("/Users/tester/f"));
}

TEST_F(ForksTest, ReadsFromPositionsAndStopsAtTheEnd) {
    sandbox.WriteFile("/Users/tester/f", "0123456789");
    FSIORefNum fork = Open(Ref("/Users/tester/f"), false, fsRdPerm);
    char buffer[16] = {};
    ByteCount got = 99;
    ASSERT_EQ(noErr, FSReadFork(fork, fsFromStart, 2, 3, buffer, &got));
    EXPECT_EQ("234", std::string(buffer, got));
    // The first read covered offsets 2 to 4 and left the mark at 5, so reading at the mark gives
    // "56". Counting back 2 from the end of 10 bytes then gives "89".
    ASSERT_EQ(noErr, FSReadFork(fork, fsAtMark, 0, 2, buffer, &got));
    EXPECT_EQ("56", std::string(buffer, got));
    ASSERT_EQ(noErr, FSReadFork(fork, fsFromLEOF, -2, 2, buffer, &got));
    EXPECT_EQ("89", std::string(buffer, got));
    // Bytes 8 to 12 are asked for but the file ends after 9. The two available bytes are still
    // delivered and counted, along with eofErr.
    EXPECT_EQ(eofErr, FSReadFork(fork, fsFromStart, 8, 5, buffer, &got));
    EXPECT_EQ(2u, got);
    EXPECT_EQ(posErr, FSReadFork(fork, fsFromStart, -1, 1, buffer, &got));
    EXPECT_EQ(wrPermErr, FSWriteFork(fork, fsFromStart, 0, 1, "x", &got));
    FSCloseFork(fork);
    // A closed number is refused, for a second close as well.
    EXPECT_EQ(rfNumErr, FSReadFork(fork, fsFromStart, 0, 1, buffer, &got));
    EXPECT_EQ(rfNumErr, FSCloseFork(fork));
}

TEST_F(ForksTest, OpeningIsRefusedWhereWritingIsNotAllowed) {
    sandbox.WriteFile("/Users/tester/locked", "x");
    sandbox.SetLocked("/Users/tester/locked", true);
    sandbox.WriteFile("/Users/tester/f", "x");
    Open(Ref("/Users/tester/locked"), false, fsRdWrPerm, permErr);
    // fsCurPerm takes whatever access the file allows, so a locked file still opens.
    FSCloseFork(Open(Ref("/Users/tester/locked"), false, fsCurPerm));
    FSIORefNum writer = Open(Ref("/Users/tester/f"), false, fsWrPerm);
    // The first writer is still open and shuts out a second one, but not a reader.
    Open(Ref("/Users/tester/f"), false, fsWrPerm, opWrErr);
    FSCloseFork(Open(Ref("/Users/tester/f"), false, fsRdPerm));
    FSCloseFork(writer);
    Open(Ref("/Users/tester/Documents"), false, fsRdPerm, notAFileErr);
}

}  // namespace
