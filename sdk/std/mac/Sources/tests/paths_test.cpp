/*
 * Covers the path side of the library: mapping system errors, splitting, joining and checking path
 * text, resolving paths to file references and back, and finding unique names and user folders.
 * The error and split tests work on plain values, while the rest run in the sandbox. Most are
 * tables of cases for POSIX paths, split by slashes, and HFS paths, which start with a volume name
 * and are split by colons. Output strings often start as "garbage" to show that the call replaces
 * them.
 */
#include "mac_fixture.h"

namespace {

// Several statuses may share one code, and a status without an entry becomes -99. Status -54 is
// among those here but is -58 in PluginErrorMapTest, so the two tests need builds with different
// maps.
TEST(ErrorMapTest, SystemResultsMapToLibraryCodes) {
    const std::pair<OSStatus, int> cases[] = {
        {0, 0}, {-5000, -58}, {-37, -53}, {-45, -59}, {-128, -72}, {-1417, -79},
        {-43, -53}, {-25310, -81}, {-48, -75}, {-36, -99}, {-54, -99}, {12345, -99},
    };
    for (auto [status, code] : cases) EXPECT_EQ(code, GetErrorFromSystemErrorCode(status)) << status;
}

// The two forms differ on a trailing separator. For "/Users/tester/" the Ex form ignores it and
// answers "tester" in "/Users", while the plain form cuts at the last separator and answers an
// empty name in "/Users/tester". For "/" alone the Ex form fails with -50 and the plain form
// succeeds with two empty parts.
TEST(PathSplitTest, NameAndFolderOfAPathInBothStyles) {
    struct Case {
        const char* path;
        bool posix;
        int nameResult;  // of the Ex form
        const char* nameEx;
        const char* folderEx;
        bool plain;  // of the plain forms
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"/Users/tester/report.txt", true, 0, "report.txt", "/Users/tester", true, "report.txt", "/Users/tester"},
        {"/Users/tester/", true, 0, "tester", "/Users", true, "", "/Users/tester"},
        {"/file", true, 0, "file", "", true, "file", ""},
        {"file", true, -50, "", "", false, "", ""},
        {"/", true, -50, "", "", true, "", ""},
        {"HD:Users:tester:a.txt", false, 0, "a.txt", "HD:Users:tester", true, "a.txt", "HD:Users:tester"},
        {"HD:Users:", false, 0, "Users", "HD", true, "", "HD:Users"},
        {"HD:a/b", false, 0, "a/b", "HD", true, "a/b", "HD"},
        {"/Users/tester", false, -50, "", "", false, "", ""},
    };
    for (const Case& c : cases) {
        MacPath name = P("garbage"), folder = P("garbage");
        EXPECT_EQ(c.nameResult, GetFileNameFromPathEx(P(c.path), c.posix, name)) << c.path;
        EXPECT_EQ(c.nameResult, GetParentFolderFromPathEx(P(c.path), c.posix, folder)) << c.path;
        // The outputs are compared on success only; after a failure their content is not part of
        // the contract tested here.
        if (c.nameResult == 0) {
            EXPECT_EQ(c.nameEx, S(name)) << c.path;
            EXPECT_EQ(c.folderEx, S(folder)) << c.path;
        }
        EXPECT_EQ(c.plain, GetFileNameFromPath(P(c.path), c.posix, name)) << c.path;
        EXPECT_EQ(c.plain, GetParentFolderFromPath(P(c.path), c.posix, folder)) << c.path;
        if (c.plain) {
            EXPECT_EQ(c.name, S(name)) << c.path;
            EXPECT_EQ(c.folder, S(folder)) << c.path;
        }
    }
}

