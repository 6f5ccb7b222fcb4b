// Index paths of host commands and host submenus in a built menu, on a small fake menu tree.
#include "FMMenuPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

class FakeMenu : public FMMenuTreeNode {
public:
    explicit FakeMenu(uint32_t hostMenuID = 0) : mHostMenuID(hostMenuID) {}

    FakeMenu& Command(uint32_t id) { return Add({kHostCommand, id, nullptr}); }
    FakeMenu& Script() { return Add({kOtherData, 0, nullptr}); }
    FakeMenu& Plain() { return Add({kNoData, 0, nullptr}); }
    // Adds a submenu item and answers the submenu.
    FakeMenu& Submenu(uint32_t hostMenuID = 0, ItemData data = kNoData)
    {
        mOwned.push_back(std::make_unique<FakeMenu>(hostMenuID));
        Add({data, 0, mOwned.back().get()});
        return *mOwned.back();
    }

    int32_t CountItems() const override { return static_cast<int32_t>(mItems.size()); }
    ItemData GetItemData(int32_t index, uint32_t* commandID) const override
    {
        const Item& item = mItems.at(static_cast<size_t>(index - 1));
        if (item.data == kHostCommand)
            *commandID = item.id;
        return item.data;
    }
    const FMMenuTreeNode* GetSubmenu(int32_t index) const override
    {
        return mItems.at(static_cast<size_t>(index - 1)).submenu;
    }
    uint32_t GetHostMenuID() const override { return mHostMenuID; }

private:
    struct Item {
        ItemData data;
        uint32_t id;
        const FakeMenu* submenu;
    };
    FakeMenu& Add(Item item)
    {
        mItems.push_back(item);
        return *this;
    }

    uint32_t mHostMenuID;
    std::vector<Item> mItems;
    std::vector<std::unique_ptr<FakeMenu>> mOwned;
};

using Path = std::array<int32_t, kFMMenuPathLength>;

Path Garbage()
{
    return {77, 77, 77, 77};
}

// bar: 1 "File" {1 New, 2 sub "Export" #4 {1 Excel, 2 PDF}, 3 Quit}, 2 "Edit" {1 Copy, 2 sub {1 sub {1 Cut, 2 Copy}}}
struct Bar {
    FakeMenu bar;
    Bar()
    {
        FakeMenu& file = bar.Submenu(1);
        file.Command(1);
        FakeMenu& send = file.Submenu(4);
        send.Command(30).Command(31);
        file.Command(38);
        FakeMenu& edit = bar.Submenu(5);
        edit.Command(42);
        edit.Submenu().Submenu(7).Command(41).Command(42);
    }
};

TEST(MenuItemPath, FindsCommandsDepthFirst)
{
    Bar b;
    Path path = Garbage();
    ASSERT_TRUE(TRGetFMMenuItemPath(&b.bar, 31, path.data()));
    EXPECT_EQ(path, (Path{1, 2, 2, 0}));
    ASSERT_TRUE(TRGetFMMenuItemPath(&b.bar, 41, path.data()));
    EXPECT_EQ(path, (Path{2, 2, 1, 1}));
    ASSERT_TRUE(TRGetFMMenuItemPath(&b.bar, 42, path.data()));  // the first in item order
    EXPECT_EQ(path, (Path{2, 1, 0, 0}));
}

TEST(MenuItemPath, QuitIsTheLastItemOfItsMenu)
{
    Bar b;
    Path path = Garbage();
    ASSERT_TRUE(TRGetFMMenuItemPath(&b.bar, 38, path.data()));
    EXPECT_EQ(path, (Path{1, -1, 0, 0}));

    FakeMenu deep;
    deep.Plain().Submenu().Submenu().Submenu().Command(9).Command(38);
    ASSERT_TRUE(TRGetFMMenuItemPath(&deep, 38, path.data()));
    EXPECT_EQ(path, (Path{2, 1, 1, -1}));
}

TEST(MenuItemPath, NotFound)
{
    Bar b;
    Path path = Garbage();
    EXPECT_FALSE(TRGetFMMenuItemPath(nullptr, 42, path.data()));
    EXPECT_EQ(path, Garbage());
    EXPECT_FALSE(TRGetFMMenuItemPath(&b.bar, 999, path.data()));
    EXPECT_EQ(path, (Path{0, 0, 0, 0}));
}

// An item with data of its own is not entered even when it has a submenu, and a path holds four
// levels: a command deeper than that is not found and nothing is written past the path.
TEST(MenuItemPath, WalkLimits)
{
    FakeMenu withData;
    withData.Submenu(0, FMMenuTreeNode::kOtherData).Command(42);
    Path path = Garbage();
    EXPECT_FALSE(TRGetFMMenuItemPath(&withData, 42, path.data()));

    FakeMenu tooDeep;
    tooDeep.Submenu().Submenu().Submenu().Submenu().Command(42);
    EXPECT_FALSE(TRGetFMMenuItemPath(&tooDeep, 42, path.data()));
    EXPECT_EQ(path, (Path{0, 0, 0, 0}));
}

// Collecting every command in one walk meets each command item once, in item order, with its path;
// the first path of a command is the one the lookup finds.
TEST(CommandPaths, OneWalkMeetsEveryCommandWithItsPath)
{
    struct Met {
        uint32_t id;
        Path path;
        bool operator==(const Met& o) const { return id == o.id && path == o.path; }
    };
    Bar b;
    std::vector<Met> met;
    TRForEachFMCommandPath(
        &b.bar,
        [](uint32_t id, const int32_t path[kFMMenuPathLength], void* context) {
            static_cast<std::vector<Met>*>(context)->push_back({id, {path[0], path[1], path[2], path[3]}});
        },
        &met);
    const std::vector<Met> expected = {
        {1, {1, 1, 0, 0}},  {30, {1, 2, 1, 0}}, {31, {1, 2, 2, 0}}, {38, {1, 3, 0, 0}},
        {42, {2, 1, 0, 0}}, {41, {2, 2, 1, 1}}, {42, {2, 2, 1, 2}},
    };
    EXPECT_EQ(met, expected);
    for (const Met& m : expected) {
        Path path = Garbage();
        ASSERT_TRUE(TRFindFMCommandPath(&b.bar, m.id, path.data()));
        EXPECT_EQ(path, std::find_if(met.begin(), met.end(), [&](const Met& x) { return x.id == m.id; })->path)
            << m.id;
    }
    TRForEachFMCommandPath(nullptr, [](uint32_t, const int32_t*, void*) { FAIL(); }, nullptr);
}

TEST(SubmenuPath, FindsHostMenus)
{
    Bar b;
    Path path = Garbage();
    ASSERT_TRUE(TRGetFMSubmenuPath(&b.bar, 4, path.data()));
    EXPECT_EQ(path, (Path{1, 2, 0, 0}));
    ASSERT_TRUE(TRGetFMSubmenuPath(&b.bar, 5, path.data()));
    EXPECT_EQ(path, (Path{2, 0, 0, 0}));
    ASSERT_TRUE(TRGetFMSubmenuPath(&b.bar, 7, path.data()));
    EXPECT_EQ(path, (Path{2, 2, 1, 0}));
    EXPECT_FALSE(TRGetFMSubmenuPath(&b.bar, 38, path.data()));
    EXPECT_FALSE(TRGetFMSubmenuPath(nullptr, 1, path.data()));
}

}  // namespace
