/*
 * Checks the single-item file calls for existence, size, read-only flag, rename, removal and
 * folder creation, on a small set of items that SetUp rebuilds for each test. The items cover a
 * plain file, a locked file, an empty folder and a full one, and the paths "none" and
 * "none/deeper" stand for a missing item and a missing parent. The Ex forms return a result code,
 * while the plain forms reduce it to true or false.
 */
#include "mac_fixture.h"

namespace {

class FileOpsTest : public MacFilesTest {
protected:
    void SetUp() override {
        sandbox.WriteFile(home + "/file.txt", "12345");
        // The fork adds 4 bytes to the 5 bytes of data, which is why the size tests expect 9.
        sandbox.SetResourceFork(home + "/file.txt", "rsrc");
        sandbox.WriteFile(home + "/locked.txt", "x");
        sandbox.SetLocked(home + "/locked.txt", true);
        sandbox.WriteFile(home + "/full/inside", "x");
        sandbox.MakeFolder(home + "/empty");
    }
    MacPath At(const char* name) { return P(home + "/" + name); }
};

TEST_F(FileOpsTest, ExistenceAndSize) {
    bool exists = false;
    EXPECT_TRUE(FileExists(At("file.txt"), true, exists));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(FileExists(At("empty"), true, exists));
    EXPECT_TRUE(exists);
    // The return value tells whether the lookup worked and the flag tells whether the item is
    // there. A missing item in an existing folder is a successful lookup, but a missing parent
    // makes the call itself fail.
    EXPECT_TRUE(FileExists(At("none"), true, exists));
    EXPECT_FALSE(exists);
    exists = true;
    EXPECT_FALSE(FileExists(At("none/deeper"), true, exists));

    UInt64 size = 77;
    EXPECT_EQ(0, GetFileSizeEx(At("file.txt"), true, size));
    EXPECT_EQ(9u, size);
    EXPECT_EQ(-53, GetFileSizeEx(At("none"), true, size));
    EXPECT_EQ(-53, GetFileSizeEx(At("none/deeper"), true, size));
    // A folder has no file size and gives -52, unlike a missing item, which gives -53.
    EXPECT_EQ(-52, GetFileSizeEx(At("empty"), true, size));
    UInt32 small = 0;
    EXPECT_TRUE(GetFileSize(P("Macintosh HD:Users:tester:file.txt"), false, small));
    EXPECT_EQ(9u, small);
    EXPECT_FALSE(GetFileSize(At("empty"), true, small));
}

TEST_F(FileOpsTest, ReadOnlyFlagOfExistingFilesOnly) {
    EXPECT_TRUE(MakeFileReadOnly(At("file.txt"), true, true));
    EXPECT_TRUE(sandbox.IsLocked(home + "/file.txt"));
    EXPECT_TRUE(MakeFileReadOnly(At("file.txt"), true, false));
    EXPECT_FALSE(sandbox.IsLocked(home + "/file.txt"));
    EXPECT_FALSE(MakeFileReadOnly(At("none"), true, true));
    // Folders are refused, and the refusal must leave the folder's lock flag untouched.
    EXPECT_FALSE(MakeFileReadOnly(At("empty"), true, true));
    EXPECT_FALSE(sandbox.IsLocked(home + "/empty"));
}

TEST_F(FileOpsTest, Rename) {
    EXPECT_EQ(-53, RenameFileEx(At("none"), P("x"), true));
    EXPECT_EQ(-75, RenameFileEx(At("file.txt"), P("locked.txt"), true));
    EXPECT_EQ(-59, RenameFileEx(At("locked.txt"), P("free.txt"), true));
    EXPECT_EQ(0, RenameFileEx(At("file.txt"), P("renamed.txt"), true));
    EXPECT_EQ("12345", sandbox.ReadFile(home + "/renamed.txt"));
    EXPECT_TRUE(RenameFile(At("renamed.txt"), P("a/b"), true));
    // The new name is taken in the form where a slash is an ordinary character, even with a POSIX
    // path, so "a/b" shows up as "a:b" on the POSIX side.
    EXPECT_TRUE(sandbox.Exists(home + "/a:b"));
}

// Removing a file that is already gone counts as success, but only when its parent folder exists;
// otherwise the answer is -53.
TEST_F(FileOpsTest, RemoveFileRemovesFilesOnly) {
    struct Case {
        const char* name;
        int result;
        bool remains;
    };
    const Case cases[] = {
        {"none", 0, false},  {"none/deeper", -53, false}, {"empty", -52, true},
        {"full", -52, true}, {"locked.txt", -59, true},   {"file.txt", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, RemoveFileEx(At(c.name), true)) << c.name;
        EXPECT_EQ(c.remains, sandbox.Exists(home + "/" + c.name)) << c.name;
    }
    EXPECT_FALSE(sandbox.Exists(home + "/file.txt"));
}

// Follows the same rule for missing items as file removal. A file is refused with -79 and a folder
// with content with -99, and both stay in place.
TEST_F(FileOpsTest, RemoveFolderRemovesEmptyFoldersOnly) {
    struct Case {
        const char* name;
        int result;
        bool remains;
    };
    const Case cases[] = {
        {"none", 0, false},    {"none/deeper", -53, false}, {"file.txt", -79, true},
        {"full", -99, true},   {"empty", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, RemoveFolderEx(At(c.name), true)) << c.name;
        EXPECT_EQ(c.remains, sandbox.Exists(home + "/" + c.name)) << c.name;
    }
    sandbox.MakeFolder(home + "/hfs");
    EXPECT_TRUE(RemoveFolder(P("Macintosh HD:Users:tester:hfs")));
    EXPECT_FALSE(sandbox.Exists(home + "/hfs"));
}

TEST_F(FileOpsTest, CreateFolder) {
    EXPECT_EQ(0, CreateFolderEx(At("new"), true));
    EXPECT_TRUE(sandbox.Exists(home + "/new"));
    EXPECT_EQ(-75, CreateFolderEx(At("new"), true));
    // A file with the same name blocks the new folder just as an existing folder does.
    EXPECT_EQ(-75, CreateFolderEx(At("file.txt"), true));
    EXPECT_EQ(-53, CreateFolderEx(At("none/deeper"), true));
    // The slash and 1024 letters make a path of 1025 units, which is refused as a bad parameter
    // before it can count as a missing folder.
    EXPECT_EQ(-50, CreateFolderEx(P("/") + Repeat(1024, 'x'), true));
    EXPECT_TRUE(CreateFolder(P("Macintosh HD:Users:tester:hfs")));
    EXPECT_TRUE(sandbox.Exists(home + "/hfs"));
}

TEST_F(FileOpsTest, UnknownSystemErrorIsOther) {
    // ioErr has no code of its own in the map, so it falls back to -99, while afpAccessDenied
    // below maps to -58.
    mac::testing::InjectFileError("FSDeleteObject", ioErr);
    EXPECT_EQ(-99, RemoveFileEx(At("file.txt"), true));
    EXPECT_TRUE(sandbox.Exists(home + "/file.txt"));
    mac::testing::InjectFileError("FSCreateDirectoryUnicode", afpAccessDenied);
    EXPECT_EQ(-58, CreateFolderEx(At("new"), true));
}

}  // namespace