// A separator is added unless the folder is empty or already ends in one of its own style. In HFS
// style a slash is an ordinary character, so "HD:x/" still gets a colon and becomes "HD:x/:a".
TEST(PathSplitTest, ComposeAddsASeparatorOnlyWhereNeeded) {
    struct Case {
        const char* folder;
        const char* name;
        bool posix;
        const char* path;
    };
    const Case cases[] = {
        {"/Users", "a", true, "/Users/a"},  {"/Users/", "a", true, "/Users/a"}, {"", "a", true, "a"},
        {"HD:Users", "a", false, "HD:Users:a"}, {"HD:", "a", false, "HD:a"}, {"", "a", false, "a"},
        {"HD:x/", "a", false, "HD:x/:a"},
    };
    for (const Case& c : cases) {
        MacPath out = P("garbage");
        EXPECT_TRUE(ComposeFullPath(P(c.folder), P(c.name), out, c.posix));
        EXPECT_EQ(c.path, S(out)) << c.folder << " + " << c.name;
    }
    // The same object serves as folder and output, so the function must not clear the output
    // before it has read the folder.
    MacPath same = P("/Users");
    ComposeFullPath(same, P("a"), same, true);
    EXPECT_EQ("/Users/a", S(same));
}

// A name must not contain the separator of its own style, but may contain that of the other: "a:b"
// is a valid POSIX name and "a/b" a valid HFS name. The names "." and ".." are refused in POSIX
// style.
TEST(PathSplitTest, NameAndPathChecks) {
    EXPECT_TRUE(IsItemNameCorrect(P("report.txt"), true));
    EXPECT_TRUE(IsItemNameCorrect(P("a:b"), true));
    EXPECT_TRUE(IsItemNameCorrect(P("a/b"), false));
    for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_FALSE(IsItemNameCorrect(P(bad), true)) << bad;
    EXPECT_FALSE(IsItemNameCorrect(P("a:b"), false));
    EXPECT_FALSE(IsItemNameCorrect(Repeat(256, 'x'), true));
    MacPath withNul = P("a");
    // The zero unit is appended by hand because a string literal passed to P would end at it.
    withNul.push_back(0);
    EXPECT_FALSE(IsItemNameCorrect(withNul, true));

    EXPECT_TRUE(CheckFilePath(P("/Users/tester/a"), true));
    EXPECT_TRUE(CheckFilePath(P("HD:Users:a"), false));
    for (const char* bad : {"", "Users/a"}) EXPECT_FALSE(CheckFilePath(P(bad), true)) << bad;
    // A full HFS path needs a volume name followed by a colon, so a leading colon, which marks a
    // relative path, and a bare word are both refused.
    for (const char* bad : {"", ":Users:a", "Users"}) EXPECT_FALSE(CheckFilePath(P(bad), false)) << bad;
    // The path is short enough as a whole, but its one component is 256 units long, one over the
    // name limit.
    EXPECT_FALSE(CheckFilePath(P("/") + Repeat(256, 'x'), true));
    EXPECT_FALSE(CheckFilePath(P("/a/") + Repeat(1030, 'x'), true));
}

class ResolveTest : public MacFilesTest {};

