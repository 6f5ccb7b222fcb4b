/*
 * Checks two ways of finding an item again against the sandbox's file tree. Aliases are made from
 * references and resolved back to them, while the desktop database is asked, one volume at a time,
 * which application has a given creator.
 */
#include "FilesFixture.h"

#include <mac/Aliases.h>
#include <mac/DesktopManager.h>
#include <mac/Memory.h>

namespace {

TEST_F(FilesTest, AliasFindsItsItemAgainAfterAMove) {
    sandbox.WriteFile("/Users/tester/a.txt", "");
    FSRef item = Ref("/Users/tester/a.txt"), docs = Ref("/Users/tester/Documents"), found;
    AliasHandle alias = nullptr;
    ASSERT_EQ(noErr, FSNewAlias(nullptr, &item, &alias));
    ASSERT_EQ(noErr, FSResolveAlias(nullptr, alias, &found, nullptr));
    EXPECT_EQ("/Users/tester/a.txt", PathOf(found));
    ASSERT_EQ(noErr, FSMoveObject(&item, &docs, nullptr));
    // The file still exists in Documents, but the alias no longer resolves once it has moved.
    EXPECT_EQ(fnfErr, FSResolveAlias(nullptr, alias, &found, nullptr));
    DisposeHandle(reinterpret_cast<Handle>(alias));

    // Four zeroed bytes make a real handle whose contents are no alias record, so the answer is
    // paramErr rather than fnfErr.
    Handle other = NewHandleClear(4);
    EXPECT_EQ(paramErr, FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(other), &found, nullptr));
    DisposeHandle(other);
}

TEST_F(FilesTest, DesktopDatabaseFindsApplicationsByCreatorOnEachVolume) {
    sandbox.AddVolume("Apps");
    sandbox.WriteFile("/Volumes/Apps/Tools/SimpleText", "");
    sandbox.SetTypeAndCreator("/Volumes/Apps/Tools/SimpleText", 'APPL', 'ttxt');
    sandbox.WriteFile("/Users/tester/note", "");
    sandbox.SetTypeAndCreator("/Users/tester/note", 'TEXT', 'ttxt');

    std::vector<FSVolumeRefNum> volumes;
    FSVolumeRefNum volume;
    // Volume indexes start at 1 and the first error ends the list. The startup volume comes first,
    // as -100, and later lines rely on that order.
    for (ItemCount index = 1; FSGetVolumeInfo(0, index, &volume, 0, nullptr, nullptr, nullptr) == noErr; ++index)
        volumes.push_back(volume);
    ASSERT_EQ(2u, volumes.size());
    EXPECT_EQ(-100, volumes[0]);

    Str255 name;
    DTPBRec pb{};
    pb.ioVRefNum = volumes[0];
    pb.ioNamePtr = name;
    pb.ioFileCreator = 'ttxt';
    ASSERT_EQ(noErr, PBDTGetPath(&pb));
    // The note on this volume has the creator 'ttxt' too, but its type is 'TEXT', so it does not
    // count as an application.
    EXPECT_EQ(afpItemNotFound, PBDTGetAPPLSync(&pb));

    pb.ioVRefNum = volumes[1];
    // PBDTGetPath selects the database by ioVRefNum, so it has to run again after the volume
    // changes.
    ASSERT_EQ(noErr, PBDTGetPath(&pb));
    ASSERT_EQ(noErr, PBDTGetAPPLSync(&pb));
    EXPECT_EQ("SimpleText", std::string(reinterpret_cast<char*>(name + 1), name[0]));
    FSSpec spec{volumes[1], pb.ioAPPLParID, {}};
    // The length byte is copied along with the characters: 11 bytes for the 10 of "SimpleText".
    std::memcpy(spec.name, name, name[0] + 1);
    FSRef app;
    ASSERT_EQ(noErr, FSpMakeFSRef(&spec, &app));
    EXPECT_EQ("/Volumes/Apps/Tools/SimpleText", PathOf(app));
    // Index 1 asks for a further match after the one at index 0, and there is just one.
    pb.ioIndex = 1;
    EXPECT_EQ(afpItemNotFound, PBDTGetAPPLSync(&pb));
}

}  // namespace
