// CFURL: file URLs from POSIX paths and the path operations on them.
#include "CFTestSupport.h"

#include <unistd.h>

#include <cstring>

namespace {

// The result follows the Create rule, so the caller owns it and the tests hold it in Owned. The
// string made from the path is needed only for the call and is released when p goes out of scope.
CFURLRef fileURL(const char* path, bool isDirectory) {
    Owned<CFStringRef> p(makeString(path));
    return CFURLCreateWithFileSystemPath(nullptr, p, kCFURLPOSIXPathStyle, isDirectory);
}

// CFURLGetString lends its string, so nothing is released here, unlike in taken. A null URL
// becomes readable text, which lets a test compare the result of a failed call without checking it
// first. For a relative URL this is the relative part alone, without the base.
std::string text(CFURLRef url) {
    return url ? utf8(CFURLGetString(url)) : "<null>";
}

// The text of a copied string, released here.
std::string taken(CFStringRef s) {
    // The characters must be copied out before the release below, which may free the string. The
    // tables write "<null>" where a copy function returns null, so they count on utf8 giving that
    // text for a null string.
    const std::string t = utf8(s);
    // CFRelease must not be called with null, and several rows expect a null copy.
    if (s) {
        CFRelease(s);
    }
    return t;
}

std::string currentFolder() {
    char buffer[4096];
    // getcwd returns null when the path and its NUL do not fit in the buffer, or when the folder
    // cannot be read; root then stands in.
    return getcwd(buffer, sizeof buffer) ? buffer : "/";
}

}  // namespace

// What each part of a file URL made from a path reads back as.
TEST_F(CFTest, FileURLFromPathAndItsParts) {
    struct Case {
        const char* path;
        bool isDirectory;
        const char* url;
        const char* back;  // CFURLCopyFileSystemPath
        const char* last;
        const char* extension;  // "<null>" for none
    };
    const Case cases[] = {
        {"/a/b/c.txt", false, "file:///a/b/c.txt", "/a/b/c.txt", "c.txt", "txt"},
        {"/a/b/", true, "file:///a/b/", "/a/b", "b", "<null>"},
        {"/a/b", true, "file:///a/b/", "/a/b", "b", "<null>"},
        {"/a/b/", false, "file:///a/b", "/a/b", "b", "<null>"},
        {"/", true, "file:///", "/", "/", "<null>"},
        {"/", false, "file:///", "/", "/", "<null>"},
        {"/My Files/Grüße 100%.txt", false, "file:///My%20Files/Gr%C3%BC%C3%9Fe%20100%25.txt",
         "/My Files/Grüße 100%.txt", "Grüße 100%.txt", "txt"},
        {"/a/#?;.x", false, "file:///a/%23%3F;.x", "/a/#?;.x", "#?;.x", "x"},
        {"/a/.profile", false, "file:///a/.profile", "/a/.profile", ".profile", "<null>"},
        {"/a/archive.tar.gz", false, "file:///a/archive.tar.gz", "/a/archive.tar.gz", "archive.tar.gz", "gz"},
        {"/a/b.", false, "file:///a/b.", "/a/b.", "b.", "<null>"},
        {"/Trellium.fmplugin", true, "file:///Trellium.fmplugin/", "/Trellium.fmplugin", "Trellium.fmplugin", "fmplugin"},
    };
    for (const Case& c : cases) {
        // "/a/b/" and "/" occur once with each flag, so the path alone would not tell which row
        // failed.
        SCOPED_TRACE(std::string(c.path) + (c.isDirectory ? " (folder)" : ""));
        Owned<CFURLRef> url(fileURL(c.path, c.isDirectory));
        // Stops the test on a null URL, which the calls below must not be given.
        ASSERT_TRUE(url);
        EXPECT_EQ(text(url), c.url);
        EXPECT_EQ(bool(CFURLHasDirectoryPath(url)), std::string(c.url).back() == '/');
        EXPECT_EQ(taken(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)), c.back);
        EXPECT_EQ(taken(CFURLCopyLastPathComponent(url)), c.last);
        EXPECT_EQ(taken(CFURLCopyPathExtension(url)), c.extension);
        EXPECT_EQ(CFURLGetBaseURL(url), nullptr);
        EXPECT_EQ(taken(CFURLCopyScheme(url)), "file");
    }
}

