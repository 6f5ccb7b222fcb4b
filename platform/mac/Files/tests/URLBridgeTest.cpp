/*
 * Tests the bridge between CFURL and FSRef in both directions. URLs made from references must give
 * the same path and lead back to the same item, and URLs made from paths must yield a reference
 * only if the item exists.
 */
#include "FilesFixture.h"

#include <mac/CFURLFSRef.h>
#include <mac/CoreFoundation.h>

namespace {

std::string PathOfUrl(CFURLRef url) {
    UInt8 buffer[1024];
    // An empty string stands for failure, which no valid path can equal.
    return CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer) ? reinterpret_cast<char*>(buffer) : "";
}

TEST_F(FilesTest, UrlsAndReferencesNameTheSameItem) {
    sandbox.WriteFile("/Users/tester/a.txt", "");
    struct Case {
        const char* path;
        bool folder;
    };
    for (Case c : {Case{"/Users/tester/a.txt", false}, Case{"/Users/tester", true}, Case{"/", true}}) {
        FSRef ref = Ref(c.path);
        CFURLRef url = CFURLCreateFromFSRef(kCFAllocatorDefault, &ref);
        ASSERT_NE(nullptr, url) << c.path;
        EXPECT_EQ(c.path, PathOfUrl(url));
        // The folder flag comes from the item, as the reference carries no trailing slash to tell
        // it.
        EXPECT_EQ(c.folder, bool(CFURLHasDirectoryPath(url))) << c.path;
        FSRef back;
        EXPECT_TRUE(CFURLGetFSRef(url, &back));
        EXPECT_EQ(c.path, PathOf(back));
        CFRelease(url);
    }
}

TEST_F(FilesTest, LinuxPathInsideTheSandboxNamesTheItem) {
    sandbox.MakeFolder("/Applications/Tool.app/Contents");
    // This is the item's real location on the host, not its sandbox path, and it must still lead
    // to the sandbox item.
    std::string host = sandbox.HostPath("/Applications/Tool.app").string();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>(host.c_str()), CFIndex(host.size()), true);
    FSRef ref;
    ASSERT_TRUE(CFURLGetFSRef(url, &ref));
    EXPECT_EQ("/Applications/Tool.app", PathOf(ref));
    CFRelease(url);
}

TEST_F(FilesTest, UrlOfAMissingItemHasNoReference) {
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        kCFAllocatorDefault, reinterpret_cast<const UInt8*>("/Users/tester/none"), 18, false);
    FSRef ref;
    EXPECT_FALSE(CFURLGetFSRef(url, &ref));
    EXPECT_FALSE(CFURLGetFSRef(nullptr, &ref));
    CFRelease(url);
    // A zeroed reference names no item, so no URL is made and nothing needs releasing.
    FSRef stale{};
    EXPECT_EQ(nullptr, CFURLCreateFromFSRef(kCFAllocatorDefault, &stale));
}

}  // namespace
