// Path values from their text form, names, comparison, relative paths and components.
#include "fmx/FilePath.h"

#include <kstd/auto_buffer.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PathText.h"

namespace {

using fmx::FilePath;
using fmx::testing::TextOf;

// Built from data and size, so the comparison covers the whole stored text and does not rely on a
// terminator.
std::string Str(const fmx::PathString& s) { return std::string(s.data(), s.size()); }

// For texts that must parse. A refusal is recorded as a failure with the text, but the test runs
// on with the path still in its default state.
FilePath Url(const char* text)
{
    FilePath path;
    EXPECT_TRUE(path.AssignURL(text)) << text;
    return path;
}

TEST(FilePath, TextForms)
{
    struct Case {
        const char* text;
        int kind;  // -1: refused
        const char* folder;
        const char* name;
    } cases[] = {
        {"filemac:/Disk/Folder/File.txt", 1, "/Disk/Folder/", "File.txt"},
        {"filemac:/Disk", 1, "/Disk/", ""},
        {"filemac:/Disk/", 1, "/Disk/", ""},
        {"filemac:/", -1, "", ""},
        {"filemac:Disk/a", -1, "", ""},
        {"filemac:/Disk//a", -1, "", ""},
        {"filewin:/C:/Data/", 2, "/C:/Data/", ""},
        {"filewin:/C:/Data/My%25File.fp5", 2, "/C:/Data/", "My%25File.fp5"},
        {"filewin://server/share/db.fp7", 2, "//server/share/", "db.fp7"},
        {"filewin:/CD/x", -1, "", ""},
        {"filewin:/C:", -1, "", ""},
        {"filewin:///x", -1, "", ""},
        {"fmnet:/10.0.0.1/Invoices", 3, "/10.0.0.1/", "Invoices"},
        {"fmnet:/10.0.0.1/Invoices/x", -1, "", ""},
        {"fmnet:/10.0.0.1/", -1, "", ""},
        {"fmnet://10.0.0.1/Invoices", -1, "", ""},
        {"fmnet:/0123456789012345678901234567890123/x", -1, "", ""},
        {"fmname:Invoices", 4, "", "Invoices"},
        {"fmname:", -1, "", ""},
        {"fmname:a/b", -1, "", ""},
        {"file:../Data/x", 0, "../Data/", "x"},
        {"file:a/../b", 0, "a/../", "b"},
        {"file:./a", 0, "", "a"},
        {"file:././a/b", 0, "./a/", "b"},
        {"file:", 0, "", ""},
        {"file:x", 0, "", "x"},
        {"files:x", -1, "", ""},
        {"http://x", -1, "", ""},
        {"", -1, "", ""},
        {"filemac:/Disk/\xC3\xA9t\xC3\xA9", 1, "/Disk/", "\xC3\xA9t\xC3\xA9"},
        {"filemac:/Disk/\x80", -1, "", ""},
        {"filemac:/Disk/\xC3", -1, "", ""},
        {"filemac:/Disk/\xFF", -1, "", ""},
        {"filemac:/Disk/\xC3\x41", -1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new path for each row: a failed parse leaves the object as it was, so a reused one
        // would still show the parts of the row before.
        FilePath path;
        bool parsed = path.AssignURL(c.text);
        EXPECT_EQ(parsed, c.kind != -1);
        EXPECT_EQ(path.GetKind(), c.kind);
        EXPECT_EQ(Str(path.Folder()), c.folder);
        EXPECT_EQ(Str(path.Name()), c.name);
        std::string text = c.text;
        // These two accepted texts do not come back as written. "filemac:/Disk" gains a closing
        // slash in its folder, and "file:./a" is stored with an empty folder, so its "./" is lost.
        // "file:././a/b" stores the folder "./a/" and still answers its full text.
        if (parsed && text != "file:./a" && text != "filemac:/Disk") {
            EXPECT_EQ(TextOf(path), text);
        }
    }
}

// A path holds one text per file name, so that paths naming the same file compare equal and
// the host's form converts back to the same text.
TEST(FilePath, TextIsKeptInItsOneFormPerName)
{
    // An escape of a printable letter is decoded, a bare '%' becomes "%25", and escapes that stay
    // get upper-case hex digits, so "a%2fb%0a" is stored as "a%2Fb%0A". A slash inside a name has
    // to stay escaped, or it would split the name in two.
    struct Case {
        const char* text;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"filemac:/Disk/100%", "filemac:/Disk/100%25"},
        {"filemac:/Disk/a%zz", "filemac:/Disk/a%25zz"},
        {"filemac:/Disk/%41%7e", "filemac:/Disk/A~"},
        {"filemac:/Disk/a%2fb%0a", "filemac:/Disk/a%2Fb%0A"},
        {"filemac:/Disk/tab\x09", "filemac:/Disk/tab%09"},
        {"filemac:/Disk/%C3%A9t%c3%a9", "filemac:/Disk/\xC3\xA9t\xC3\xA9"},
        {"filemac:/Disk/%C3x%00", "filemac:/Disk/%C3x%00"},  // no character: kept as escapes
        {"filemac:/%44isk%/a", "filemac:/Disk%25/a"},
        {"filewin://se%72ver/%", "filewin://server/%25"},
        {"fmname:50%", "fmname:50%25"},
        {"fmnet:/10.0.0.1/%", "fmnet:/10.0.0.1/%25"},
        // The length limits hold for the stored text, which must read back.
        {"fmnet:/1/%41%41%41", nullptr},
        {"fmnet:/1.2.3/%41%41", nullptr},
        {"fmnet:/1.2.3/%41%41%41", "fmnet:/1.2.3/AAA"},
        {"fmnet:/0123456789012345678901234567890/x", "fmnet:/0123456789012345678901234567890/x"},
        {"fmnet:/012345678901234567890123456789%/x", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FilePath path;
        // Lengths are judged after the conversion. "/1/%41%41%41" has 12 characters but stores as
        // the 6 of "/1/AAA" and is refused; "/1.2.3/AAA", with 10, passes while "/1.2.3/AA", with
        // 9, does not. In the other direction, the 31-character address ending in '%' grows to 33
        // and is refused, though 31 plain digits are accepted.
        ASSERT_EQ(path.AssignURL(c.text), c.stored != nullptr);
        if (!c.stored)
            continue;
        // The exact text is compared as well as the path, because path equality ignores case and
        // would miss a wrong letter case.
        EXPECT_EQ(TextOf(path), c.stored);
        EXPECT_TRUE(path == Url(c.stored));
    }
    // Names set one at a time go through the same conversion as a parsed text: "5%" is stored as
    // "5%25", and "%41" followed by the byte 0x01 as "A%01".
    FilePath path = Url("filemac:/Disk/");
    ASSERT_TRUE(path.AppendFolder("5%"));
    ASSERT_TRUE(path.SetFileName("%41\x01"));
    EXPECT_EQ(TextOf(path), "filemac:/Disk/5%25/A%01");
}

TEST(FilePath, FailedParseLeavesThePath)
{
    // The path starts with a value so that the two refusals, a malformed text and a null pointer,
    // can be seen to keep it.
    FilePath path = Url("filemac:/Disk/a");
    EXPECT_FALSE(path.AssignURL("filewin:/CD/x"));
    EXPECT_FALSE(path.AssignURL(nullptr));
    EXPECT_EQ(TextOf(path), "filemac:/Disk/a");
    // Only the first 8 bytes count, "fmname:a", so the name is "a" although the literal goes on.
    EXPECT_TRUE(path.AssignURL("fmname:abc", 8));  // a counted text
    EXPECT_EQ(Str(path.Name()), "a");
    EXPECT_EQ(TextOf(FilePath()), "");
}

TEST(FilePath, NamesAndFolders)
{
    FilePath path = Url("filemac:/Disk/a/");
    EXPECT_TRUE(path.AppendFolder("b"));
    EXPECT_TRUE(path.SetFileName("c.txt"));
    EXPECT_EQ(TextOf(path), "filemac:/Disk/a/b/c.txt");
    // An empty name, one with a separator and one ending in the middle of a UTF-8 character are
    // refused by both setters. The check after the loop proves that none of the six refused calls
    // changed the path.
    for (const char* bad : {"", "x/y", "\xC3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(path.SetFileName(bad));
        EXPECT_FALSE(path.AppendFolder(bad));
    }
    EXPECT_EQ(TextOf(path), "filemac:/Disk/a/b/c.txt");
    // A network path refuses a new file name even though it has a name already, and so does a
    // default path, which has no kind to build on.
    FilePath remote = Url("fmnet:/10.0.0.1/Invoices");
    EXPECT_FALSE(remote.SetFileName("Other"));
    EXPECT_FALSE(FilePath().SetFileName("x"));
}

TEST(FilePath, ComparisonIgnoresCase)
{
    EXPECT_TRUE(Url("filemac:/Disk/Folder/a") == Url("filemac:/disk/FOLDER/a"));
    EXPECT_FALSE(Url("filemac:/Disk/Folder/a") == Url("filewin:/C:/Folder/a"));
    EXPECT_FALSE(Url("filemac:/Disk/a") == Url("filemac:/Disk/b"));
    EXPECT_TRUE(FilePath() == FilePath());
    // The kind is compared first: -1 for the default path sorts before 0 for "file:", and 4 for
    // "fmname:" after 3 for "fmnet:".
    EXPECT_EQ(FilePath::Compare(FilePath(), Url("file:a")), -1);
    EXPECT_EQ(FilePath::Compare(Url("fmname:x"), Url("fmnet:/10.0.0.1/x")), 1);
    // Ordering folds case too. By plain byte value 'a' (0x61) would come after 'B' (0x42) and the
    // answer would be 1.
    EXPECT_EQ(FilePath::Compare(Url("filemac:/Disk/a"), Url("filemac:/Disk/B")), -1);
    EXPECT_EQ(FilePath::Compare(Url("filemac:/Disk/A"), Url("filemac:/disk/a")), 0);
}

TEST(FilePath, MakeRelativeAndResolve)
{
    // The base counts by its folder only; its file name plays no part. From "/Disk/a/b/" to
    // "/Disk/a/c/" the shared part is "/Disk/a/", so one "../" leaves "b" and "c/" is added.
    // Different volumes, different kinds and network paths have no relative form.
    struct Case {
        const char* base;
        const char* target;
        const char* relative;  // null: refused
    } cases[] = {
        {"filemac:/Disk/a/b/base.fp7", "filemac:/Disk/a/c/t.fp7", "file:../c/t.fp7"},
        {"filemac:/Disk/a/base.fp7", "filemac:/DISK/A/t.fp7", "file:t.fp7"},
        {"filemac:/Disk/a/b/", "filemac:/Disk/x.fp7", "file:../../x.fp7"},
        {"filemac:/Disk/", "filemac:/Disk/a/b/x", "file:a/b/x"},
        {"filewin:/C:/Data/a.fp5", "filewin:/C:/Other/b.fp5", "file:../Other/b.fp5"},
        {"filemac:/Disk/a/x", "filemac:/Other/a/x", nullptr},
        {"filemac:/Disk/a/x", "filewin:/C:/a/x", nullptr},
        {"filewin://host/a/x", "filewin:/C:/a/x", nullptr},
        {"fmnet:/1.2.3.4/x", "fmnet:/1.2.3.4/y", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " -> " << c.target);
        FilePath base = Url(c.base), target = Url(c.target), relative;
        ASSERT_EQ(FilePath::MakeRelative(base, target, relative), c.relative != nullptr);
        if (!c.relative)
            continue;
        EXPECT_EQ(TextOf(relative), c.relative);
        FilePath resolved;
        ASSERT_TRUE(FilePath::Resolve(base, relative, resolved));
        // Compared as paths, not as text: where the base says "/Disk/a/" and the target
        // "/DISK/A/", the two spellings differ but name the same file.
        EXPECT_TRUE(resolved == target) << TextOf(resolved);
    }
    FilePath base = Url("filemac:/Disk/a/x");
    FilePath relative;
    // A path has no relative form against itself.
    EXPECT_FALSE(FilePath::MakeRelative(base, base, relative));
}

TEST(FilePath, ResolveStopsAtTheVolume)
{
    FilePath resolved;
    EXPECT_TRUE(FilePath::Resolve(Url("filemac:/Disk/a/x"), Url("file:../b/y"), resolved));
    EXPECT_EQ(TextOf(resolved), "filemac:/Disk/b/y");
    // From "/Disk/a/" the first ".." removes "a" and the second would remove the volume, which is
    // refused. The next line holds a server path to the same limit.
    EXPECT_FALSE(FilePath::Resolve(Url("filemac:/Disk/a/x"), Url("file:../../y"), resolved));
    EXPECT_FALSE(FilePath::Resolve(Url("filewin://host/a/x"), Url("file:../../y"), resolved));
    // The base has to be a full path and the second argument a relative one; these two calls each
    // break one half of that.
    EXPECT_FALSE(FilePath::Resolve(Url("file:a"), Url("file:b"), resolved));
    EXPECT_FALSE(FilePath::Resolve(Url("filemac:/Disk/a"), Url("filemac:/Disk/b"), resolved));
    EXPECT_EQ(TextOf(resolved), "filemac:/Disk/b/y");  // unchanged by the refusals
}

// Writes each component as its kind, a colon, its text and a space, which lets one string check
// order, kinds and texts together. The view is copied before the next step of the iterator.
std::string Walk(const FilePath& path, bool forward)
{
    FilePath::ComponentIterator it(&path, forward);
    std::string out;
    std::string_view text;
    for (int kind; (kind = it.Next(text)) != FilePath::ComponentIterator::kEnd;)
        out += std::to_string(kind) + ":" + std::string(text) + " ";
    return out;
}

TEST(FilePath, Components)
{
    // The file name, kind 0, appears only in the forward walk; backward starts at the last folder,
    // so "fmname:Invoices" gives nothing. The first component has its own kind: 4 for a volume or
    // drive, 6 for a server, 5 for a network address. A relative path without folders still yields
    // one component, kind 2 with an empty text.
    struct Case {
        const char* text;
        const char* forward;
        const char* backward;
    } cases[] = {
        {"filemac:/Disk/a/b/f", "4:Disk 1:a 1:b 0:f ", "1:b 1:a 4:Disk "},
        {"filewin:/C:/a/", "4:C: 1:a ", "1:a 4:C: "},
        {"filewin://host/share/f", "6:host 1:share 0:f ", "1:share 6:host "},
        {"fmnet:/10.0.0.1/Invoices", "5:10.0.0.1 0:Invoices ", "5:10.0.0.1 "},
        {"fmname:Invoices", "0:Invoices ", ""},
        {"file:../a/./b/f", "3:.. 1:a 2:. 1:b 0:f ", "1:b 2:. 1:a 3:.. "},
        {"file:f", "2: 0:f ", "2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Walk(Url(c.text), true), c.forward);
        EXPECT_EQ(Walk(Url(c.text), false), c.backward);
    }
    FilePath none;
    // There is nothing to walk in a default path or a null pointer, and the constructor already
    // throws, before any call of Next.
    EXPECT_THROW(FilePath::ComponentIterator(&none, true), std::invalid_argument);
    EXPECT_THROW(FilePath::ComponentIterator(nullptr, true), std::invalid_argument);
}

} // namespace
