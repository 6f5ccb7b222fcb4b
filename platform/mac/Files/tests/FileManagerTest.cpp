/*
 * Exercises the File Manager calls against a sandbox that stands for the disk. The tests arrange
 * files with the sandbox, act through FSRef calls, then check both the error code and what the
 * sandbox holds afterwards. Much of it turns on an FSRef naming an item rather than a path: it
 * survives renames and moves, and goes stale when the item or its sandbox is gone. The rest covers
 * names, links, catalog information, injected errors, iteration and the Volumes folder.
 */
#include "FilesFixture.h"

#include <vector>

namespace {

TEST_F(FilesTest, PathsRoundTripThroughReferences) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile("/Volumes/Backup/notes/a.txt", "a");
    struct Case {
        const char* path;
        const char* back;
        bool folder;
    };
    // The path that comes back is normalised: a trailing slash goes, "." and ".." are resolved,
    // and the startup volume reached through /Volumes folds into the root, so "/Volumes/Macintosh
    // HD/Users" comes back as "/Users".
    const Case cases[] = {
        {"/", "/", true},
        {"/Users/tester", "/Users/tester", true},
        {"/Users/tester/Documents/", "/Users/tester/Documents", true},
        {"/Users/tester/./Desktop/../Documents", "/Users/tester/Documents", true},
        {"/Volumes/Backup", "/Volumes/Backup", true},
        {"/Volumes/Backup/notes/a.txt", "/Volumes/Backup/notes/a.txt", false},
        {"/Volumes/Macintosh HD/Users", "/Users", true},
    };
    for (const Case& c : cases) {
        FSRef ref;
        // 7 is neither answer, so a call that leaves the flag unwritten fails the comparison.
        Boolean folder = 7;
        ASSERT_EQ(noErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(c.path), &ref, &folder)) << c.path;
        EXPECT_EQ(c.folder, folder) << c.path;
        EXPECT_EQ(c.back, PathOf(ref)) << c.path;
    }
}

TEST_F(FilesTest, UnresolvablePathsAreNotFound) {
    // A missing item, a path without a leading slash, an empty path and an unknown volume all give
    // the same fnfErr.
    for (const char* path : {"/Users/nobody", "relative/path", "", "/Volumes/Missing/x"}) {
        FSRef ref;
        EXPECT_EQ(fnfErr, FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &ref, nullptr)) << path;
    }
}

TEST_F(FilesTest, ReferenceFollowsItsItemAcrossRenameAndMove) {
    sandbox.WriteFile("/Users/tester/a.txt", "a");
    FSRef file = Ref("/Users/tester/a.txt");
    FSRef docs = Ref("/Users/tester/Documents");
    std::u16string name = u"b.txt";
    ASSERT_EQ(noErr, FSRenameUnicode(&file, name.size(), U(name), kTextEncodingUnknown, nullptr));
    // The reference is used again without being remade, although the rename has already changed
    // the path it was created from.
    ASSERT_EQ(noErr, FSMoveObject(&file, &docs, nullptr));
    EXPECT_EQ("/Users/tester/Documents/b.txt", PathOf(file));
    EXPECT_EQ("a", sandbox.ReadFile("/Users/tester/Documents/b.txt"));
}

TEST_F(FilesTest, SlashInAnHfsNameIsAColonInItsPosixPath) {
    FSRef home = Ref("/Users/tester"), made;
    std::u16string name = u"a/b";
    ASSERT_EQ(noErr, FSCreateFileUnicode(&home, name.size(), U(name), kFSCatInfoNone, nullptr, &made, nullptr));
    // HFS names may contain a slash but not a colon, and POSIX names the reverse, so the two
    // characters swap: "a/b" is stored as "a:b" and read back through the catalog as "a/b".
    EXPECT_EQ("/Users/tester/a:b", PathOf(made));
    HFSUniStr255 out;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&made, kFSCatInfoNone, nullptr, &out, nullptr, nullptr));
    EXPECT_EQ(name, std::u16string(reinterpret_cast<char16_t*>(out.unicode), out.length));

    // The last of these has 256 units, one more than the 255 an HFSUniStr255 can hold. The others
    // are a colon, an empty name and the parent entry.
    for (const std::u16string& bad : {std::u16string(u"a:b"), std::u16string(), std::u16string(u".."), std::u16string(256, u'x')})
        EXPECT_EQ(bdNamErr, FSCreateFileUnicode(&home, bad.size(), U(bad), kFSCatInfoNone, nullptr, nullptr, nullptr));
}

