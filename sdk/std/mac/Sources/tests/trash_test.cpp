/*
 * Checks MoveToTrash: where an item arrives, which name it gets when its own is taken, and what is
 * left when the move fails. The clock and the time zone are fixed because a taken name is extended
 * with the local time. Each failure test also checks that the item is still in its folder under
 * its old name.
 */
#include "mac_fixture.h"

#include <mac/testing/CFTime.h>

namespace {

class TrashTest : public MacFilesTest {
protected:
    mac::testing::ClockScope clock;
    const std::string trash = home + "/.Trash";

    void SetUp() override {
        mac::testing::SetSystemTimeZone("Europe/Berlin");
        // The seconds are cut and not rounded, so 9.7 seconds appear as "09" in the expected
        // names.
        mac::testing::SetUnixTime(1781694309.7);  // 2026-06-17 13:05:09.7 in Berlin
        sandbox.WriteFile(home + "/report.txt", "new");
    }
};

TEST_F(TrashTest, FreeNameMovesAsItIs) {
    EXPECT_EQ(0, MoveToTrash(P(home + "/report.txt")));
    EXPECT_FALSE(sandbox.Exists(home + "/report.txt"));
    EXPECT_EQ("new", sandbox.ReadFile(trash + "/report.txt"));
}

// A taken name gets the time, and if that is taken too, a number after it. The third case has the
// timed name free in the trash but used in the item's own folder. It still counts as taken,
// because the item is renamed there before it moves, and the other file must keep its content.
TEST_F(TrashTest, TakenNameGetsTheTimeBeforeItsExtension) {
    struct Case {
        std::vector<std::string> inTrash;
        std::vector<std::string> inHome;
        std::string arrives;
    };
    const Case cases[] = {
        {{"report.txt"}, {}, "report 13-05-09.txt"},
        {{"report.txt", "report 13-05-09.txt"}, {}, "report 13-05-09(0).txt"},
        {{"report.txt"}, {"report 13-05-09.txt"}, "report 13-05-09(0).txt"},
    };
    for (const Case& c : cases) {
        // While it lives, this second sandbox is the one MoveToTrash works on, so each case starts
        // without files from the one before.
        mac::testing::FilesSandbox fresh;
        fresh.WriteFile(home + "/report.txt", "new");
        for (const auto& name : c.inTrash) fresh.WriteFile(trash + "/" + name, "old");
        for (const auto& name : c.inHome) fresh.WriteFile(home + "/" + name, "other");
        EXPECT_EQ(0, MoveToTrash(P(home + "/report.txt"))) << c.arrives;
        EXPECT_EQ("new", fresh.ReadFile(trash + "/" + c.arrives)) << c.arrives;
        EXPECT_FALSE(fresh.Exists(home + "/report.txt"));
        for (const auto& name : c.inHome) EXPECT_EQ("other", fresh.ReadFile(home + "/" + name));
    }
}

TEST_F(TrashTest, NameWithoutExtensionAndLongNames) {
    sandbox.WriteFile(home + "/README", "r");
    sandbox.WriteFile(trash + "/README", "old");
    EXPECT_EQ(0, MoveToTrash(P(home + "/README")));
    EXPECT_EQ("r", sandbox.ReadFile(trash + "/README 13-05-09"));

    // With its extension the name has 250 units, just at the limit, so it fits until the 9 units
    // of the time are added. The shortened stem gives 237 + 9 + 4 = 250 again, with the extension
    // kept whole.
    std::string stem(246, 's');
    sandbox.WriteFile(home + "/" + stem + ".txt", "long");
    sandbox.WriteFile(trash + "/" + stem + ".txt", "old");
    EXPECT_EQ(0, MoveToTrash(P(home + "/" + stem + ".txt")));
    // 246 + 4 + 9 units would exceed 250: the stem loses the 9 extra units.
    EXPECT_EQ("long", sandbox.ReadFile(trash + "/" + stem.substr(0, 237) + " 13-05-09.txt"));
}

TEST_F(TrashTest, FailedMoveGivesTheItemItsNameBack) {
    sandbox.WriteFile(trash + "/report.txt", "old");
    // The first FSMoveObject call is let through and meets the taken name. The second, made after
    // the item has its timed name, fails, so that rename has to be undone.
    mac::testing::InjectFileError("FSMoveObject", afpAccessDenied, 1);
    EXPECT_EQ(-58, MoveToTrash(P(home + "/report.txt")));
    EXPECT_EQ("new", sandbox.ReadFile(home + "/report.txt"));
    EXPECT_FALSE(sandbox.Exists(home + "/report 13-05-09.txt"));
    EXPECT_EQ("old", sandbox.ReadFile(trash + "/report.txt"));
}

// A missing item in an existing folder gives -53, while a missing folder or a relative path gives
// -50. The neighbouring file shows that the folder isn't moved in place of the missing item.
TEST_F(TrashTest, MissingItemLeavesItsFolderAlone) {
    EXPECT_EQ(-53, MoveToTrash(P(home + "/none.txt")));
    EXPECT_TRUE(sandbox.Exists(home + "/report.txt"));
    EXPECT_EQ(-50, MoveToTrash(P(home + "/none/x.txt")));
    EXPECT_EQ(-50, MoveToTrash(P("report.txt")));
}

// The item goes to the trash on its own volume, not to the one in the home folder.
TEST_F(TrashTest, EachVolumeHasItsOwnTrash) {
    sandbox.AddVolume("Backup");
    sandbox.WriteFile("/Volumes/Backup/b.txt", "b");
    EXPECT_EQ(0, MoveToTrash(P("/Volumes/Backup/b.txt")));
    EXPECT_EQ("b", sandbox.ReadFile("/Volumes/Backup/.Trashes/501/b.txt"));
}

TEST_F(TrashTest, LockedItemStaysWhereItIs) {
    sandbox.SetLocked(home + "/report.txt", true);
    EXPECT_EQ(-59, MoveToTrash(P(home + "/report.txt")));
    EXPECT_TRUE(sandbox.Exists(home + "/report.txt"));
}

}  // namespace
