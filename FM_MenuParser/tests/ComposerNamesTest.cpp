// The composer's command table lacks the host's four newest commands.
#include "FMNameTables.h"

#include <gtest/gtest.h>

TEST(ComposerNames, WithoutTheFourNewestCommands)
{
    EXPECT_EQ(kFMItemNamesCount, 197u);
    uint32_t id = 0;
    for (const char* name : {"FM_CONTAINERS", "FM_INSERT_AUDIO_VIDEO", "FM_INSERT_PDF", "FM_DISABLE_SCRIPT_TRIGGERS"})
        EXPECT_FALSE(TRGetFMMenuItemID(name, &id)) << name;
    // Both directions are checked: IDs 198 to 201 must yield no name, just as the four names yield
    // no ID.
    for (uint32_t newest = 198; newest <= 201; ++newest) {
        const char* name = nullptr;
        EXPECT_FALSE(TRGetFMMenuItemName(newest, &name)) << newest;
    }
    // A known command still resolves, so the failures above cannot come from a lookup that refuses
    // everything.
    EXPECT_TRUE(TRGetFMMenuItemID("FM_EDIT_SCRIPT", &id));
    EXPECT_EQ(id, 186u);
}
