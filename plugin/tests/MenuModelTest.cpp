/*
 * Checks the reference counts behind menu objects, their names, command handlers and saved
 * preferences submenu, and the edges of hot zones. Copies of a menu object share one fake native
 * menu and each holds a reference, so the tests count references and installed handlers while
 * copies come and go. The fixture compares the number of live fake menus before and after, so each
 * test using it must give back what it created.
 */
#include <gtest/gtest.h>

#include <list>

#include "FakeNativeMenu.h"
#include "TRMenu.h"

namespace {

struct MenuModel : ::testing::Test {
    int liveBefore = LiveFakeMenus();
    void TearDown() override
    {
        // Put back here because the switch would otherwise carry over into later tests. The test
        // body's locals are already gone at this point, so an extra live menu was never released.
        SetFakeCommandHandlers(false);
        EXPECT_EQ(liveBefore, LiveFakeMenus()) << "menus leaked";
    }
    // A menu owned by the objects made from it.
    FakeMenu* Adopted(const std::string& title, std::list<TRMenu>& keep)
    {
        FakeMenu* m = NewFakeMenu(title);
        keep.emplace_back(m);
        // Released only once the TRMenu in keep holds its own reference; the other way round the
        // count would reach zero first.
        trnative::ReleaseMenu(m);
        return m;
    }
};

TEST_F(MenuModel, CopiesShareTheMenuAndHoldTheirOwnReference)
{
    FakeMenu* m = NewFakeMenu("Title");
    {
        // The creation reference and the bar's make 2, the list's two copies 4, and other makes 5,
        // which self-assignment must not change.
        TRRootMenu bar(m, {}, "Layout", "File", true);
        EXPECT_EQ(2, m->references);
        std::list<TRRootMenu> list{bar, bar};
        EXPECT_EQ(4, m->references);
        TRMenu other(nullptr);
        other = list.front();
        EXPECT_EQ(5, m->references);
        other = other;
        EXPECT_EQ(5, m->references);
    }
    EXPECT_EQ(1, m->references);
    trnative::ReleaseMenu(m);
}

TEST_F(MenuModel, NamesOfBarsAndContextMenus)
{
    std::list<TRMenu> keep;
    TRRootMenu bar(Adopted("bar title", keep), {}, "", "", true);
    bar.SetName("Main");
    TRContextualMenu context(Adopted("Context", keep), {}, "File", "");
    TRMenu none(nullptr);
    EXPECT_EQ("Main", bar.GetName());
    EXPECT_EQ("Main", TRRootMenu(bar).GetName());
    EXPECT_EQ("Context", context.GetName());
    EXPECT_EQ("", none.GetName());
}

TEST_F(MenuModel, EachMenuHasItsOwnCommandHandlerUntilItsLastCopyGoes)
{
    SetFakeCommandHandlers(true);
    std::list<TRMenu> keep;
    FakeMenu* a = Adopted("A", keep);
    FakeMenu* b = Adopted("B", keep);
    std::list<TRFMMenu> entries;
    {
        TRFMMenu first(a, "One", "", false);
        TRFMMenu second(b, "Two", "", false);
        TRFMMenu noHandler(b, "Two", "", true);
        EXPECT_FALSE(noHandler.HasCommandHandler());
        entries.push_back(first);
        entries.push_back(second);
    }
    EXPECT_EQ(1, a->handlersInstalled) << "the list's copy keeps it";
    EXPECT_EQ(1, b->handlersInstalled);
    entries.pop_front();
    EXPECT_EQ(0, a->handlersInstalled) << "gone with its own menu";
    EXPECT_EQ(1, b->handlersInstalled) << "another file's menu keeps its own";
    entries.front().RemoveCommandHandler();
    EXPECT_EQ(0, b->handlersInstalled);
}

TEST_F(MenuModel, SavedPreferencesSubmenuIsHeldByEveryCopy)
{
    std::list<TRMenu> keep;
    FakeMenu* prefs = Adopted("Prefs", keep);
    {
        TRRootMenu bar(Adopted("bar", keep), {}, "", "", true);
        bar.SetSavedPrefsSubmenu(prefs);
        TRRootMenu copy(bar);
        // One reference each for keep, the bar and the copy. Clearing the bar's leaves the copy's
        // untouched, so the count falls to 2.
        EXPECT_EQ(3, prefs->references);
        bar.SetSavedPrefsSubmenu(nullptr);
        EXPECT_EQ(2, prefs->references);
    }
    EXPECT_EQ(1, prefs->references);
}

TEST(HotZone, ContainsPointsInsideOnly)
{
    // The top and left edges belong to the zone, the bottom and right do not: v runs from 20 to 39
    // and h from 10 to 29. An all-zero zone therefore holds no point, not even 0,0.
    TRRect zone{20, 10, 40, 30};  // top, left, bottom, right
    struct {
        int16_t v, h;
        bool inside;
    } rows[] = {{20, 10, true}, {39, 29, true}, {40, 20, false}, {30, 30, false}, {19, 15, false}, {25, 9, false}};
    for (const auto& r : rows)
        EXPECT_EQ(r.inside, TRZoneContains(zone, r.v, r.h)) << r.v << "," << r.h;
    EXPECT_FALSE(TRZoneContains(TRRect{}, 0, 0));
    EXPECT_TRUE(TRZoneIsEmpty(TRRect{}));
    EXPECT_FALSE(TRZoneIsEmpty(zone));
}

}  // namespace
