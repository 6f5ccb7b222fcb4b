// Path values and the Mac file system: POSIX paths, volumes, references and folder creation,
// in a sandbox whose start-up volume is "HD".
#include "fmx/FilePath.h"

#include <kstd/auto_buffer.h>
#include <mac/Files.h>
#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <string>

#include "PathText.h"

namespace {

using fmx::FilePath;
using fmx::testing::TextOf;

std::string SystemPathOf(const FilePath& path)
{
    kstd::auto_buffer<char, 64> out;
    size_t length = path.GetSystemPath(out);
    // The terminator must stand just behind the reported length, although the length does not
    // count it.
    EXPECT_EQ(out.data()[length], '\0');
    return std::string(out.data(), length);
}

class FilePathMacTest : public testing::Test {
protected:
    FilePathMacTest() : sandbox(Options()) { sandbox.AddVolume("Backup"); }
    // Static because the constructor calls it to build the sandbox, before that member exists.
    static mac::testing::FilesSandbox::Options Options()
    {
        mac::testing::FilesSandbox::Options options;
        options.bootVolume = "HD";
        return options;
    }
    mac::testing::FilesSandbox sandbox;
};

TEST_F(FilePathMacTest, PosixPathsAndBack)
{
    // A colon in a POSIX name stands for a slash in the Mac name, hence "%2F" in the text. A
    // volume given without its closing slash becomes a folder and comes back with one, and
    // "/volumes" is accepted in lower case but returned as "/Volumes".
    struct Case {
        const char* posix;
        const char* text;
        const char* back;  // null: the same POSIX path
    } cases[] = {
        {"/Users/shared/a:b", "filemac:/HD/Users/shared/a%2Fb", nullptr},
        {"/Users/tester/100%\x01.txt", "filemac:/HD/Users/tester/100%25%01.txt", nullptr},
        {"/a", "filemac:/HD/a", nullptr},
        {"/", "filemac:/HD/", nullptr},
        {"/Users/", "filemac:/HD/Users/", nullptr},
        {"/Volumes/Backup/x/y", "filemac:/Backup/x/y", nullptr},
        {"/Volumes/Backup", "filemac:/Backup/", "/Volumes/Backup/"},
        {"/Volumes/Gone/x", "filemac:/Gone/x", nullptr},
        {"/volumes/Gone:Disk/x", "filemac:/Gone%2FDisk/x", "/Volumes/Gone:Disk/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posix);
        FilePath path;
        ASSERT_TRUE(path.AssignSystemPath(c.posix));
        EXPECT_EQ(path.GetKind(), FilePath::kFileMac);
        EXPECT_EQ(TextOf(path), c.text);
        EXPECT_EQ(SystemPathOf(path), c.back ? c.back : c.posix);
    }
}

TEST_F(FilePathMacTest, RefusedPosixPaths)
{
    FilePath path;
    // The last entry ends in a UTF-8 lead byte without its second byte; the others are empty,
    // relative, or have an empty component.
    for (const char* bad : {"", "relative/path", "/a//b", "/a/\xC3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(path.AssignSystemPath(bad));
    }
    // None of the refused assignments may have changed the path.
    EXPECT_EQ(path.GetKind(), FilePath::kNone);
    FilePath windows;
    ASSERT_TRUE(windows.AssignURL("filewin:/C:/Data/x"));
    // A path of the Windows kind can be held here but has no POSIX form, and neither has an empty
    // path.
    EXPECT_EQ(SystemPathOf(windows), "");
    EXPECT_EQ(SystemPathOf(FilePath()), "");
}

TEST_F(FilePathMacTest, ReferencesAndExistence)
{
    sandbox.WriteFile("/Users/tester/Documents/a.txt", "x");
    FilePath path;
    ASSERT_TRUE(path.AssignSystemPath("/Users/tester/Documents/a.txt"));
    EXPECT_TRUE(path.Exists());
    FSRef ref;
    ASSERT_TRUE(path.GetFSRef(ref));

    FilePath fromRef;
    ASSERT_TRUE(fromRef.AssignFSRef(ref));
    // Going through the reference and back must give an equal path.
    EXPECT_TRUE(fromRef == path);
    FSRef folder;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/Users/tester"), &folder, nullptr), noErr);
    // A folder reference with a name describes an item that need not exist yet. It has a text
    // form, but Exists and GetFSRef fail until the file is there.
    ASSERT_TRUE(fromRef.AssignFSRef(folder, "new.txt"));
    EXPECT_EQ(TextOf(fromRef), "filemac:/HD/Users/tester/new.txt");
    EXPECT_FALSE(fromRef.Exists());
    EXPECT_FALSE(fromRef.GetFSRef(ref));

    FilePath name;
    ASSERT_TRUE(name.AssignURL("fmname:a.txt"));
    // A bare name carries no folder, so the a.txt written above does not make it exist.
    EXPECT_FALSE(name.Exists());
}

TEST_F(FilePathMacTest, CreateFolders)
{
    FilePath path;
    ASSERT_TRUE(path.AssignURL("filemac:/HD/Users/tester/Library/Preferences/com.kestro.trellium/Sub%2FDir/prefs.xml"));
    EXPECT_TRUE(path.CreateFolders());
    // The escaped slash of the Mac name appears as a colon in the POSIX view.
    EXPECT_TRUE(sandbox.Exists("/Users/tester/Library/Preferences/com.kestro.trellium/Sub:Dir"));
    // The last part names a file, so it must not be created as a folder.
    EXPECT_FALSE(sandbox.Exists("/Users/tester/Library/Preferences/com.kestro.trellium/Sub:Dir/prefs.xml"));
    EXPECT_TRUE(path.CreateFolders());  // all there already

    sandbox.WriteFile("/Users/tester/blocker", "");
    ASSERT_TRUE(path.AssignURL("filemac:/HD/Users/tester/blocker/inner/f"));
    // A file stands where a folder is needed, so the call fails and makes nothing beneath it.
    EXPECT_FALSE(path.CreateFolders());
    EXPECT_FALSE(sandbox.Exists("/Users/tester/blocker/inner"));

    ASSERT_TRUE(path.AssignURL("filemac:/Nowhere/a/f"));
    // No volume of this name was added to the sandbox, and a volume cannot be created.
    EXPECT_FALSE(path.CreateFolders());
    ASSERT_TRUE(path.AssignURL("filemac:/Backup/deep/er/f"));
    EXPECT_TRUE(path.CreateFolders());
    EXPECT_TRUE(sandbox.Exists("/Volumes/Backup/deep/er"));
    ASSERT_TRUE(path.AssignURL("filewin:/C:/a/f"));
    EXPECT_FALSE(path.CreateFolders());
}

TEST_F(FilePathMacTest, EscapedNulHasNoSystemForm)
{
    // A NUL cannot stand in a POSIX path: cut there, the path would name another item.
    sandbox.WriteFile("/Users/a", "");
    struct Case {
        const char* text;
        // Tells whether the NUL lies in the folder part. CreateFolders looks at that part alone,
        // so "a%00b" as a file name still succeeds, because its folder "/Users" can be reached.
        bool nulInFolder;
    } cases[] = {
        {"filemac:/HD/Users/a%00b", false},
        {"filemac:/HD/Users/x%00y/f", true},
        {"filemac:/HD%00/Users/f", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FilePath path;
        ASSERT_TRUE(path.AssignURL(c.text));
        kstd::auto_buffer<char, 64> out;
        EXPECT_EQ(path.GetSystemPath(out), 0u);
        EXPECT_FALSE(path.Exists());
        EXPECT_EQ(path.CreateFolders(), !c.nulInFolder);
        // Cutting "x%00y" at the NUL would have created this folder.
        EXPECT_FALSE(sandbox.Exists("/Users/x"));
    }
}

} // namespace