// A path resolves when its parent exists. If the item exists too, the reference points at it and
// the name comes back empty. If it doesn't, the reference points at the parent and the name holds
// the missing last part. That name is in HFS form, so the POSIX "a:b" comes back as "a/b".
TEST_F(ResolveTest, ExistingMissingAndUnresolvableItems) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile(home + "/report.txt", "x");
    sandbox.WriteFile("/Volumes/Backup/b.txt", "x");
    struct Case {
        const char* path;
        bool posix;
        bool resolves;
        const char* name;      // empty: the item exists
        const char* refPath;   // POSIX path of the reference answered
        bool folder;
    };
    const Case cases[] = {
        {"/Users/tester/report.txt", true, true, "", "/Users/tester/report.txt", false},
        {"/Users/tester", true, true, "", "/Users/tester", true},
        {"/Users/tester/", true, true, "", "/Users/tester", true},
        {"/", true, true, "", "/", true},
        {"/Users/tester/new.txt", true, true, "new.txt", "/Users/tester", false},
        {"/Users/tester/a:b", true, true, "a/b", "/Users/tester", false},
        {"/Users/nobody/new.txt", true, false, "", "", false},
        {"relative.txt", true, false, "", "", false},
        {"Macintosh HD:Users:tester:report.txt", false, true, "", "/Users/tester/report.txt", false},
        {"Macintosh HD:Users:tester:", false, true, "", "/Users/tester", true},
        {"Macintosh HD:Users:tester:a/b", false, true, "a/b", "/Users/tester", false},
        {"Backup:b.txt", false, true, "", "/Volumes/Backup/b.txt", false},
        {"/Volumes/Backup/b.txt", true, true, "", "/Volumes/Backup/b.txt", false},
        {"Missing:b.txt", false, false, "", "", false},
        {":Users:tester", false, false, "", "", false},
    };
    for (const Case& c : cases) {
        FSRef ref;
        MacPath name = P("garbage");
        // Starts with the opposite of the expected value, so a call that leaves the flag unset
        // fails the check.
        bool folder = !c.folder;
        ASSERT_EQ(c.resolves, GetFSRefFromFullPath(P(c.path), c.posix, &ref, &name, &folder)) << c.path;
        if (!c.resolves) continue;
        EXPECT_EQ(c.name, S(name)) << c.path;
        EXPECT_EQ(c.folder, folder) << c.path;
        MacPath back;
        // Turning the reference back into a path shows which item it points at, the existing item
        // or the parent of a missing one.
        ASSERT_TRUE(GetFullPath(ref, true, back)) << c.path;
        EXPECT_EQ(c.refPath, S(back)) << c.path;
    }
    MacPath longName = P("/Users/tester/") + Repeat(256, 'x');
    // The three outputs are optional and may be null when the caller only wants to know whether
    // the path resolves.
    EXPECT_FALSE(GetFSRefFromFullPath(longName, true, nullptr, nullptr, nullptr));
}

// The text before the zero unit names an existing item in each case. Code that stopped reading
// there would resolve the path to the home folder or to the report itself, and RemoveFileEx could
// then delete the wrong item.
TEST_F(ResolveTest, PathWithANulNamesNothing) {
    sandbox.WriteFile(home + "/report.txt", "x");
    MacPath nul;
    nul.push_back(0);
    const MacPath paths[][2] = {
        {P(home), P("junk/report.txt")},
        {P(home + "/report.txt"), P("junk")},
        {P("Macintosh HD:Users:tester"), P("junk:report.txt")},
    };
    for (const auto& parts : paths) {
        const MacPath path = parts[0] + nul + parts[1];
        // The leading slash tells the two styles apart, since an HFS path here starts with its
        // volume name.
        const bool posix = path[0] == '/';
        EXPECT_FALSE(GetFSRefFromFullPath(path, posix, nullptr, nullptr, nullptr)) << S(parts[1]);
        EXPECT_EQ(-53, RemoveFileEx(path, posix)) << S(parts[1]);
    }
    EXPECT_EQ("x", sandbox.ReadFile(home + "/report.txt"));
}

// The link points at a folder but must be reported as a non-folder with its own path. Following it
// would make a removal or a move act on the target instead.
TEST_F(ResolveTest, SymbolicLinkIsTheLinkNotItsTarget) {
    sandbox.MakeFolder(home + "/target");
    sandbox.MakeSymlink(home + "/link", home + "/target");
    FSRef ref;
    MacPath name = P("garbage");
    bool folder = true;
    ASSERT_TRUE(GetFSRefFromFullPath(P(home + "/link"), true, &ref, &name, &folder));
    EXPECT_TRUE(name.empty());
    EXPECT_FALSE(folder);
    MacPath back;
    ASSERT_TRUE(GetFullPath(ref, true, back));
    EXPECT_EQ(home + "/link", S(back));
}

