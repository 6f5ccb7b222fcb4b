/*
 * Checks which menu the manager's lists choose for a file, layout, mode and click position, and in
 * what order context menus are offered. The Lists helper derives from TRMenuLists so that it can
 * push entries straight into the lists, then calls the inherited lookups and turns their answers
 * into names. In the two rank tests the least specific entry is added first, so simply taking the
 * first match would not pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeNativeMenu.h"
#include "TRMenuLists.h"

namespace {

// The manager's lists filled by hand: each entry is named after what it is.
struct Lists : TRMenuLists {
    // Holds the creation reference of each fake menu, which the destructor gives back.
    std::vector<FakeMenu*> made;
    ~Lists()
    {
        // The entries go first and drop their own references, so that the loop below releases the
        // last one; the base class would otherwise keep them until after this body.
        mainMenus_.clear();
        altMenus_.clear();
        contextMenus_.clear();
        altContextMenus_.clear();
        for (FakeMenu* m : made)
            trnative::ReleaseMenu(m);
    }
    FakeMenu* New(const std::string& title)
    {
        made.push_back(NewFakeMenu(title));
        return made.back();
    }
    void Bar(const std::string& name, const std::string& file, const std::string& layout, int32_t mode)
    {
        // The layout comes before the file here, the reverse of TRContextualMenu below. The native
        // title can stay empty because a bar's name is set apart from it, while a context menu's
        // name is that title.
        TRRootMenu bar(New(""), {}, layout, file, true);
        bar.SetName(name);
        bar.SetMode(mode);
        mainMenus_.push_back(bar);
    }
    void AltBar(const std::string& name, int32_t mode)
    {
        TRRootMenu bar(New(""), {}, "", "", true);
        bar.SetName(name);
        bar.SetMode(mode);
        altMenus_.push_back(bar);
    }
    void Context(const std::string& name, const std::string& file, const std::string& layout, int32_t mode,
                 TRRect zone = {})
    {
        TRContextualMenu menu(New(name), zone, file, layout);
        menu.SetMode(mode);
        contextMenus_.push_back(menu);
    }
    void AltContext(const std::string& name, int32_t mode)
    {
        TRContextualMenu menu(New(name), {}, "", "");
        menu.SetMode(mode);
        altContextMenus_.push_back(menu);
    }
    // With three arguments Bar looks a bar up, with four it adds one.
    std::string Bar(const std::string& file, const std::string& layout, int32_t mode)
    {
        TRRootMenu* bar = FindMenuForContext(file, layout, mode);
        return bar ? bar->GetName() : "none";
    }
    std::string ContextAt(const std::string& file, const std::string& layout, int32_t mode, int16_t v, int16_t h)
    {
        // Starts as a non-null dummy so that the lookup has to write it. A false result must come
        // with null, read as "host's own"; a true result with null means the host's menu is
        // suppressed and nothing replaces it.
        TRContextualMenu* entry = reinterpret_cast<TRContextualMenu*>(1);
        bool applies = FindContextMenuAt(file, layout, mode, v, h, &entry);
        if (!applies)
            return entry ? "bad entry" : "host's own";
        return entry ? entry->GetName() : "suppressed";
    }
};

// The layout outweighs the mode: for List in Find mode, "List, any mode" beats "any layout, Find".
// Alternatives count only when the file has no fitting bar, and any-mode entries do not reach
// Layout mode.
TEST(MenuLists, MainBarRanks)
{
    Lists lists;
    lists.Bar("any layout, any mode", "Inv", "", kTRModeAny);
    lists.Bar("any layout, Find", "Inv", "", kTRModeFind);
    lists.Bar("List, any mode", "Inv", "List", kTRModeAny);
    lists.Bar("List, Browse", "Inv", "List", kTRModeBrowse);
    lists.AltBar("alt Preview", kTRModePreview);
    lists.AltBar("alt any", kTRModeAny);
    struct {
        const char* file;
        const char* layout;
        int32_t mode;
        const char* bar;
    } rows[] = {
        {"Inv", "List", kTRModeBrowse, "List, Browse"},
        {"Inv", "List", kTRModeFind, "List, any mode"},
        {"Inv", "Form", kTRModeFind, "any layout, Find"},
        {"Inv", "Form", kTRModeBrowse, "any layout, any mode"},
        {"Inv", "List", kTRModeLayout, "none"},
        {"inv", "List", kTRModeBrowse, "alt any"},  // names compare byte for byte
        {"Other", "", kTRModePreview, "alt Preview"},
        {"Other", "", kTRModeLayout, "none"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.bar, lists.Bar(r.file, r.layout, r.mode)) << r.file << "/" << r.layout << "/" << r.mode;
}

// Point 15,15 lies in both List zones and the entry with the exact mode wins; 30,30 is only in the
// larger zone, and 70,70 in neither, so the List entry without a zone is taken.
TEST(MenuLists, ContextMenuRanks)
{
    Lists lists;
    lists.Context("no zone, any layout", "Inv", "", kTRModeAny);
    lists.Context("no zone, List, any mode", "Inv", "List", kTRModeAny);
    lists.Context("zone, List, any mode", "Inv", "List", kTRModeAny, {0, 0, 50, 50});
    lists.Context("zone, List, Browse", "Inv", "List", kTRModeBrowse, {10, 10, 20, 20});
    lists.Context("zone on any layout", "Inv", "", kTRModeBrowse, {0, 0, 100, 100});
    lists.AltContext("alt Find", kTRModeFind);
    lists.AltContext("alt any", kTRModeAny);
    // The repeated call must not change the results. The file's own entry still wins on layout L;
    // on M, where no entry fits, the lookup applies with a null entry.
    lists.RemoveFMContextMenus("Suppressed");
    lists.RemoveFMContextMenus("Suppressed");
    lists.Context("own menu", "Suppressed", "L", kTRModeBrowse);
    struct {
        const char* file;
        const char* layout;
        int32_t mode;
        int16_t v, h;
        const char* menu;
    } rows[] = {
        {"Inv", "List", kTRModeBrowse, 15, 15, "zone, List, Browse"},
        {"Inv", "List", kTRModeBrowse, 30, 30, "zone, List, any mode"},
        {"Inv", "List", kTRModeBrowse, 70, 70, "no zone, List, any mode"},
        {"Inv", "Form", kTRModeBrowse, 70, 70, "no zone, any layout"},  // zones of any layout never apply
        {"Inv", "List", kTRModeLayout, 15, 15, "host's own"},
        {"Suppressed", "L", kTRModeBrowse, 1, 1, "own menu"},
        {"Suppressed", "M", kTRModeBrowse, 1, 1, "suppressed"},
        {"Other", "", kTRModeFind, 0, 0, "alt Find"},
        {"Other", "", kTRModePreview, 0, 0, "alt any"},
        {"Other", "", kTRModeLayout, 0, 0, "host's own"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.menu, lists.ContextAt(r.file, r.layout, r.mode, r.v, r.h))
            << r.file << "/" << r.layout << "/" << r.mode << " at " << r.v << "," << r.h;
    TRContextualMenu* entry = nullptr;
    Lists empty;
    EXPECT_FALSE(empty.FindContextMenuAt("Inv", "", kTRModeBrowse, 0, 0, &entry));
}

TEST(MenuLists, ApplicableMenusAreOfferedInRankOrder)
{
    Lists lists;
    lists.Context("zone, List, any", "Inv", "List", kTRModeAny, {0, 0, 5, 5});
    lists.Context("no zone, List, Browse", "Inv", "List", kTRModeBrowse);
    lists.Context("zone, any layout", "Inv", "", kTRModeBrowse, {0, 0, 5, 5});
    lists.Context("other file", "Else", "List", kTRModeBrowse);
    lists.AltContext("alt any", kTRModeAny);
    std::vector<std::string> offered;
    // No point is passed, so zones do not filter here, and even "zone, any layout" is offered,
    // which a click does not choose. Returning false asks for the next entry, so this walk records
    // the full order.
    EXPECT_FALSE(lists.ForEachApplicableMenuIn("Inv", "List", kTRModeBrowse, [&](TRContextualMenu& m) {
        offered.push_back(m.GetName());
        return false;
    }));
    // The exact-mode entry without a zone comes twice, so a callback has to cope with being given
    // the same menu again.
    EXPECT_EQ((std::vector<std::string>{"no zone, List, Browse", "no zone, List, Browse", "zone, List, any",
                                        "zone, any layout", "alt any"}),
              offered);
    std::string accepted;
    // Returning true ends the walk and becomes its result; otherwise accepted would end up holding
    // a later name.
    EXPECT_TRUE(lists.ForEachApplicableMenuIn("Inv", "List", kTRModeBrowse, [&](TRContextualMenu& m) {
        accepted = m.GetName();
        return m.GetName() == "zone, List, any";
    }));
    EXPECT_EQ("zone, List, any", accepted);

    // No custom context menu applies in Layout mode, so none is offered a key there.
    lists.Context("no zone, List, any", "Inv", "List", kTRModeAny);
    lists.AltContext("alt Layout", kTRModeLayout);
    offered.clear();
    // Returns true so that a single offer would fail both checks, even one of the alternative set
    // for Layout mode itself.
    EXPECT_FALSE(lists.ForEachApplicableMenuIn("Inv", "List", kTRModeLayout, [&](TRContextualMenu& m) {
        offered.push_back(m.GetName());
        return true;
    }));
    EXPECT_EQ(std::vector<std::string>{}, offered);
}

TEST(MenuLists, ByNameContextMenusFirstAlternativesNever)
{
    Lists lists;
    lists.Bar("Shared", "Inv", "", kTRModeAny);
    lists.Bar("Main", "Inv", "List", kTRModeAny);
    lists.Context("Shared", "Inv", "", kTRModeAny);
    lists.AltBar("Alt", kTRModeAny);
    // Starts true so that the first false proves the lookup wrote it. Likewise the failed search
    // for "Alt" must reset the true left by "Main".
    bool isMain = true;
    TRFMMenu* found = lists.FindMenuByName("Shared", &isMain);
    ASSERT_NE(nullptr, found);
    EXPECT_FALSE(isMain);
    EXPECT_EQ("", found->GetLayoutName());
    found = lists.FindMenuByName("Main", &isMain);
    ASSERT_NE(nullptr, found);
    EXPECT_TRUE(isMain);
    EXPECT_EQ(nullptr, lists.FindMenuByName("Alt", &isMain));
    EXPECT_FALSE(isMain);
}

}  // namespace