// A row's lambda captures nothing, so it converts to a plain function pointer. It builds its own
// source URL, releases it on return and hands over a new URL that the loop owns.
TEST_F(CFTest, FileURLPathOperations) {
    struct Case {
        const char* why;
        CFURLRef (*run)();
        const char* url;
    };
    // When appending, the last argument decides the final slash, so "c d" with true ends as
    // "c%20d/". Appending to the file path "/a/b" keeps b, where resolving a relative reference
    // would replace it. Deleting a component leaves the parent as a folder, with its slash, and
    // root stays root. Extensions go in or out before a folder's slash: "/a/b/" with "app" gives
    // "/a/b.app/".
    const Case cases[] = {
        {"append to folder", [] { Owned<CFURLRef> u(fileURL("/a/b", true)); return CFURLCreateCopyAppendingPathComponent(nullptr, u, CFSTR("c"), false); }, "file:///a/b/c"},
        {"append to file path", [] { Owned<CFURLRef> u(fileURL("/a/b", false)); return CFURLCreateCopyAppendingPathComponent(nullptr, u, CFSTR("c d"), true); }, "file:///a/b/c%20d/"},
        {"append to root", [] { Owned<CFURLRef> u(fileURL("/", true)); return CFURLCreateCopyAppendingPathComponent(nullptr, u, CFSTR("Users"), true); }, "file:///Users/"},
        {"delete file name", [] { Owned<CFURLRef> u(fileURL("/a/b/c.txt", false)); return CFURLCreateCopyDeletingLastPathComponent(nullptr, u); }, "file:///a/b/"},
        {"delete folder name", [] { Owned<CFURLRef> u(fileURL("/a/b/", true)); return CFURLCreateCopyDeletingLastPathComponent(nullptr, u); }, "file:///a/"},
        {"delete from top level", [] { Owned<CFURLRef> u(fileURL("/a", false)); return CFURLCreateCopyDeletingLastPathComponent(nullptr, u); }, "file:///"},
        {"delete from root", [] { Owned<CFURLRef> u(fileURL("/", true)); return CFURLCreateCopyDeletingLastPathComponent(nullptr, u); }, "file:///"},
        {"add extension", [] { Owned<CFURLRef> u(fileURL("/a/Trellium", false)); return CFURLCreateCopyAppendingPathExtension(nullptr, u, CFSTR("log")); }, "file:///a/Trellium.log"},
        {"add extension to folder", [] { Owned<CFURLRef> u(fileURL("/a/b", true)); return CFURLCreateCopyAppendingPathExtension(nullptr, u, CFSTR("app")); }, "file:///a/b.app/"},
        {"delete extension", [] { Owned<CFURLRef> u(fileURL("/a/b.tar.gz", false)); return CFURLCreateCopyDeletingPathExtension(nullptr, u); }, "file:///a/b.tar"},
        {"delete extension of folder", [] { Owned<CFURLRef> u(fileURL("/a/P.fmplugin", true)); return CFURLCreateCopyDeletingPathExtension(nullptr, u); }, "file:///a/P/"},
        {"delete missing extension", [] { Owned<CFURLRef> u(fileURL("/a/.profile", false)); return CFURLCreateCopyDeletingPathExtension(nullptr, u); }, "file:///a/.profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Owned<CFURLRef> url(c.run());
        // No null check is needed first: a failed operation reads as "<null>" and matches no row.
        EXPECT_EQ(text(url), c.url);
    }
}

// A relative path is relative to the current folder, which the URL keeps as its base.
TEST_F(CFTest, RelativePathResolvesAgainstCurrentFolder) {
    Owned<CFURLRef> url(fileURL("sub/file.txt", false));
    ASSERT_TRUE(url);
    EXPECT_EQ(text(url), "sub/file.txt");
    // The text holds no trace of the current folder, so the base is what makes the URL resolvable.
    ASSERT_NE(CFURLGetBaseURL(url), nullptr);
    EXPECT_EQ(taken(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)), "sub/file.txt");
    // The text "sub/file.txt" has no scheme of its own; this one comes from the base.
    EXPECT_EQ(taken(CFURLCopyScheme(url)), "file");

    UInt8 buffer[4096];
    // With true the path is resolved against the base; the call further down passes false and gets
    // the relative path back as given.
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer));
    // Root already ends in a slash, so it is replaced by nothing to avoid "//sub/file.txt". From
    // "/home/u" the result is "/home/u/sub/file.txt".
    const std::string absolute = (currentFolder() == "/" ? "" : currentFolder()) + "/sub/file.txt";
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), absolute.c_str());
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, false, buffer, sizeof buffer));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "sub/file.txt");

    // A colon in a relative path's first segment is escaped, so it cannot pass for a scheme.
    Owned<CFURLRef> colon(fileURL("a:b/c:d", false));
    // The colon in "c:d" stays as it is, because it comes after the first slash and can no longer
    // be read as the end of a scheme.
    EXPECT_EQ(text(colon), "a%3Ab/c:d");
    EXPECT_EQ(taken(CFURLCopyScheme(colon)), "file");
    EXPECT_EQ(taken(CFURLCopyFileSystemPath(colon, kCFURLPOSIXPathStyle)), "a:b/c:d");

    Owned<CFURLRef> up(fileURL("../x", false));
    Owned<CFURLRef> absoluteURL(CFURLCopyAbsoluteURL(up));
    const std::string folder = currentFolder();
    // Cuts at the last slash: "/home/u" gives "/home", so "../x" must resolve to "/home/x". For
    // "/tmp", and for root itself, the parent is empty and the expected path is "/x".
    const std::string parent = folder.substr(0, folder.rfind('/'));
    EXPECT_EQ(taken(CFURLCopyFileSystemPath(absoluteURL, kCFURLPOSIXPathStyle)), parent + "/x");
    EXPECT_EQ(CFURLGetBaseURL(absoluteURL), nullptr);
}