TEST_F(FilesTest, ChildReferenceIsTheLinkItselfWhilePathReferenceFollowsIt) {
    sandbox.MakeFolder("/Users/tester/target");
    sandbox.MakeSymlink("/Users/tester/link", "/Users/tester/target");
    FSRef home = Ref("/Users/tester"), child;
    std::u16string name = u"link";
    ASSERT_EQ(noErr, FSMakeFSRefUnicode(&home, name.size(), U(name), kTextEncodingUnknown, &child));
    EXPECT_EQ("/Users/tester/link", PathOf(child));
    FSCatalogInfo info;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&child, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr));
    // The link points at a folder, yet its own node flags must not say folder, or code walking a
    // tree would descend through links.
    EXPECT_FALSE(info.nodeFlags & kFSNodeIsDirectoryMask);

    // Making a reference from a path follows a link in the last component unless the option below
    // forbids it.
    EXPECT_EQ("/Users/tester/target", PathOf(Ref("/Users/tester/link")));
    FSRef unfollowed;
    ASSERT_EQ(noErr, FSPathMakeRefWithOptions(reinterpret_cast<const UInt8*>("/Users/tester/link"),
                                              kFSPathMakeRefDoNotFollowLeafSymlink, &unfollowed, nullptr));
    EXPECT_EQ("/Users/tester/link", PathOf(unfollowed));
}

TEST_F(FilesTest, CatalogInfoDescribesTheItem) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile("/Volumes/Backup/f.txt", "12345");
    sandbox.SetResourceFork("/Volumes/Backup/f.txt", "rsrc");
    sandbox.SetLocked("/Volumes/Backup/f.txt", true);
    sandbox.SetTypeAndCreator("/Volumes/Backup/f.txt", 'TEXT', 'ttxt');
    FSRef file = Ref("/Volumes/Backup/f.txt"), parent;
    FSCatalogInfo info;
    // A non-zero fill exposes fields that the call claims to fill but leaves alone.
    std::memset(&info, 0xEE, sizeof info);
    FSSpec spec;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&file, kFSCatInfoGettableInfo, &info, nullptr, &spec, &parent));
    // Equality, not a mask test: the locked bit must be the only one set, so the file is neither a
    // folder nor marked as open.
    EXPECT_EQ(kFSNodeLockedMask, info.nodeFlags);
    EXPECT_EQ(5u, info.dataLogicalSize);
    EXPECT_EQ(4u, info.rsrcLogicalSize);
    // On HFS the root directory of a volume has the ID 2, and its parent is given as 1. The file
    // lies directly in the root, hence 2 here and 2 and 1 for the volume below.
    EXPECT_EQ(2u, info.parentDirID);
    // finderInfo is a plain byte array in FSCatalogInfo, so it is copied into a FileInfo instead
    // of being cast.
    FileInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    EXPECT_EQ(OSType('TEXT'), finder.fileType);
    EXPECT_EQ(OSType('ttxt'), finder.fileCreator);
    EXPECT_EQ("/Volumes/Backup", PathOf(parent));

    FSCatalogInfo volumeInfo;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&parent, kFSCatInfoGettableInfo, &volumeInfo, nullptr, nullptr, nullptr));
    EXPECT_EQ(info.volume, volumeInfo.volume);
    EXPECT_NE(FSVolumeRefNum(-100), info.volume);
    EXPECT_EQ(2u, volumeInfo.nodeID);
    EXPECT_EQ(1u, volumeInfo.parentDirID);
    EXPECT_EQ(kFSNodeIsDirectoryMask, volumeInfo.nodeFlags);
    // The valence counts the items directly inside the folder, here just f.txt.
    EXPECT_EQ(1u, volumeInfo.valence);

    EXPECT_EQ(info.volume, spec.vRefNum);
    EXPECT_EQ("f.txt", std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]));
    FSRef back;
    ASSERT_EQ(noErr, FSpMakeFSRef(&spec, &back));
    EXPECT_EQ(noErr, FSCompareFSRefs(&file, &back));
    // With an empty name the spec stands for the directory in parID itself, which is the root of
    // the volume.
    spec.name[0] = 0;
    ASSERT_EQ(noErr, FSpMakeFSRef(&spec, &back));
    EXPECT_EQ("/Volumes/Backup", PathOf(back));
}

