/*
 * Runs FSCopyObject against a sandboxed file system and checks both what arrives in the
 * destination and what is left there after a refusal, a stop or a write error. The fixture cuts
 * the chunk size to 4 bytes, so that strings of a few characters take several progress calls. Its
 * Copy helper passes the fixture itself as refCon, which lets the static Record callback log chunk
 * sizes and answer with an error at a chosen call. Tests that stop a copy must set stopAt and
 * stopAfter before calling Copy.
 */
#include <mac/CopyObject.h>
#include <mac/testing/CopyObject.h>
#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CopyObjectTest : public ::testing::Test {
protected:
    mac::testing::FilesSandbox sandbox;
    std::vector<UInt64> chunks;
    size_t stopAfter = 0;  // the progress call of this number answers stopAt
    OSErr stopAt = 0;

    // The chunk size is process-wide, so TearDown has to put the default back or later tests would
    // run with 4-byte chunks.
    void SetUp() override { mac::testing::SetCopyChunkSize(4); }
    void TearDown() override { mac::testing::SetCopyChunkSize(64 * 1024); }

    // A failed lookup is reported with its path but does not end the test, and the returned
    // reference is then not usable.
    static FSRef Ref(const char* path) {
        FSRef ref;
        EXPECT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &ref, nullptr)) << path;
        return ref;
    }
    // The length counts UTF-16 units while memcpy takes bytes, hence the factor of 2. The text
    // must fit the 255 units of HFSUniStr255.
    static HFSUniStr255 Name(const std::u16string& text) {
        HFSUniStr255 name;
        name.length = UInt16(text.size());
        std::memcpy(name.unicode, text.data(), text.size() * 2);
        return name;
    }
    // Static so that it fits the plain function pointer type. The chunk is logged before the
    // comparison, so stopAfter = 2 stops at the second call with two entries logged; zero never
    // stops.
    static OSErr Record(UInt64 bytes, void* refCon) {
        auto* self = static_cast<CopyObjectTest*>(refCon);
        self->chunks.push_back(bytes);
        return self->stopAfter && self->chunks.size() == self->stopAfter ? self->stopAt : OSErr(noErr);
    }
    OSErr Copy(const char* from, const char* toFolder, const std::u16string& name, DupeAction action) {
        FSRef source = Ref(from), folder = Ref(toFolder);
        HFSUniStr255 newName = Name(name);
        return FSCopyObject(&source, &folder, &newName, action, Record, this, nullptr);
    }
};

TEST_F(CopyObjectTest, CopiesBothForksAndTheFlagsReportingEachChunk) {
    sandbox.WriteFile("/Users/tester/a.txt", "0123456789");
    sandbox.SetResourceFork("/Users/tester/a.txt", "rsrc");
    sandbox.SetTypeAndCreator("/Users/tester/a.txt", 'TEXT', 'ttxt');
    sandbox.SetLocked("/Users/tester/a.txt", true);
    // The source is locked, so this also shows that the lock does not get in the way of the final
    // rename.
    ASSERT_EQ(noErr, Copy("/Users/tester/a.txt", "/Users/tester/Documents", u"b.txt", kDupeActionStandard));
    EXPECT_EQ("0123456789", sandbox.ReadFile("/Users/tester/Documents/b.txt"));
    EXPECT_EQ("rsrc", sandbox.ResourceFork("/Users/tester/Documents/b.txt"));
    EXPECT_TRUE(sandbox.IsLocked("/Users/tester/Documents/b.txt"));
    // The 10 data bytes give 4, 4 and 2, then the 4 resource bytes give one more chunk, which also
    // fixes the order of the forks.
    EXPECT_EQ((std::vector<UInt64>{4, 4, 2, 4}), chunks);
    FSRef copy = Ref("/Users/tester/Documents/b.txt");
    FSCatalogInfo info;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&copy, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr));
    FileInfo finder;
    // Copied out because finderInfo is a plain byte array, not a FileInfo.
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    EXPECT_EQ(OSType('ttxt'), finder.fileCreator);
}