// The representation is NUL-terminated UTF-8 and needs room for the NUL.
TEST_F(CFTest, FileSystemRepresentation) {
    Owned<CFURLRef> url(fileURL("/Grüße/x", false));
    const char expected[] = "/Grüße/x";  // 10 bytes and the NUL
    UInt8 buffer[16];

    // The fill byte occurs nowhere in the expected text, so a byte written by the failing call
    // would show.
    std::memset(buffer, 0xCD, sizeof buffer);
    // Ten bytes would hold the text but not its NUL, so the call must fail rather than cut the
    // text short. A partial copy would have left 'G' at index 1.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof expected - 1));
    EXPECT_EQ(buffer[1], 0xCD);

    std::memset(buffer, 0xCD, sizeof buffer);
    // Eleven bytes is the exact fit.
    EXPECT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof expected));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), expected);

    // The length leaves out the NUL, and the text is still in the buffer from the call above.
    // Passing true for a folder adds the final slash, which the original URL did not have.
    Owned<CFURLRef> back(CFURLCreateFromFileSystemRepresentation(nullptr, buffer, CFIndex(std::strlen(expected)), true));
    EXPECT_EQ(text(back), "file:///Gr%C3%BC%C3%9Fe/x/");

    // 0xFF cannot occur in UTF-8, so these bytes make no URL.
    const UInt8 notUTF8[] = {'/', 0xFF};
    EXPECT_EQ(CFURLCreateFromFileSystemRepresentation(nullptr, notUTF8, 2, false), nullptr);
}

// URLs of other schemes carry their text; only a file URL has a file-system path.
TEST_F(CFTest, URLsFromText) {
    struct Case {
        const char* text;
        bool valid;
        const char* scheme;  // "<null>" for none
        const char* path;    // CFURLCopyFileSystemPath
    };
    // An empty host or "localhost" means this machine, but "server" does not, so that row has no
    // path. "%FF" is a well-formed escape, so its URL is valid, yet it decodes to no UTF-8 path.
    // The refused rows hold a raw space, a % without two hex digits, a non-ASCII letter and angle
    // brackets; their scheme and path are not looked at.
    const Case cases[] = {
        {"http://www.example.com/a?b=c#d", true, "http", "<null>"},
        {"file:///Users/x/My%20File", true, "file", "/Users/x/My File"},
        {"file://localhost/tmp/", true, "file", "/tmp"},
        {"file://server/share/x", true, "file", "<null>"},
        {"file:///bad%FFescape", true, "file", "<null>"},
        {"mailto:someone@example.com", true, "mailto", "<null>"},
        {"relative/path", true, "<null>", "<null>"},
        {"http://a b", false, "", ""},
        {"http://x/%zz", false, "", ""},
        {"http://x/%4", false, "", ""},
        {"http://x/é", false, "", ""},
        {"http://x/<tag>", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<CFStringRef> s(makeString(c.text));
        Owned<CFURLRef> url(CFURLCreateWithString(nullptr, s, nullptr));
        // The string and the bytes must be judged alike. Past the check for invalid rows, url is
        // known not to be null.
        ASSERT_EQ(bool(url), c.valid);
        Owned<CFURLRef> fromBytes(CFURLCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(c.text),
                                                       CFIndex(std::strlen(c.text)), kCFStringEncodingUTF8, nullptr));
        EXPECT_EQ(bool(fromBytes), c.valid);
        if (!c.valid) {
            continue;
        }
        // The text comes back with its escapes untouched; decoding happens only for the path,
        // where "My%20File" becomes "My File".
        EXPECT_EQ(text(url), c.text);
        EXPECT_TRUE(CFEqual(url, fromBytes));
        EXPECT_EQ(taken(CFURLCopyScheme(url)), c.scheme);
        EXPECT_EQ(taken(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)), c.path);
    }
}

// Styles this system does not offer, and empty paths, give no URL.
TEST_F(CFTest, FileURLRefusals) {
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR("Macintosh HD:Users:"), kCFURLHFSPathStyle, true), nullptr);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR("C:\\x"), kCFURLWindowsPathStyle, false), nullptr);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR(""), kCFURLPOSIXPathStyle, false), nullptr);
    Owned<CFURLRef> url(fileURL("/a", false));
    // The HFS style is refused for reading a path out of a valid URL as well.
    EXPECT_EQ(CFURLCopyFileSystemPath(url, kCFURLHFSPathStyle), nullptr);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, nullptr, kCFURLPOSIXPathStyle, false), nullptr);
    // Five calls above are refused but one misuse is expected, so a refusal is not by itself a
    // misuse.
    EXPECT_EQ(CFTestTakeMisuses().size(), 1u);
}

TEST_F(CFTest, URLEquality) {
    Owned<CFURLRef> a(fileURL("/a/b", false)), b(fileURL("/a/b", false)), folder(fileURL("/a/b", true));
    EXPECT_TRUE(CFEqual(a, b));
    EXPECT_EQ(CFHash(a), CFHash(b));
    EXPECT_FALSE(CFEqual(a, folder));
}