TEST_F(FilesTest, LockedFlagIsSetThroughCatalogInfo) {
    sandbox.WriteFile("/Users/tester/f", "");
    FSRef file = Ref("/Users/tester/f");
    FSCatalogInfo info{};
    info.nodeFlags = kFSNodeLockedMask;
    ASSERT_EQ(noErr, FSSetCatalogInfo(&file, kFSCatInfoNodeFlags, &info));
    EXPECT_TRUE(sandbox.IsLocked("/Users/tester/f"));
    // Flags are written as a whole, so clearing the bit unlocks the file; the same call works on
    // an item that is locked.
    info.nodeFlags = 0;
    ASSERT_EQ(noErr, FSSetCatalogInfo(&file, kFSCatInfoNodeFlags, &info));
    EXPECT_FALSE(sandbox.IsLocked("/Users/tester/f"));
}

TEST_F(FilesTest, ChangesAnswerTheSystemErrors) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile("/Users/tester/locked", "x");
    sandbox.SetLocked("/Users/tester/locked", true);
    sandbox.WriteFile("/Users/tester/file", "x");
    sandbox.WriteFile("/Users/tester/Documents/file", "x");
    sandbox.WriteFile("/Users/tester/full/inside", "x");
    FSRef home = Ref("/Users/tester"), locked = Ref("/Users/tester/locked"), file = Ref("/Users/tester/file"),
          docs = Ref("/Users/tester/Documents"), full = Ref("/Users/tester/full"), backup = Ref("/Volumes/Backup");
    std::u16string taken = u"file", fresh = u"fresh", lockedName = u"locked";

    // A lock refuses deletion, renaming and moving alike, even where the new name or the target
    // folder is free.
    EXPECT_EQ(fLckdErr, FSDeleteObject(&locked));
    EXPECT_EQ(fLckdErr, FSRenameUnicode(&locked, fresh.size(), U(fresh), kTextEncodingUnknown, nullptr));
    EXPECT_EQ(fLckdErr, FSMoveObject(&locked, &docs, nullptr));
    // A folder has to be empty before it can be deleted.
    EXPECT_EQ(fBsyErr, FSDeleteObject(&full));
    // The name is taken by the locked file. The item being renamed is not locked, so the clash
    // decides the error.
    EXPECT_EQ(dupFNErr, FSRenameUnicode(&file, lockedName.size(), U(lockedName), kTextEncodingUnknown, nullptr));
    EXPECT_EQ(dupFNErr, FSMoveObject(&file, &docs, nullptr));
    EXPECT_EQ(dupFNErr, FSCreateFileUnicode(&home, taken.size(), U(taken), 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(dupFNErr, FSCreateDirectoryUnicode(&home, taken.size(), U(taken), 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(diffVolErr, FSMoveObject(&file, &backup, nullptr));
    // A file given as the target folder is errFSNotAFolder for a move, but dirNFErr when it is
    // given as the parent of a new file in the next line.
    EXPECT_EQ(errFSNotAFolder, FSMoveObject(&docs, &file, nullptr));
    EXPECT_EQ(dirNFErr, FSCreateFileUnicode(&file, fresh.size(), U(fresh), 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(fnfErr, FSMakeFSRefUnicode(&home, fresh.size(), U(fresh), kTextEncodingUnknown, nullptr));
    // Refused calls must leave the items where they were.
    EXPECT_TRUE(sandbox.Exists("/Users/tester/locked"));
    EXPECT_TRUE(sandbox.Exists("/Users/tester/full/inside"));
    EXPECT_TRUE(sandbox.Exists("/Users/tester/file"));
}

TEST_F(FilesTest, DeletingAnItemMakesItsReferenceStale) {
    sandbox.WriteFile("/Users/tester/f", "x");
    sandbox.SetResourceFork("/Users/tester/f", "r");
    FSRef file = Ref("/Users/tester/f");
    ASSERT_EQ(noErr, FSDeleteObject(&file));
    EXPECT_FALSE(sandbox.Exists("/Users/tester/f"));
    // The reference itself is unchanged, but its item is gone, so the error is a bad reference and
    // not fnfErr.
    EXPECT_EQ(errFSBadFSRef, FSDeleteObject(&file));
    EXPECT_EQ("error -1401", PathOf(file));
}

TEST_F(FilesTest, ReferencesOfAnEarlierSandboxAreStale) {
    FSRef old = Ref("/Users/tester");
    // The fixture's own sandbox is still alive here. Making a second one is enough to turn
    // references from the first stale.
    mac::testing::FilesSandbox next;
    EXPECT_EQ(errFSBadFSRef, FSGetCatalogInfo(&old, kFSCatInfoNone, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(FilesTest, PathThatDoesNotFitTheBufferIsRefused) {
    FSRef home = Ref("/Users/tester");
    UInt8 buffer[14];
    // "/Users/tester" has 13 characters and needs a 14th byte for the terminating zero, so 13 is
    // one too few.
    EXPECT_EQ(buffersTooSmall, FSRefMakePath(&home, buffer, 13));
    EXPECT_EQ(noErr, FSRefMakePath(&home, buffer, 14));
}

TEST_F(FilesTest, InjectedErrorFailsOneCallAfterTheSkippedOnes) {
    sandbox.WriteFile("/Users/tester/a", "");
    sandbox.WriteFile("/Users/tester/b", "");
    FSRef a = Ref("/Users/tester/a"), b = Ref("/Users/tester/b");
    // The last argument is how many calls pass first. With 1, deleting a succeeds, the first try
    // at b fails without touching it, and the error is then used up, so the second try succeeds.
    mac::testing::InjectFileError("FSDeleteObject", afpAccessDenied, 1);
    EXPECT_EQ(noErr, FSDeleteObject(&a));
    EXPECT_EQ(afpAccessDenied, FSDeleteObject(&b));
    EXPECT_TRUE(sandbox.Exists("/Users/tester/b"));
    EXPECT_EQ(noErr, FSDeleteObject(&b));
}

}  // namespace

namespace {

TEST_F(FilesTest, IteratorListsAFolderInNameOrder) {
    // Written out of order on purpose, so that creation order cannot pass for name order.
    sandbox.WriteFile("/Users/tester/list/b", "");
    sandbox.WriteFile("/Users/tester/list/a", "");
    sandbox.MakeFolder("/Users/tester/list/c");
    FSRef folder = Ref("/Users/tester/list");
    FSIterator iterator;
    ASSERT_EQ(noErr, FSOpenIterator(&folder, kFSIterateFlat, &iterator));
    std::vector<std::u16string> seen;
    HFSUniStr255 names[2];
    FSCatalogInfo infos[2];
    ItemCount count = 99;
    OSErr err;
    // Three items in batches of two: the first call yields a and b, the second c with a count of
    // 1, and the third errFSNoMoreItems with a count of 0. The partial batch has to come with
    // noErr, since the loop drops names that arrive with an error.
    while ((err = FSGetCatalogInfoBulk(iterator, 2, &count, nullptr, kFSCatInfoNodeFlags, infos, nullptr, nullptr,
                                       names)) == noErr) {
        for (ItemCount i = 0; i < count; ++i)
            seen.emplace_back(reinterpret_cast<char16_t*>(names[i].unicode), names[i].length);
    }
    EXPECT_EQ(errFSNoMoreItems, err);
    EXPECT_EQ(0u, count);
    EXPECT_EQ((std::vector<std::u16string>{u"a", u"b", u"c"}), seen);
    EXPECT_EQ(noErr, FSCloseIterator(iterator));

    FSRef file = Ref("/Users/tester/list/a");
    EXPECT_EQ(errFSNotAFolder, FSOpenIterator(&file, kFSIterateFlat, &iterator));
}

}  // namespace

namespace {

TEST_F(FilesTest, VolumesFolderShowsEachVolume) {
    sandbox.AddVolume("Backup");
    FSRef volumes = Ref("/Volumes"), child;
    std::u16string name = u"Backup";
    ASSERT_EQ(noErr, FSMakeFSRefUnicode(&volumes, name.size(), U(name), kTextEncodingUnknown, &child));
    EXPECT_EQ("/Volumes/Backup", PathOf(child));
    name = u"Macintosh HD";
    ASSERT_EQ(noErr, FSMakeFSRefUnicode(&volumes, name.size(), U(name), kTextEncodingUnknown, &child));
    // The startup volume appears in /Volumes under its name, but the child reference is the root
    // itself, so its path is "/".
    EXPECT_EQ("/", PathOf(child));
}

}  // namespace
