/*
 * Checks how the Folder Manager maps a domain or volume and a folder type to a folder. One table
 * covers the startup disk and the three domains; further tests cover creation on demand, a second
 * volume and refused arguments. Results are compared as paths, through PathOf.
 */
#include "FilesFixture.h"

#include <mac/Folders.h>

namespace {

TEST_F(FilesTest, FindFolderAnswersEachTypeOfEachDomain) {
    struct Case {
        SInt16 where;
        OSType type;
        const char* path;
    };
    // The same type can differ by place: fonts are in /Library/Fonts for the system disk, in the
    // home folder for the user domain and in /System/Library/Fonts for the system domain.
    // Preferences on the system disk, by contrast, are the user's own. The last row gives the
    // startup volume by its number, -100, which must agree with kOnSystemDisk.
    const Case cases[] = {
        {kOnSystemDisk, kDesktopFolderType, "/Users/tester/Desktop"},
        {kOnSystemDisk, kTemporaryFolderType, "/private/var/tmp/TemporaryItems"},
        {kOnSystemDisk, kDocumentsFolderType, "/Users/tester/Documents"},
        {kOnSystemDisk, kCurrentUserFolderType, "/Users/tester"},
        {kOnSystemDisk, kPreferencesFolderType, "/Users/tester/Library/Preferences"},
        {kOnSystemDisk, kSystemFolderType, "/System"},
        {kOnSystemDisk, kFontsFolderType, "/Library/Fonts"},
        {kOnSystemDisk, kApplicationsFolderType, "/Applications"},
        {kOnSystemDisk, kVolumeRootFolderType, "/"},
        {kOnSystemDisk, kSharedUserDataFolderType, "/Users/Shared"},
        {kOnSystemDisk, kTrashFolderType, "/Users/tester/.Trash"},
        {kUserDomain, kPreferencesFolderType, "/Users/tester/Library/Preferences"},
        {kUserDomain, kApplicationSupportFolderType, "/Users/tester/Library/Application Support"},
        {kUserDomain, kFontsFolderType, "/Users/tester/Library/Fonts"},
        {kLocalDomain, kApplicationSupportFolderType, "/Library/Application Support"},
        {kLocalDomain, kPreferencesFolderType, "/Library/Preferences"},
        {kSystemDomain, kFontsFolderType, "/System/Library/Fonts"},
        {-100, kTrashFolderType, "/Users/tester/.Trash"},
    };
    for (const Case& c : cases) {
        FSRef ref;
        std::memset(&ref, 0xAB, sizeof ref);
        // Creation is allowed because some of these folders, such as TemporaryItems, do not exist
        // in a fresh sandbox.
        ASSERT_EQ(noErr, FSFindFolder(c.where, c.type, kCreateFolder, &ref)) << c.path;
        EXPECT_EQ(c.path, PathOf(ref));
    }
}

TEST_F(FilesTest, FindFolderMakesAMissingFolderOnlyWhenAsked) {
    FSRef ref;
    EXPECT_EQ(fnfErr, FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &ref));
    // A refused lookup must not leave the folder behind; the last call then finds the one made in
    // between.
    EXPECT_FALSE(sandbox.Exists("/private/var/tmp/TemporaryItems"));
    EXPECT_EQ(noErr, FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &ref));
    EXPECT_TRUE(sandbox.Exists("/private/var/tmp/TemporaryItems"));
    EXPECT_EQ(noErr, FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &ref));
}

TEST_F(FilesTest, FindFolderOnAnotherVolume) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile("/Volumes/Backup/f", "");
    FSCatalogInfo info;
    FSRef file = Ref("/Volumes/Backup/f"), ref;
    ASSERT_EQ(noErr, FSGetCatalogInfo(&file, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr));
    // The volume number is read from a file on the volume, as the sandbox assigns it.
    ASSERT_EQ(noErr, FSFindFolder(info.volume, kTrashFolderType, kCreateFolder, &ref));
    EXPECT_EQ("/Volumes/Backup/.Trashes/501", PathOf(ref));
    ASSERT_EQ(noErr, FSFindFolder(info.volume, kVolumeRootFolderType, kCreateFolder, &ref));
    EXPECT_EQ("/Volumes/Backup", PathOf(ref));
    // Documents belongs to the startup disk, so kCreateFolder does not make one on another volume.
    EXPECT_EQ(fnfErr, FSFindFolder(info.volume, kDocumentsFolderType, kCreateFolder, &ref));
}

TEST_F(FilesTest, FindFolderRefusesUnknownVolumesAndTypes) {
    FSRef ref;
    EXPECT_EQ(nsvErr, FSFindFolder(-1234, kDesktopFolderType, kCreateFolder, &ref));
    EXPECT_EQ(fnfErr, FSFindFolder(kOnSystemDisk, 'zzzz', kCreateFolder, &ref));
    // The type is known and the domain is too, but the system domain has no desktop, which is
    // fnfErr like an unknown type. Only the unknown volume gives nsvErr.
    EXPECT_EQ(fnfErr, FSFindFolder(kSystemDomain, kDesktopFolderType, kCreateFolder, &ref));
    EXPECT_EQ(paramErr, FSFindFolder(kOnSystemDisk, kDesktopFolderType, kCreateFolder, nullptr));
}

}  // namespace