TEST_F(CopyObjectTest, CopiesAFolderWithItsItems) {
    sandbox.WriteFile("/Users/tester/tree/a", "a");
    // The nested folder makes the copy recurse more than one level.
    sandbox.WriteFile("/Users/tester/tree/sub/b", "b");
    ASSERT_EQ(noErr, Copy("/Users/tester/tree", "/Users/tester/Documents", u"copy", kDupeActionStandard));
    EXPECT_EQ("a", sandbox.ReadFile("/Users/tester/Documents/copy/a"));
    EXPECT_EQ("b", sandbox.ReadFile("/Users/tester/Documents/copy/sub/b"));
}

TEST_F(CopyObjectTest, ExistingItemIsRefusedOrReplaced) {
    sandbox.WriteFile("/Users/tester/a", "new");
    sandbox.WriteFile("/Users/tester/Documents/a", "old");
    // The refusal runs first, while the old content is still there to be checked; the replacement
    // then uses the same two items.
    EXPECT_EQ(dupFNErr, Copy("/Users/tester/a", "/Users/tester/Documents", u"a", kDupeActionStandard));
    EXPECT_EQ("old", sandbox.ReadFile("/Users/tester/Documents/a"));
    EXPECT_EQ(noErr, Copy("/Users/tester/a", "/Users/tester/Documents", u"a", kDupeActionReplace));
    EXPECT_EQ("new", sandbox.ReadFile("/Users/tester/Documents/a"));
}

TEST_F(CopyObjectTest, StoppedCopyLeavesNothingAndKeepsTheReplacedItem) {
    sandbox.WriteFile("/Users/tester/a", "0123456789");
    sandbox.WriteFile("/Users/tester/Documents/a", "old");
    stopAt = userCanceledErr;
    // Ten bytes need three chunks, so stopping at the second leaves a half-written temporary copy
    // to clean up.
    stopAfter = 2;
    EXPECT_EQ(userCanceledErr, Copy("/Users/tester/a", "/Users/tester/Documents", u"a", kDupeActionReplace));
    EXPECT_EQ(2u, chunks.size());
    EXPECT_EQ("old", sandbox.ReadFile("/Users/tester/Documents/a"));
    FSRef folder = Ref("/Users/tester/Documents");
    FSCatalogInfo info;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&folder, kFSCatInfoValence, &info, nullptr, nullptr, nullptr));
    // A count of one means that only the old item remains, with no temporary copy beside it under
    // any name.
    EXPECT_EQ(1u, info.valence);
}

TEST_F(CopyObjectTest, FailedWriteLeavesNothing) {
    sandbox.WriteFile("/Users/tester/a", "0123456789");
    mac::testing::InjectFileError("FSWriteFork", dskFulErr, 1);
    EXPECT_EQ(dskFulErr, Copy("/Users/tester/a", "/Users/tester/Documents", u"a", kDupeActionStandard));
    EXPECT_FALSE(sandbox.Exists("/Users/tester/Documents/a"));
    // The temporary name is checked too, since the failure happens before the copy would take its
    // final one.
    EXPECT_FALSE(sandbox.Exists("/Users/tester/Documents/.copy-a"));
}

TEST_F(CopyObjectTest, FolderIsNotCopiedIntoItself) {
    sandbox.WriteFile("/Users/tester/tree/sub/a", "a");
    // The first case is found only by climbing from sub to its parent; the second matches at once,
    // as source and destination are the same folder.
    EXPECT_EQ(paramErr, Copy("/Users/tester/tree", "/Users/tester/tree/sub", u"tree", kDupeActionStandard));
    EXPECT_EQ(paramErr, Copy("/Users/tester/tree", "/Users/tester/tree", u"x", kDupeActionStandard));
}

}  // namespace
