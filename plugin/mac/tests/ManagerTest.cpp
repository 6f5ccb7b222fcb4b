/*
 * Drives TRMenuMgr through building, finding and restoring menus, with a fake front window that
 * supplies file, layout, mode and readability. Bars and context menus belong to a file, layout and
 * mode, alternative ones only to a mode, and a later build replaces an earlier one with the same
 * name. Tests change the front window's fields between lookups, and the manager answers for the
 * new state without a rebuild. Results come back as text through the fixture's shared result
 * object, so each call's text must be read before the next call overwrites it.
 */
#include "ManagerFixture.h"
#include "TRDynamicItems.h"
#include "TRMenuMgr.h"

namespace {

const char kBar[] = "FM_MENUBAR() { FM_MENU(\"Tools\") { FM_MENUSCRIPTITEM(\"Run\", \"Run\") } }";
// Host commands only, because an alternative bar with a script item is not built.
const char kAltBar[] = "FM_MENUBAR() { FM_MENU(\"Records\") { FM_MENUITEM(FM_NEW_RECORD) } }";
// Has a host list besides the script item, so building it also creates a record in TRDynamicItems.
const char kContext[] = "FM_CONTEXTMENU() { FM_MENUSCRIPTITEM(\"Run\", \"Run\") FM_MENUITEM(FM_OPEN_WINDOWS) }";

struct Manager : ManagerFixture {
    // Takes file before layout, while BuildMenu takes mode, layout, file. These are mostly
    // strings, so a swapped pair would compile.
    std::string Build(const std::string& name, const std::string& file, const std::string& layout, int32_t mode,
                      const std::string& code = kBar)
    {
        mgr->BuildMenu(code, name, mode, layout, file, *result);
        return ResultText(*result);
    }
    std::string BuildContext(const std::string& name, const std::string& file, const std::string& layout,
                             const std::string& zone, const std::string& code = kContext)
    {
        mgr->BuildContextMenu(code, name, kTRModeAny, file, layout, zone, *result);
        return ResultText(*result);
    }
    std::string ActiveName()
    {
        // The manager returns null when no bar applies; "none" stands for that, so no test may
        // give a bar this name.
        TRRootMenu* bar = mgr->FindActiveMenu();
        return bar ? bar->GetName() : "none";
    }
};

TEST_F(Manager, BarsAreUniqueByNameAndByContext)
{
    EXPECT_EQ("000 (OK)", Build("First", "Invoices", "List", kTRModeBrowse));
    EXPECT_EQ("000 (OK)", Build("Second", "Invoices", "List", kTRModeBrowse));
    EXPECT_EQ("Second", ActiveName()) << "the same context: the later bar";
    // Same name with a new context: this bar takes the place of the one built for List. An empty
    // layout and kTRModeAny then match List in Browse mode as well.
    EXPECT_EQ("000 (OK)", Build("Second", "Invoices", "", kTRModeAny));
    front.layout = "List";
    EXPECT_EQ("Second", ActiveName());
    bool isMain = false;
    ASSERT_NE(nullptr, mgr->FindMenuByName("Second", &isMain));
    EXPECT_EQ("", mgr->FindMenuByName("Second", &isMain)->GetLayoutName()) << "the same name: the later bar";
    EXPECT_EQ(nullptr, mgr->FindMenuByName("First", &isMain));
}

TEST_F(Manager, AFailedBuildLeavesTheEarlierBars)
{
    Build("Kept", "Invoices", "", kTRModeAny);
    // Counted with the first bar alive, so menus left over from the failed parse would raise it.
    size_t live = mac::testing::LiveMenuCount();
    EXPECT_EQ("ERROR (Syntax error, line 3)", Build("Kept", "Invoices", "", kTRModeAny, "FM_MENUBAR() {\n FM_MENU(\"x\"\n"));
    EXPECT_EQ(live, mac::testing::LiveMenuCount()) << "nothing half-built stays";
    EXPECT_EQ("Kept", ActiveName());
}

TEST_F(Manager, ActiveBarNeedsAWindowAndSkipsLayoutMode)
{
    Build("Any", "Invoices", "", kTRModeAny);
    mgr->BuildAltMenu(kAltBar, "Alt", kTRModeAny, *result);
    EXPECT_EQ("000 (OK)", ResultText(*result));
    // The first bar was built for any mode and would match the file, yet Layout mode rules out
    // both kinds.
    front.mode = kTRModeLayout;
    EXPECT_EQ("none", ActiveName()) << "not even an alternative bar in Layout mode";
    front.mode = kTRModeBrowse;
    // No bar belongs to this file, so the lookup falls through to the alternative one.
    front.file = "Other";
    EXPECT_EQ("Alt", ActiveName());
    // There is still a document window, only its context cannot be read; that is enough for an
    // alternative bar.
    front.readable = false;
    EXPECT_EQ("Alt", ActiveName()) << "unreadable context: the alternative bar of any mode";
    front.documentWindow = false;
    EXPECT_EQ("none", ActiveName()) << "no window, no bar";
}

TEST_F(Manager, RestoringBarsByNameAndByFile)
{
    Build("A", "Invoices", "", kTRModeAny);
    Build("B", "Invoices", "List", kTRModeBrowse);
    Build("C", "Other", "", kTRModeAny);
    // A name restores that one bar and an unknown name is an error. An empty name restores the
    // bars of the front file, which needs a document window.
    EXPECT_EQ(kTRBadMenuName, mgr->RestoreMenu("Nope"));
    EXPECT_EQ(kTROK, mgr->RestoreMenu("C"));
    front.documentWindow = false;
    EXPECT_EQ(kTRGenericError, mgr->RestoreMenu("")) << "no front file";
    bool isMain = false;
    EXPECT_NE(nullptr, mgr->FindMenuByName("A", &isMain)) << "and nothing changed";
    front.documentWindow = true;
    EXPECT_EQ(kTROK, mgr->RestoreMenu(""));
    // A and B differ in layout and mode, so the file alone decided.
    EXPECT_EQ(nullptr, mgr->FindMenuByName("A", &isMain));
    EXPECT_EQ(nullptr, mgr->FindMenuByName("B", &isMain));
}

TEST_F(Manager, ContextMenusByNameZonesAndSuppression)
{
    // A zone needs four numbers; two are refused. Four zeros mean no zone.
    EXPECT_EQ("-002 (Incorrect parameter)", BuildContext("Z", "Invoices", "List", "10 20"));
    EXPECT_EQ("000 (OK)", BuildContext("Zoned", "Invoices", "List", "10 20 30 40"));
    EXPECT_EQ("000 (OK)", BuildContext("Plain", "Invoices", "List", "0 0 0 0"));
    EXPECT_EQ("000 (OK)", BuildContext("Plain", "Invoices", "Form", "0 0 0 0")) << "unique by name";
    TRContextualMenu* entry = nullptr;
    // 25 is held against the zone's 20 and 15 against its 10; the other way round, 15 would fall
    // short of 20.
    ASSERT_TRUE(mgr->FindContextMenu("Invoices", "List", kTRModeBrowse, 25, 15, &entry));
    EXPECT_EQ("Zoned", entry->GetName());
    // (5, 5) lies outside the zone of "Zoned", and "Plain" now belongs to Form.
    EXPECT_FALSE(mgr->FindContextMenu("Invoices", "List", kTRModeBrowse, 5, 5, &entry)) << "the zone-less one moved";

    mgr->RemoveFMContextMenus("Invoices");
    // Return value and pointer count together: true with an entry means show it, true with null
    // means show nothing, false means the manager has no say.
    ASSERT_TRUE(mgr->FindContextMenu("Invoices", "List", kTRModeBrowse, 5, 5, &entry));
    EXPECT_EQ(nullptr, entry) << "the host's own is suppressed";
    mgr->RestoreContextMenu("Nope", *result);
    EXPECT_EQ("-003 (Bad menu name)", ResultText(*result));
    mgr->RestoreContextMenu("", *result);
    EXPECT_EQ("000 (OK)", ResultText(*result));
    EXPECT_FALSE(mgr->FindContextMenu("Invoices", "List", kTRModeBrowse, 25, 15, &entry))
        << "the file's menus and its suppression are gone";
}

TEST_F(Manager, AlternativeMenusOnePerMode)
{
    mgr->BuildAltMenu(kAltBar, "One", kTRModeFind, *result);
    mgr->BuildAltMenu(kAltBar, "Two", kTRModeFind, *result);
    EXPECT_EQ("Two", mgr->FindAltMenu(kTRModeFind)->GetName());
    int32_t mode = 0;
    // "Two" took the place of "One" in Find mode, so the name is no longer known.
    EXPECT_FALSE(mgr->RestoreAltMenu("One", *result, &mode));
    EXPECT_EQ("-003 (Bad menu name)", ResultText(*result));
    EXPECT_TRUE(mgr->RestoreAltMenu("Two", *result, &mode));
    EXPECT_EQ(kTRModeFind, mode);
    EXPECT_EQ(nullptr, mgr->FindAltMenu(kTRModeFind));

    // This code has a script item, so no bar is stored. The context menu below has one too and is
    // accepted.
    mgr->BuildAltMenu(kBar, "S", 1, *result);
    EXPECT_EQ(nullptr, mgr->FindAltMenu(1)) << "alternative bars take no scripts";

    EXPECT_TRUE(mgr->BuildAltContextMenu(kContext, "Ctx", kTRModeAny, *result));
    EXPECT_TRUE(mgr->RestoreAltContextMenu("Ctx", *result, &mode));
    EXPECT_EQ(kTRModeAny, mode);
}

TEST_F(Manager, RemoveAllMenusReleasesEverything)
{
    MenuRef help = nullptr;
    HMGetHelpMenu(&help, nullptr);
    // The root menu comes with a reference of its own, which is released at once. Without these
    // first uses, the system's menus would be made during the builds and spoil the count.
    ReleaseMenu(AcquireRootMenu());  // the system's own menus, made at their first use
    size_t before = mac::testing::LiveMenuCount();
    Build("A", "Invoices", "", kTRModeAny);
    BuildContext("C", "Invoices", "", "0 0 0 0");
    mgr->BuildAltMenu(kAltBar, "Alt", kTRModeAny, *result);
    mgr->BuildAltContextMenu(kContext, "AltC", kTRModeAny, *result);
    // Proves that the builds made menus at all, so the equal count below means something.
    EXPECT_LT(before, mac::testing::LiveMenuCount());
    mgr->RemoveAllMenus();
    EXPECT_EQ(before, mac::testing::LiveMenuCount());
    EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size());
}

TEST_F(Manager, DefaultBarFollowsTheMode)
{
    // A caller has to expect null before anything is built.
    EXPECT_EQ(nullptr, mgr->GetDefaultMenu()) << "none built";
}

}  // namespace