// An HFS path starts with the volume name, so the root becomes "Macintosh HD" and the "/Volumes"
// prefix of another volume disappears. A colon in a POSIX name turns into a slash in HFS form, and
// back again.
TEST_F(ResolveTest, FullPathInBothStyles) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile("/Volumes/Backup/a:b", "x");
    struct Case {
        const char* posix;
        const char* hfs;
    };
    const Case cases[] = {
        {"/", "Macintosh HD"},
        {"/Users/tester/Documents", "Macintosh HD:Users:tester:Documents"},
        {"/Volumes/Backup", "Backup"},
        {"/Volumes/Backup/a:b", "Backup:a/b"},
    };
    for (const Case& c : cases) {
        FSRef ref;
        ASSERT_TRUE(GetFSRefFromFullPath(P(c.posix), true, &ref, nullptr, nullptr)) << c.posix;
        MacPath path;
        ASSERT_TRUE(GetFullPath(ref, false, path));
        EXPECT_EQ(c.hfs, S(path));
        ASSERT_TRUE(GetFullPath(ref, true, path));
        EXPECT_EQ(c.posix, S(path));
    }
}

class UniqueNameTest : public MacFilesTest {};

// A free path is returned unchanged; a taken one gets the first free number, from 0, before its
// last extension. With "taken.txt" and "taken(0).txt" present the answer is "taken(1).txt", and
// "archive.tar.gz" becomes "archive.tar(0).gz".
TEST_F(UniqueNameTest, GeneratedNamesNumberTheStem) {
    sandbox.WriteFile(home + "/report.txt", "");
    sandbox.WriteFile(home + "/taken.txt", "");
    sandbox.WriteFile(home + "/taken(0).txt", "");
    // A folder occupies a candidate name just as a file does, so "folder.txt" has to move on to
    // number 1.
    sandbox.MakeFolder(home + "/folder(0).txt");
    sandbox.WriteFile(home + "/folder.txt", "");
    sandbox.WriteFile(home + "/README", "");
    sandbox.WriteFile(home + "/archive.tar.gz", "");
    // The path to this folder is passed with a trailing separator, which must be dropped so that
    // the number joins the name: "box/" becomes "box(0)".
    sandbox.MakeFolder(home + "/box");
    struct Case {
        std::string path;
        bool posix;
        std::string unique;
    };
    const Case cases[] = {
        {home + "/report.txt", true, home + "/report(0).txt"},
        {home + "/taken.txt", true, home + "/taken(1).txt"},
        {home + "/folder.txt", true, home + "/folder(1).txt"},
        {home + "/README", true, home + "/README(0)"},
        {home + "/archive.tar.gz", true, home + "/archive.tar(0).gz"},
        {home + "/free.txt", true, home + "/free.txt"},
        {"Macintosh HD:Users:tester:report.txt", false, "Macintosh HD:Users:tester:report(0).txt"},
        {home + "/box/", true, home + "/box(0)"},
        {"Macintosh HD:Users:tester:box:", false, "Macintosh HD:Users:tester:box(0)"},
    };
    for (const Case& c : cases) {
        MacPath path = P(c.path);
        EXPECT_EQ(0, GenerateUniqueFileNameEx(path, c.posix)) << c.path;
        EXPECT_EQ(c.unique, S(path));
    }
    MacPath plain = P("Macintosh HD:Users:tester:report.txt");
    // The plain form has no style argument and reads the path as HFS.
    EXPECT_TRUE(GenerateUniqueFileName(plain));
    EXPECT_EQ("Macintosh HD:Users:tester:report(0).txt", S(plain));

    // A volume has no parent folder in which another name could be looked for, so it is refused
    // with -71 with or without the trailing colon.
    for (const char* volumePath : {"Macintosh HD", "Macintosh HD:"}) {
        MacPath volume = P(volumePath);
        EXPECT_EQ(-71, GenerateUniqueFileNameEx(volume, false)) << volumePath;
    }
}

// GetUniqueFileNameEx numbers its answer from the start: "new.log" is free here, yet the result is
// "new(0).log". GenerateUniqueFileNameEx, by contrast, keeps a free path as it is.
TEST_F(UniqueNameTest, BareBaseIsNeverTriedAndTheCandidatesRunOut) {
    MacPath path = P("garbage");
    ASSERT_TRUE(GetUniqueFileNameEx(P(home + "/new"), P(".log"), path, true));
    EXPECT_EQ(home + "/new(0).log", S(path));

    // Takes every candidate from "full(0)" to "full(1023)", so the search has to give up instead
    // of going on to 1024.
    for (int n = 0; n < 1024; ++n) sandbox.WriteFile(home + "/full(" + std::to_string(n) + ")", "");
    EXPECT_FALSE(GetUniqueFileNameEx(P(home + "/full"), MacPath(), path, true));
    MacPath full = P(home + "/full");
    // The bare name must be taken as well, or GenerateUniqueFileNameEx would return it unchanged
    // and never reach the exhausted numbers.
    sandbox.WriteFile(home + "/full", "");
    EXPECT_EQ(-50, GenerateUniqueFileNameEx(full, true));
    // On failure the caller's path keeps its old value.
    EXPECT_EQ(home + "/full", S(full));
}

