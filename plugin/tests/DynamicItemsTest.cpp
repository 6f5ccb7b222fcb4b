/*
 * Tests the records kept for menu items that the host expands into lists, such as open windows and
 * recent files. The cases add items to two menus and check how the recorded positions shift, how
 * visible positions map to stored ones and how records disappear. Positions start at 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "TRDynamicItems.h"

namespace {

// Made-up addresses that serve as keys; nothing may dereference them.
TRMenuHandle const kMenu = reinterpret_cast<TRMenuHandle>(0x1000);
TRMenuHandle const kOther = reinterpret_cast<TRMenuHandle>(0x2000);
constexpr int32_t kOpenWindows = 128;
constexpr int32_t kRecentFiles = 37;
constexpr int32_t kNewRecord = 45;

// Creates the singleton for each test and destroys it afterwards, so no records carry over.
struct DynamicItems : ::testing::Test {
    DynamicItems() : lists(TRDynamicItems::Create()) {}
    ~DynamicItems() override { TRDynamicItems::Destroy(); }
    TRDynamicItems& lists;
    std::vector<uint16_t> Positions(TRMenuHandle menu)
    {
        std::vector<uint16_t> out;
        for (const auto& r : lists.GetMenuRecords(menu))
            out.push_back(r.position);
        return out;
    }
};

// Uses no fixture, because that would create the instance whose absence is tested.
TEST(DynamicItemsAccess, ThrowsBeforeThePlugInMakesIt)
{
    try {
        TRDynamicItems::GetInstance();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Bad access to Singleton::getInstance", e.what());
    }
}

TEST_F(DynamicItems, OnlyHostListsAreRecorded)
{
    // Everything goes in at position 1, so later lists push earlier ones down; the ids are
    // therefore sorted before comparing.
    for (int32_t id = 0; id < 260; ++id)
        lists.AddItem(id, "", 1, kMenu, 1);
    std::vector<int32_t> recorded;
    for (const auto& r : lists.GetMenuRecords(kMenu))
        recorded.push_back(r.commandID);
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ((std::vector<int32_t>{37, 73, 123, 128, 131, 167, 172, 174, 193}), recorded);
}

TEST_F(DynamicItems, AnItemAddedBeforeAListMovesIt)
{
    // The list starts at 3. An item at 2 pushes it to 4, one at 5 lies behind it, and one at
    // exactly 4 pushes it to 5.
    lists.AddItem(kOpenWindows, "w", 1, kMenu, 3);
    lists.AddItem(kNewRecord, "", 1, kMenu, 2);  // an ordinary item at 2
    EXPECT_EQ(std::vector<uint16_t>{4}, Positions(kMenu));
    lists.AddItem(kNewRecord, "", 1, kMenu, 5);  // after the list: it stays
    EXPECT_EQ(std::vector<uint16_t>{4}, Positions(kMenu));
    lists.AddItem(kNewRecord, "", 1, kMenu, 4);  // at the list: it moves on
    EXPECT_EQ(std::vector<uint16_t>{5}, Positions(kMenu));
}

TEST_F(DynamicItems, VisiblePositionsCountEachListAsOneItem)
{
    lists.AddItem(kOpenWindows, "", 1, kMenu, 2);
    lists.AddItem(kRecentFiles, "", 1, kMenu, 4);
    // A record of another menu, which must not affect the counts for kMenu.
    lists.AddItem(kRecentFiles, "", 1, kOther, 1);
    struct {
        uint16_t visible, stored;
        // The stored index is the visible one less the lists before it. With lists at 2 and 4,
        // visible 4 has one list before it and gives 3; visible 6 has two and gives 4.
        bool list;
    } rows[] = {{1, 1, false}, {2, 2, true}, {3, 2, false}, {4, 3, true}, {5, 3, false}, {6, 4, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(r.stored, lists.StoredIndexOf(kMenu, r.visible)) << r.visible;
        EXPECT_EQ(r.list, lists.NamesList(kMenu, r.visible)) << r.visible;
    }
    EXPECT_EQ(2u, lists.CountRecords(kMenu));
}

TEST_F(DynamicItems, RemovingAPositionMovesLaterListsUp)
{
    lists.AddItem(kOpenWindows, "", 1, kMenu, 2);
    lists.AddItem(kRecentFiles, "", 1, kMenu, 4);
    // No list is at 3, hence false, yet the list at 4 still moves up to 3.
    EXPECT_FALSE(lists.RemoveRecordAt(kMenu, 3)) << "a real item";
    EXPECT_EQ((std::vector<uint16_t>{2, 3}), Positions(kMenu));
    EXPECT_TRUE(lists.RemoveRecordAt(kMenu, 2));
    EXPECT_EQ(std::vector<uint16_t>{2}, Positions(kMenu));
}

TEST_F(DynamicItems, RecordsComeInPositionOrderAndGoWithTheirMenu)
{
    lists.AddItem(kRecentFiles, "b", 1, kMenu, 6);
    lists.AddItem(kOpenWindows, "a", 1, kMenu, 2);
    lists.AddItem(kRecentFiles, "x", 1, kOther, 1);
    auto records = lists.GetMenuRecords(kMenu);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ("a", records[0].userString);
    // Added at 6, then pushed on by one.
    EXPECT_EQ(7, records[1].position) << "moved by the later record at 2";
    lists.RemoveMenu(kMenu);
    EXPECT_EQ(0u, lists.CountRecords(kMenu));
    EXPECT_EQ(1u, lists.CountRecords(kOther));
}

}  // namespace
