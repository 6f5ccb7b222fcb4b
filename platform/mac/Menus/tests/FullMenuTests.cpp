// Menus holding as many items as an index can name: no way of adding takes another, and every
// walk over their items reaches the last one and ends.
#include "MenuFixture.h"

#include <mac/testing/Watchdog.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr MenuID kFullID = 5;
constexpr UInt32 kFull = 0xFFFF;  // items, the largest index

// A menu of 65535 items; the last, "Last", has the command 'last' and the shortcut Command-L.
// The others have neither, so that walks send no event for them and stay fast.
struct FullMenuTest : MenuFixture {
    MenuRef full = nullptr;

    void SetUp() override
    {
        MenuFixture::SetUp();
        full = NewMenu(kFullID, "Full");
        CFStringRef item = S("Item");
        for (UInt32 i = 1; i < kFull; ++i)
            AppendMenuItemTextWithCFString(full, item, 0, 0, nullptr);
        AppendMenuItemTextWithCFString(full, S("Last"), 0, 'last', nullptr);
        SetItemCmd(full, kFull, 'L');
        ASSERT_EQ(kFull, CountMenuItems(full));
    }
};

TEST_F(FullMenuTest, NoWayOfAddingTakesAnotherItem)
{
    MenuRef other = NewMenu(1, "Other", {"a", "b"});
    const struct {
        const char* what;
        std::function<OSStatus()> add;
    } rows[] = {
        {"append", [&] { return AppendMenuItemTextWithCFString(full, S("x"), 0, 0, nullptr); }},
        {"insert at the front", [&] { return InsertMenuItemTextWithCFString(full, S("x"), 0, 0, 0); }},
        {"copy from another menu", [&] { return CopyMenuItems(other, 1, 1, full, 0); }},
        {"copy within the menu", [&] { return CopyMenuItems(full, 1, 1, full, kFull); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(paramErr, row.add());
        EXPECT_EQ(kFull, CountMenuItems(full));
        EXPECT_EQ("Last", ItemText(full, kFull));
    }

    DeleteMenuItem(full, 1);
    EXPECT_EQ(paramErr, CopyMenuItems(other, 1, 2, full, 0)) << "room for one of the two: neither is copied";
    EXPECT_EQ(kFull - 1, CountMenuItems(full));
    EXPECT_EQ(noErr, CopyMenuItems(other, 2, 1, full, kFull - 1)) << "room for one";
    EXPECT_EQ("b", ItemText(full, kFull));
}

// Ends the process with 0 when the walk gives the answer in time.
[[noreturn]] void EndWalk(const char* what, const std::function<UInt32()>& walk, UInt32 wanted)
{
    mac::testing::Watchdog watchdog(what, std::chrono::seconds(10));
    const UInt32 answer = walk();
    if (answer != wanted)
        std::fprintf(stderr, "%s answered %u, not %u\n", what, unsigned(answer), unsigned(wanted));
    std::_Exit(answer == wanted ? 0 : 2);
}

// Each walk runs in a child process under a watchdog: a loop whose index wraps past the largest
// one reads before the menu's items or never ends, and either fails here instead of ending the run.
TEST_F(FullMenuTest, WalksReachTheLastItemAndEnd)
{
    auto key = [&](char character) {
        EventRef event = mac::testing::NewRawKeyEvent(character, 1, cmdKey);
        MenuItemIndex index = 0;
        const bool matched = IsMenuKeyEvent(full, event, kMenuEventQueryOnly, nullptr, &index);
        ReleaseEvent(event);
        return matched ? UInt32(index) : 0;
    };
    auto command = [&](MenuCommand wanted) {
        MenuItemIndex index = 0;
        return GetIndMenuItemWithCommandID(full, wanted, 1, nullptr, &index) == noErr ? UInt32(index) : 0;
    };
    auto popUp = [&](const char* title) {
        mac::testing::QueueMenuChoiceByTitles({title});
        return UInt32(PopUpMenuSelect(full, 10, 10, 0));
    };
    const struct {
        const char* what;
        std::function<UInt32()> walk;
        UInt32 answer;
    } rows[] = {
        {"a pop-up chosen by its last title", [&] { return popUp("Last"); }, (kFullID << 16) | kFull},
        {"a pop-up chosen by a title it lacks", [&] { return popUp("None"); }, 0},
        {"the last item's key", [&] { return key('l'); }, kFull},
        {"a key that no item has", [&] { return key('q'); }, 0},
        {"the last item's command", [&] { return command('last'); }, kFull},
        {"a command that no item has", [&] { return command('none'); }, 0},
    };
    for (const auto& row : rows)
        EXPECT_EXIT(EndWalk(row.what, row.walk, row.answer), ::testing::ExitedWithCode(0), "") << row.what;
}

} // namespace