class UserFolderTest : public MacFilesTest {};

// Each folder comes back with a trailing separator in the requested style, so a name can be
// appended directly. Kinds without a folder, negative ones included, give -71 in both styles, and
// the plain form returns true exactly when the Ex form returns 0.
TEST_F(UserFolderTest, EachKindAnswersItsFolderWithATrailingSeparator) {
    struct Case {
        int kind;
        int result;
        const char* posix;
        const char* hfs;
    };
    const Case cases[] = {
        {0, 0, "/Users/tester/Desktop/", "Macintosh HD:Users:tester:Desktop:"},
        {1, 0, "/private/var/tmp/TemporaryItems/", "Macintosh HD:private:var:tmp:TemporaryItems:"},
        {2, 0, "/Users/tester/Documents/", "Macintosh HD:Users:tester:Documents:"},
        {3, 0, "/Users/tester/", "Macintosh HD:Users:tester:"},
        {4, 0, "/Users/tester/Library/Preferences/", "Macintosh HD:Users:tester:Library:Preferences:"},
        {6, 0, "/System/", "Macintosh HD:System:"},
        {7, 0, "/Library/Fonts/", "Macintosh HD:Library:Fonts:"},
        {8, 0, "/Applications/", "Macintosh HD:Applications:"},
        {9, 0, "/", "Macintosh HD:"},
        {14, 0, "/Users/Shared/", "Macintosh HD:Users:Shared:"},
        {5, -71, "", ""}, {10, -71, "", ""}, {13, -71, "", ""}, {15, -71, "", ""}, {-1, -71, "", ""},
    };
    for (const Case& c : cases) {
        MacPath path = P("garbage");
        EXPECT_EQ(c.result, GetUserFolderEx(c.kind, path, true)) << c.kind;
        if (c.result == 0) {
            EXPECT_EQ(c.posix, S(path)) << c.kind;
        }
        EXPECT_EQ(c.result, GetUserFolderEx(c.kind, path, false)) << c.kind;
        if (c.result == 0) {
            EXPECT_EQ(c.hfs, S(path)) << c.kind;
        }
        EXPECT_EQ(c.result == 0, GetUserFolder(c.kind, path, true));
    }
}

TEST_F(UserFolderTest, SystemErrorsAreMapped) {
    mac::testing::InjectFileError("FSFindFolder", -5000);
    MacPath path;
    EXPECT_EQ(-58, GetUserFolderEx(0, path, true));
    // Kind 9, the root of the startup volume, depends on a different system call from kind 0, so
    // its error path needs an injection of its own.
    mac::testing::InjectFileError("FSGetCatalogInfo", -36);
    EXPECT_EQ(-99, GetUserFolderEx(9, path, true));
}

TEST_F(UserFolderTest, TemporaryFileNameIsUniqueInTheTemporaryFolder) {
    MacPath path;
    ASSERT_TRUE(GetTemporaryFileName(P("scratch"), P(".tmp"), path, true));
    EXPECT_EQ("/private/var/tmp/TemporaryItems/scratch(0).tmp", S(path));
    // Writing a file under the first answer takes that name, so the same request must then move on
    // to number 1.
    sandbox.WriteFile(S(path), "");
    ASSERT_TRUE(GetTemporaryFileName(P("scratch"), P(".tmp"), path, true));
    EXPECT_EQ("/private/var/tmp/TemporaryItems/scratch(1).tmp", S(path));
}

}  // namespace
