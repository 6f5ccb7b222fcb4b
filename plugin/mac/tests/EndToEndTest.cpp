// The menu manager with its event handlers in the simulated host of one profile (KST_HOST_PROFILE),
// driven as a user drives the host: menus chosen by their titles, keys, clicks, layout and mode
// changes, and the host changing its own bar. The effects are read from the host's log.
#include <algorithm>
#include <functional>

#include "FMNameTables.h"
#include "FakeFront.h"
#include "HostFixture.h"
#include "PluginOfProfile.h"
#include "TRBarUpkeep.h"
#include "TRDynamicItems.h"
#include "TRHostFrontWindow.h"
#include "TRHostIdentity.h"
#include "TRHostWindows.h"
#include "TRMacMenus.h"
#include "TRMenuHandlers.h"
#include "TRMenuMgr.h"
#include "corvid/HostCallRecord.h"
#include "fmx/AppShim.h"
#include "fmx/ExternCallBlock.h"
#include "host/BarView.h"
#include "host/UserActions.h"
#include "mac/CFBundle.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"
#include "mac/testing/Watchdog.h"

namespace {

using fmx::testing::V;
using trellium::testing::PluginOfProfile;

// Each test builds bars or context menus from code text through mgr_, acts through User() and
// compares the host's log and live menus with what should have happened. SetUp makes the host's
// objects first, then the manager and its handlers; TearDown takes them away and checks that the
// host's bar is back and no handlers or menus stay behind. Scripts chosen from a menu are queued,
// so a test calls Idle() before it counts runs. V() splits many expectations at 55, where the
// application menu moves from Carbon to AppKit.
const char kBar[] = R"(FM_MENUBAR() {
FM_APPMENU("Invoicer") { FM_MENUSCRIPTITEM("About Invoicer", "About") }
FM_MENU("Records") { FM_MENUITEM(FM_NEW_RECORD) FM_MENUSCRIPTITEM("Report", "Report", CTRL+ALT+"r", STRING:"rep") }
FM_MENU("Tools") { FM_MENUSCRIPTITEM("Missing", "No Such Script") FM_MENUITEM(FM_HELP) FM_MENUITEM(FM_QUIT) }
})";
// CTRL in the code text means the Command key here: the tests press k with cmd to run the first
// item.
const char kContext[] = R"(FM_CONTEXTMENU() {
FM_MENUSCRIPTITEM("Context Report", "Report", CTRL+"k")
FM_MENUITEM(FM_NEW_RECORD)
})";

class EndToEnd : public fmx::testing::HostTest {
protected:
    void SetUp() override
    {
        // Managers that already exist are dropped first, because these tests need them made with
        // the plug-in's bundle.
        DestroyManagers();
        // The array's size counts the closing zero, which is not part of the path, hence the - 1.
        CFURLRef url = CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(TRELLIUM_BUNDLE), CFIndex(sizeof TRELLIUM_BUNDLE - 1), true);
        bundle_ = CFBundleCreate(nullptr, url);
        CFRelease(url);
        CreateManagers(bundle_);  // libappshim beside the bundle's executable
        PluginOfProfile::Make();
        TRUsePluginHostIdentity();
        TRDynamicItems::Create();
        db_ = &Host().OpenDatabase("Invoices.fp7");
        for (const char* layout : {"List", "Entry"})
            Host().AddLayout(*db_, layout);
        for (const char* script : {"About", "Report", "Errors", "Quit Script"})
            Host().AddScript(*db_, script);
        window_ = &Objects().OpenWindow(*db_, "Invoices", db_->FindLayout("List"));
        sim_->FillMenuBarLists();
        // Taken before a custom bar exists. Tests use it to tell the host's bar from an installed
        // copy, and TearDown expects it back.
        hostRoot_ = Root();
        // Handlers are counted before the warm-up, which must leave none behind. Menus are counted
        // after it, because those the system makes at first use stay alive and belong in the
        // baseline.
        handlersBefore_ = mac::testing::CountAllEventHandlers();
        WarmUp();
        menusBefore_ = mac::testing::LiveMenuCount();
        mgr_ = std::make_unique<TRMenuMgr>(front_);
        ASSERT_TRUE(mgr_->CreateDefaultMenus());
        // The first hook stands in for opening help: it notes the command and returns true, so a
        // test can see that help was asked for without anything opening.
        mgr_->SetPluginHooks({[this](int32_t command) {
                                  helpOpened_.push_back(command);
                                  return true;
                              },
                              nullptr, nullptr});
        // From version 55 the application menu is AppKit's, and the shim calls this function to
        // bring its items up to date. Before that there is nothing to register.
        if (V() >= 55)
            fmx::ShimInitApplMenu(1, TRApplMenuItemUpdate);
        ASSERT_TRUE(InstallMenuHandlers(*mgr_));
        // Lets the events that installation posted run out and then empties the log, so the counts
        // in a test start from its own actions.
        sim_->RunEventLoop();
        Host().Log().Clear();
    }
    void TearDown() override
    {
        // Giving the host its bar back walks every menu built, however large.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mac::testing::Watchdog watchdog("the teardown of " + test, std::chrono::seconds(30));
        // The bars go while the handlers are still installed, and the event loop runs once more
        // before the checks, so that work posted by the removal is done by then.
        mgr_->RemoveAllMenus();
        RemoveMenuHandlers();
        sim_->RunEventLoop();
        EXPECT_EQ(hostRoot_, Root()) << "the host's bar is back";
        // The manager goes before the counts, or its own menus would be counted as left behind.
        mgr_.reset();
        EXPECT_EQ(handlersBefore_, mac::testing::CountAllEventHandlers()) << "handlers left behind";
        // Fewer menus than at the start are accepted; only more would mean that some were left.
        EXPECT_GE(menusBefore_, mac::testing::LiveMenuCount()) << "menus left behind";
        EXPECT_EQ(0u, TRDynamicItems::GetInstance().Size());
        TRDynamicItems::Destroy();
        for (host::HostWindow* w : Objects().Windows())
            Objects().CloseWindow(*w);
        PluginOfProfile::Destroy();
        HostTest::TearDown();
        // The reference kept since SetUp is released last, after the managers made from the bundle
        // are gone.
        CFRelease(bundle_);
    }

    // A bar installed and removed once, so that what the system makes at its first use (the Help
    // menu, the host's menus) is not counted as left behind.
    void WarmUp()
    {
        // Once per process is enough, since what first use makes outlives the test. The manager
        // here is a separate local one, without handlers, so nothing of it remains for the test
        // that follows.
        static bool done = false;
        if (done)
            return;
        done = true;
        TRMenuMgr mgr(front_);
        fmx::DataAutoPtr result;
        if (mgr.CreateDefaultMenus())
            mgr.BuildMenu(kBar, "WarmUp", kTRModeAny, "", "Invoices", *result);
        sim_->RunEventLoop();
        mgr.RemoveAllMenus();
        sim_->RunEventLoop();
    }
    // The reference is given back at once, so the result is borrowed: good for comparing and
    // reading while that menu is the root, and a caller must not release it.
    static MenuRef Root()
    {
        MenuRef root = AcquireRootMenu();
        ReleaseMenu(root);
        return root;
    }
    // What the user does, as a scenario line.
    void User(const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(host::RunUserCommand(*sim_, words, error));
        ASSERT_EQ("", error);
    }
    // The host's idle call: queued script runs, then the plug-in's upkeep.
    void Idle()
    {
        // Marks what follows as made within the host's idle call, as it would be in the running
        // host. The event loop at the end delivers what the upkeep posted.
        __Corvid__::HostCallScope call(__Corvid__::HostCallRecord::kHostCall, fmx::kCallIdle);
        fmx::IdleTaskMgr::GetInstance().RunTasks();
        mgr_->Idle();
        sim_->RunEventLoop();
    }
    // Each bar belongs to the file Invoices. The manager takes the mode before the layout, the
    // other way round from this helper.
    std::string Build(const std::string& code, const std::string& name, const std::string& layout, int32_t mode)
    {
        fmx::DataAutoPtr result;
        mgr_->BuildMenu(code, name, mode, layout, "Invoices", *result);
        sim_->RunEventLoop();
        return ResultText(*result);
    }
    // Zelo_ChangeItem.
    std::string Change(const std::string& location, const std::string& code)
    {
        fmx::DataAutoPtr result;
        // With true the new code replaces the item at the location; with false, as other tests
        // call it, the code goes in as an additional item.
        mgr_->SetItem(location, code, true, *result);
        sim_->RunEventLoop();
        return ResultText(*result);
    }
    // The zone is a text of four numbers in layout coordinates; "0 0 0 0" stands for the whole
    // layout. The menu applies in any mode the manager allows context menus in.
    std::string BuildContext(const std::string& name, const std::string& layout, const std::string& zone)
    {
        fmx::DataAutoPtr result;
        mgr_->BuildContextMenu(kContext, name, kTRModeAny, "Invoices", layout, zone, *result);
        return ResultText(*result);
    }
    std::vector<std::string> Lines(const std::string& topic) const { return Host().Log().Topic(topic); }
    // Lines of the topic that begin with the text.
    size_t Count(const std::string& topic, const std::string& start) const
    {
        std::vector<std::string> lines = Lines(topic);
        // rfind from position 0 can match only at the start, so this tests for a prefix without
        // searching the whole line.
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }
    // The space after the name ends it, so a script whose name merely begins the same is not
    // counted.
    size_t ScriptRuns(const std::string& script) const { return Count("script", "run Invoices.fp7::" + script + " "); }
    std::string Installed() const { return mgr_->InstalledMenu() ? mgr_->InstalledMenu()->GetName() : "none"; }
    // Looks through the root menu, so it reads the text shown now. A command found nowhere gives
    // an empty text.
    static std::string TextOfCommand(MenuCommand command)
    {
        TRFoundItem item = TRItemWithCommand(nullptr, command);
        return item ? TRItemText(item.menu, item.index) : "";
    }

    // Declared before mgr_, which is built on it, so it is also destroyed after it.
    TRHostFrontWindow front_;
    std::unique_ptr<TRMenuMgr> mgr_;
    CFBundleRef bundle_ = nullptr;
    host::Database* db_ = nullptr;
    host::HostWindow* window_ = nullptr;
    // A test that makes the host replace its bar has to store the new one here, or the check in
    // TearDown compares with a bar that is gone.
    MenuRef hostRoot_ = nullptr;
    ItemCount handlersBefore_ = 0;
    size_t menusBefore_ = 0;
    std::vector<int32_t> helpOpened_;
};

// The copy holds the application menu first, then the bar's own menus, then the hidden item. Later
// tests count on this: Records is item 2 of the root and Tools item 3.
TEST_F(EndToEnd, TheInstalledCopyReplacesTheHostsBar)
{
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    MenuRef root = Root();
    ASSERT_NE(hostRoot_, root);
    ASSERT_EQ(root, AsMenuRef(mgr_->InstalledMenu()->GetMenu()));
    std::vector<std::string> texts;
    for (MenuItemIndex i = 1; i <= CountMenuItems(root); ++i)
        texts.push_back(TRItemText(root, i));
    EXPECT_EQ((std::vector<std::string>{kTRAppleMenuTitle, "Records", "Tools", "Hidden"}), texts);
    MenuItemAttributes hidden = 0;
    GetMenuItemAttributes(root, CountMenuItems(root), &hidden);
    EXPECT_TRUE(hidden & kMenuItemAttrHidden);
    EXPECT_EQ("Invoicer", trnative::MenuTitle(TRItemSubmenu(root, 1))) << "the application menu shows the caption";
    // From version 55 the user sees Quit and Hide in AppKit's menu, so the caption is looked for
    // there. Before that the Carbon items carry it, and Quit must also have its Command-Q.
    if (V() >= 55) {
        std::string appMenu = sim_->AppKit()->DumpApplicationMenu();
        EXPECT_NE(std::string::npos, appMenu.find("Quit Invoicer")) << appMenu;
        EXPECT_NE(std::string::npos, appMenu.find("Hide Invoicer")) << appMenu;
    } else {
        EXPECT_NE(std::string::npos, TextOfCommand(kHICommandQuit).find("Invoicer")) << TextOfCommand(kHICommandQuit);
        EXPECT_NE(std::string::npos, TextOfCommand(kHICommandHide).find("Invoicer")) << TextOfCommand(kHICommandHide);
        TRFoundItem quit = TRItemWithCommand(nullptr, kHICommandQuit);
        CharParameter key = 0;
        GetItemCmd(quit.menu, quit.index, &key);
        EXPECT_EQ('Q', key);
    }

    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    TRGetHelpMenu(&help, &first);
    // The notice is found by its command, which the plug-in gives it. From version 55 the Help
    // menu gets no such item, so the same search must come back empty.
    TRFoundItem none = TRItemWithCommand(help, kHICommandAppHelp);
    if (V() < 55) {
        ASSERT_TRUE(none) << "a bar without Help says so";
        EXPECT_EQ("Help is not available", TRItemText(none.menu, none.index));
        EXPECT_FALSE(IsMenuItemEnabled(none.menu, none.index));
    } else {
        EXPECT_FALSE(none);
    }
}

// The application menu as the user sees it: from version 55 on the AppKit menu the host shows,
// before it the Carbon menu of the bar's first item. Its visible items, and the texts of its
// Hide and Quit items (hidden or not).
struct ShownAppMenu {
    std::vector<std::string> visible;
    std::string hide, quit;
};

// Reads the menu without changing it. In AppKit, Hide and Quit are told by their actions and in
// Carbon by their commands, because their texts are exactly what the tests want to compare. An
// item that is not found leaves its text empty.
ShownAppMenu AppMenuShown(host::SimulatedHost& sim, MenuRef root)
{
    ShownAppMenu shown;
    if (V() >= 55) {
        std::shared_ptr<appkit::NSMenu> menu = sim.AppKit()->ApplicationMenu();
        for (long i = 0; menu && i < menu->numberOfItems(); ++i) {
            const appkit::NSMenuItem& item = *menu->itemAtIndex(i);
            if (!item.isSeparatorItem() && !item.isHidden())
                shown.visible.push_back(item.title());
            if (item.action() == "hide:")
                shown.hide = item.title();
            if (item.action() == "cmdQuit:")
                shown.quit = item.title();
        }
        return shown;
    }
    MenuRef menu = TRItemSubmenu(root, 1);
    for (MenuItemIndex i = 1; menu && i <= CountMenuItems(menu); ++i) {
        MenuItemAttributes attributes = 0;
        GetMenuItemAttributes(menu, i, &attributes);
        if (!(attributes & (kMenuItemAttrHidden | kMenuItemAttrSeparator)))
            shown.visible.push_back(TRItemText(menu, i));
    }
    // Each command is paired with the field its text goes to. The search covers the root menu
    // instead of the first menu alone, so the item is found wherever the host keeps it.
    for (auto [command, text] : {std::pair{kHICommandHide, &shown.hide}, std::pair{kHICommandQuit, &shown.quit}})
        if (TRFoundItem item = TRItemWithCommand(nullptr, command))
            *text = TRItemText(item.menu, item.index);
    return shown;
}

TEST_F(EndToEnd, TheApplicationMenuShowsEachItemOnceWithTheApplicationsName)
{
    // In this order: a bar without a caption follows one with, so the host's name must come back.
    const struct {
        const char* what;
        const char* code;
        const char* name;  // in Hide and Quit
        std::vector<std::string> ownItems;
    } rows[] = {
        {"caption and an item", R"(FM_MENUBAR() { FM_APPMENU("Invoicer") { FM_MENUSCRIPTITEM("About Invoicer", "About") }
            FM_MENU("Records") { FM_MENUITEM(FM_NEW_RECORD) } })",
         "Invoicer", {"About Invoicer"}},
        {"no application menu", R"(FM_MENUBAR() { FM_MENU("Records") { FM_MENUITEM(FM_NEW_RECORD) } })",
         "FileMaker Pro", {}},
        {"an item, no caption", R"(FM_MENUBAR() { FM_APPMENU() { FM_MENUSCRIPTITEM("About Invoicer", "About") }
            FM_MENU("Records") { FM_MENUITEM(FM_NEW_RECORD) } })",
         "FileMaker Pro", {"About Invoicer"}},
        {"caption, no items", R"(FM_MENUBAR() { FM_APPMENU("Invoicer") { } FM_MENU("Records") { FM_MENUITEM(FM_NEW_RECORD) } })",
         "Invoicer", {}},
    };
    auto expectShown = [this](const std::string& name, const std::vector<std::string>& ownItems) {
        ShownAppMenu shown = AppMenuShown(*sim_, Root());
        // Sorting puts equal texts side by side, where adjacent_find sees them: About, Hide, About
        // becomes About, About, Hide. A copy is sorted so that a failure prints the items in menu
        // order.
        std::vector<std::string> sorted = shown.visible;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            << "an item shown twice: " << ::testing::PrintToString(shown.visible);
        for (const std::string& own : ownItems)
            EXPECT_NE(shown.visible.end(), std::find(shown.visible.begin(), shown.visible.end(), own)) << own;
        EXPECT_EQ("Hide " + name, shown.hide);
        EXPECT_EQ("Quit " + name, shown.quit);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Same name and context each time, so a row's bar takes the place of the one before it
        // with no clean-up between.
        ASSERT_EQ("000 (OK)", Build(row.code, "Main", "", kTRModeAny));
        expectShown(row.name, row.ownItems);
    }
    SCOPED_TRACE("the host's own bar again");
    Objects().SetMode(*window_, 2);  // Layout mode: no custom bar
    Idle();
    ASSERT_EQ("none", Installed());
    // Before version 55 no item is asked for by name here; the check for doubles and the Hide and
    // Quit texts still apply.
    expectShown("FileMaker Pro", V() >= 55 ? std::vector<std::string>{"About FileMaker Pro"} : std::vector<std::string>{});
    Objects().SetMode(*window_, 0);
}

TEST_F(EndToEnd, TheBarFollowsLayoutAndMode)
{
    // Read before the first build, while the host's own text is still in place, and compared once
    // its bar is back.
    std::string hostQuit = TextOfCommand(kHICommandQuit);
    ASSERT_EQ("000 (OK)", Build(kBar, "Any", "", kTRModeAny));
    // Both bars fit layout List in Browse mode. On layout Entry only the first does, so the move
    // there must change the bar.
    ASSERT_EQ("000 (OK)", Build(kBar, "List", "List", kTRModeBrowse));
    EXPECT_EQ("List", Installed()) << "a layout's own bar beats one for every mode";
    User({"goto", "Invoices", "Entry"});
    EXPECT_EQ("List", Installed()) << "nothing changes before the next idle";
    Idle();
    EXPECT_EQ("Any", Installed());
    Objects().SetMode(*window_, 2);  // Layout mode: the host's own bar
    Idle();
    EXPECT_EQ("none", Installed());
    EXPECT_EQ(hostRoot_, Root());
    EXPECT_EQ(hostQuit, TextOfCommand(kHICommandQuit)) << "the host's own texts are back";
    // No idle follows this mode change, so only the click can be what brings the bar back.
    Objects().SetMode(*window_, 0);
    Host().Log().Clear();
    User({"click", "Invoices", "50", "50"});  // the click's 'TRNT' installs the bar again
    EXPECT_EQ("Any", Installed());
}

TEST_F(EndToEnd, ChosenItemsRunHostCommandsAndScripts)
{
    // The log is not emptied within this test, so the counts below add up from step to step.
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    User({"choose", "Records", "New Record"});
    EXPECT_EQ(1u, Count("menu", "ran Records > New Record (FM_NEW_RECORD)")) << Host().Log().Text();

    User({"choose", "Records", "Report"});
    EXPECT_EQ(0u, ScriptRuns("Report")) << "queued until idle";
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();
    EXPECT_EQ("rep", mgr_->GetLastItemString());
    EXPECT_EQ("Report", mgr_->GetLastScriptName());

    // The item names a script the file does not have. Without an error script this ends in one
    // alert, at once and without an idle.
    User({"choose", "Tools", "Missing"});
    EXPECT_EQ(1u, Lines("alert").size()) << "no error script: the alert";
    EXPECT_NE(std::string::npos, Host().Log().Text().find(
                                     "The following script can not be found in the current file: No Such Script"));
    fmx::DataAutoPtr result;
    // From here a missing script runs Errors instead. The alert count must stay at the 1 from
    // before.
    mgr_->SetErrScript("Errors", *result);
    User({"choose", "Tools", "Missing"});
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Errors")) << Host().Log().Text();
    EXPECT_EQ(1u, Lines("alert").size());

    // The bar's application-menu item: in the AppKit application menu from version 55 on.
    if (V() >= 55)
        User({"appmenu", "0"});
    else
        User({"choose", kTRAppleMenuTitle, "About Invoicer"});
    Idle();
    EXPECT_EQ(1u, ScriptRuns("About")) << Host().Log().Text();

    // Remembered so that the next choice can be shown to add nothing: help goes to the hook and
    // not to the host as a menu command.
    size_t commands = Lines("menu").size();
    // The second item of Tools is FM_HELP. Its text comes from the host's menus, so it is read
    // from the bar and not written out here.
    User({"choose", "Tools", TRItemText(TRItemSubmenu(Root(), 3), 2)});
    EXPECT_EQ(std::vector<int32_t>{134}, helpOpened_) << "help opens without an event";
    EXPECT_EQ(commands, Lines("menu").size());

    // The third item of Tools is FM_QUIT. It is chosen last, after all the steps that need a
    // running host.
    User({"choose", "Tools", TRItemText(TRItemSubmenu(Root(), 3), 3)});
    EXPECT_EQ(1u, Count("host", "quit")) << "Quit reaches the host once: " << Host().Log().Text();
}

// Every host command of this version's standard Browse bar builds as an item of a custom bar: its
// place in the standard bar must map onto the host's live bar (from version 56 through the AppKit
// main menu's Carbon menus, from 55 the Help menu included).
TEST_F(EndToEnd, EveryHostCommandOfTheStandardBarBuilds)
{
    int built = 0;
    for (size_t row = 0; row < kFMItemNamesCount; ++row) {
        int32_t path[4];
        // A command without a place in this version's standard bar cannot be built from it, so it
        // is passed over and not counted.
        if (!mgr_->DefaultCommandPath(int32_t(kFMItemNames[row].id), path))
            continue;
        std::string code = std::string("FM_MENUBAR() { FM_MENU(\"T\") { FM_MENUITEM(") + kFMItemNames[row].name + ") } }";
        // Each build replaces the one before, as name and context stay the same. EXPECT lets the
        // loop go on, so one run lists all the commands that fail.
        EXPECT_EQ("000 (OK)", Build(code, "Commands", "", kTRModeAny)) << kFMItemNames[row].name;
        ++built;
    }
    // If no command had a path, the loop would pass without building anything; this makes sure it
    // did real work.
    EXPECT_GT(built, 100);
}

TEST_F(EndToEnd, AListEntrySelectsTheHostsEntryAtItsIndex)
{
    Objects().OpenWindow(*db_, "Invoices - 2", db_->FindLayout("List"));
    // The new window came to the front, so the first is selected again before the host fills its
    // lists; both windows are then in them.
    Objects().SelectWindow(*window_);
    sim_->FillMenuBarLists();
    // First stands before the list, so an entry's place in this menu is one more than its place in
    // the list. The host must be given the place in its own list.
    const std::string bar = R"(FM_MENUBAR() {
FM_MENU("Views") { FM_MENUSCRIPTITEM("First", "Report") FM_MENUITEM(FM_OPEN_WINDOWS) FM_MENUSCRIPTITEM("Last", "Report") }
})";
    ASSERT_EQ("000 (OK)", Build(bar, "Main", "", kTRModeAny));
    User({"choose", "Views", "Invoices - 2"});
    std::vector<std::string> ran = Lines("menu");
    ASSERT_EQ(1u, ran.size()) << Host().Log().Text();
    // The space after the name matters: it ends the title, so that a longer one beginning the same
    // does not match.
    EXPECT_NE(std::string::npos, ran[0].find("> Invoices - 2 ")) << ran[0];
}

// The host brings its lists up to date as a menu opens: a window opened after the bar was built
// is listed when the user opens the menu.
TEST_F(EndToEnd, AListShowsWhatTheHostHasWhenItsMenuOpens)
{
    const std::string bar = R"(FM_MENUBAR() {
FM_MENU("Views") { FM_MENUITEM(FM_OPEN_WINDOWS) }
})";
    ASSERT_EQ("000 (OK)", Build(bar, "Main", "", kTRModeAny));
    // Opened after the build, and FillMenuBarLists is not called here, so the new window can reach
    // the menu only through the update made as the menu opens.
    Objects().OpenWindow(*db_, "Invoices - 3", db_->FindLayout("List"));
    Objects().SelectWindow(*window_);
    Host().Log().Clear();
    User({"choose", "Views", "Invoices - 3"});
    std::vector<std::string> ran = Lines("menu");
    ASSERT_EQ(1u, ran.size()) << Host().Log().Text();
    EXPECT_NE(std::string::npos, ran[0].find("> Invoices - 3 ")) << ran[0];
}

// In Find mode the host shows its Find bar: the Go to Request commands, which only that bar holds,
// build as items of a custom bar and run the host's own items.
TEST_F(EndToEnd, GoToRequestCommandsBuildInFindMode)
{
    // Mode 1 is Find. The idle that follows lets the manager take note of the host's Find bar
    // before the commands are looked up in it.
    Objects().SetMode(*window_, 1);
    Idle();
    for (const char* name : {"FM_GO_TO_NEXT_REQUEST", "FM_GO_TO_PREVIOUS_REQUEST", "FM_GO_TO_SPECIFIED_REQUEST"}) {
        uint32_t id = 0;
        int32_t path[4];
        ASSERT_TRUE(TRGetFMMenuItemID(name, &id)) << name;
        // Shows that the command has a place in the Find bar; without one, the build below could
        // not lead to a host item.
        ASSERT_TRUE(mgr_->DefaultCommandPath(int32_t(id), path)) << name << " is in every version's Find bar";
        std::string code = std::string("FM_MENUBAR() { FM_MENU(\"T\") { FM_MENUITEM(") + name + ") } }";
        ASSERT_EQ("000 (OK)", Build(code, "Requests", "", kTRModeFind)) << name;
        Host().Log().Clear();
        // The bar has no application menu of its own, yet its first menu is item 2, because the
        // first item is kept for the application menu.
        User({"choose", "T", TRItemText(TRItemSubmenu(Root(), 2), 1)});
        std::vector<std::string> ran = Lines("menu");
        ASSERT_EQ(1u, ran.size()) << name << "\n" << Host().Log().Text();
        EXPECT_NE(std::string::npos, ran[0].find(std::string(" (") + name + ")")) << ran[0];
    }
    // The bars were built for Find mode only, so back in Browse mode none applies and the host's
    // own must be shown.
    Objects().SetMode(*window_, 0);
    Idle();
    EXPECT_EQ(hostRoot_, Root()) << "back in Browse mode the host shows its Browse bar";
}

TEST_F(EndToEnd, AScriptRunsInTheInstalledBarsFile)
{
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    host::Database& other = Host().OpenDatabase("Other.fp7");
    Host().AddLayout(other, "Start");
    // No idle comes after this, so the bar of Invoices stays installed while a window of Other is
    // in front.
    Objects().OpenWindow(other, "Other", other.FindLayout("Start"));  // in front, the bar not yet changed
    ASSERT_EQ("Main", Installed());
    // Only Invoices has a script Report. Looked up in the front file it would be missing and raise
    // an alert, so one run and no alert show that the installed bar's file was used.
    mgr_->RunMenuScript("Report", "");
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();
    EXPECT_EQ(0u, Lines("alert").size());
}

// FM_MACQUITITEM names a script for quitting. Even the FM_QUIT item of another menu must then run
// that script, and the host must not see a quit at all.
TEST_F(EndToEnd, AQuitScriptRunsInsteadOfQuitting)
{
    const std::string bar = R"(FM_MENUBAR() {
FM_APPMENU("Invoicer") { FM_MACQUITITEM("Leave", "Quit Script") }
FM_MENU("Tools") { FM_MENUITEM(FM_QUIT) }
})";
    ASSERT_EQ("000 (OK)", Build(bar, "Main", "", kTRModeAny));
    // Before version 55 the Carbon Quit item also takes the name given in the code.
    if (V() < 55) {
        EXPECT_EQ("Leave", TextOfCommand(kHICommandQuit));
    }
    User({"choose", "Tools", TRItemText(TRItemSubmenu(Root(), 2), 1)});
    Idle();
    EXPECT_EQ(0u, Count("host", "quit")) << Host().Log().Text();
    EXPECT_EQ(1u, ScriptRuns("Quit Script")) << Host().Log().Text();
}

TEST_F(EndToEnd, ContextMenusForClicks)
{
    ASSERT_EQ("000 (OK)", BuildContext("Zone", "List", "10 10 100 100"));  // left, top, right, bottom
    ASSERT_EQ("000 (OK)", BuildContext("Whole", "List", "0 0 0 0"));
    Point offset{0, 0};
    // Zones are in layout coordinates and clicks in window coordinates. The offset between them is
    // added to each click, so that click(50, 50) means the layout point 50, 50.
    ASSERT_TRUE(GetWindowContentOffset(window_->window, 1, offset));
    // Returns the title of the menu that a click opened, or "none". The pop-ups are counted before
    // and after, because the last one on record may come from an earlier click.
    auto click = [&](int v, int h, const char* how) {
        size_t shown = mac::testing::PopUps().size();
        std::vector<std::string> words{"click", "Invoices", std::to_string(v + offset.v), std::to_string(h + offset.h)};
        if (*how)
            words.push_back(how);
        User(words);
        if (mac::testing::PopUps().size() == shown)
            return std::string("none");
        MenuRef menu = mac::testing::PopUps().back().menu;
        return trnative::MenuTitle(menu);
    };
    // Both menus cover this point, 50 lying between 10 and 100 each way, and the one with a zone
    // must win. At 150, 150 only the menu for the whole layout is left.
    EXPECT_EQ("Zone", click(50, 50, "control"));
    EXPECT_EQ(1u, Count("host", "its context menu was cancelled"));
    EXPECT_EQ("Whole", click(150, 150, "right")) << "outside the zone";
    EXPECT_EQ("none", click(50, 50, "")) << "a plain click";

    Host().Log().Clear();
    // The pick is given before the click, because the choice has to be waiting when the menu opens
    // and is tracked.
    User({"pick", "Context Report"});
    User({"click", "Invoices", std::to_string(50 + offset.v), std::to_string(50 + offset.h), "right"});
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();

    Host().Log().Clear();
    User({"key", "k", "cmd"});  // the context item's shortcut runs it without the menu
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();

    // Mode 2 is Layout. There the plug-in keeps out of the way, so the click must reach the host's
    // own context menu.
    Objects().SetMode(*window_, 2);
    Host().Log().Clear();
    EXPECT_EQ("none", click(50, 50, "control")) << "Layout mode";
    EXPECT_EQ(1u, Count("host", "showed its context menu"));
    Objects().SetMode(*window_, 0);

    fmx::DataAutoPtr result;
    // Drops the context menus built so far; both were for layout List and could answer in place of
    // the next one.
    mgr_->RestoreContextMenu("", *result);
    mgr_->BuildContextMenu("FM_CONTEXTMENU() { FM_MENU(FM_MENU_RECORDS) { FM_MENUITEM(FM_NEW_RECORD) } }", "Host",
                           kTRModeAny, "Invoices", "List", "0 0 0 0", *result);
    ASSERT_EQ("000 (OK)", ResultText(*result));
    Host().Log().Clear();
    User({"pick", "Records", "New Record"});
    User({"click", "Invoices", "50", "50", "control"});
    // The host's own menu item has to run, and once: had the command also been sent directly, the
    // host topic of the log would show it.
    EXPECT_EQ(1u, Count("menu", "ran Records > New Record")) << Host().Log().Text();
    EXPECT_EQ(0u, Count("host", "command FM_NEW_RECORD")) << "the host's item runs once";

    mgr_->RestoreContextMenu("", *result);
    // With no custom menu left and the host's removed for the file, a click shows neither, but the
    // host must still hear that its menu was cancelled.
    mgr_->RemoveFMContextMenus("Invoices");
    Host().Log().Clear();
    EXPECT_EQ("none", click(50, 50, "control")) << "suppressed";
    EXPECT_EQ(1u, Count("host", "its context menu was cancelled"));
}

TEST_F(EndToEnd, PopupsAtTheMouseOrALayoutPoint)
{
    const char popup[] = "FM_POPUPMENU() { FM_MENUSCRIPTITEM(\"One\", \"Report\") }";
    fmx::DataAutoPtr result;
    // The numbers are left, then top. With true they are used as they stand, so 120 and 40 come
    // back unchanged.
    ASSERT_TRUE(mgr_->ShowPopupMenu(popup, 120, 40, true, *result));
    EXPECT_EQ("000 (OK)", ResultText(*result));
    EXPECT_EQ(40, mac::testing::PopUps().back().top);
    EXPECT_EQ(120, mac::testing::PopUps().back().left);

    Rect content{};
    GetWindowBounds(window_->window, kWindowContentRgn, &content);
    Point offset{0, 0};
    ASSERT_TRUE(GetWindowContentOffset(window_->window, 1, offset));
    User({"pick", "One"});
    // With false the point is in the layout: the window's content corner and the layout's offset
    // are added, so 10 and 20 become left + offset.h + 10 and top + offset.v + 20.
    ASSERT_TRUE(mgr_->ShowPopupMenu(popup, 10, 20, false, *result));
    EXPECT_EQ(content.top + offset.v + 20, mac::testing::PopUps().back().top);
    EXPECT_EQ(content.left + offset.h + 10, mac::testing::PopUps().back().left);
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();

    // Without a window a layout point has no place on the screen, so the call must fail with an
    // error and show nothing.
    Objects().CloseWindow(*window_);
    size_t shown = mac::testing::PopUps().size();
    EXPECT_FALSE(mgr_->ShowPopupMenu(popup, 10, 20, false, *result));
    EXPECT_EQ("-005 (Generic error)", ResultText(*result));
    EXPECT_EQ(shown, mac::testing::PopUps().size());
}

TEST_F(EndToEnd, EditedItemsShowInTheInstalledBar)
{
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    fmx::DataAutoPtr result;
    // Locations do not count the application menu: Main:1 is Records, although it is item 2 of the
    // root. The new item takes place 1 in it and New Record moves down to 2.
    ASSERT_TRUE(mgr_->SetItem("Main:1>1", "FM_MENUSCRIPTITEM(\"Added\", \"About\")", false, *result));
    EXPECT_EQ("000 (OK)", ResultText(*result));
    User({"choose", "Records", "Added"});
    ASSERT_TRUE(mgr_->SetItem("Main:2", "FM_MENU(\"Extra\") { FM_MENUSCRIPTITEM(\"Deep\", \"Report\") }", false,
                              *result));
    EXPECT_EQ("000 (OK)", ResultText(*result));
    User({"choose", "Extra", "Deep"});
    // The item is removed before the idle, while its script is still queued; the script must run
    // all the same.
    ASSERT_TRUE(mgr_->RemoveItem("Main:1>1", *result));
    Idle();
    EXPECT_EQ(1u, ScriptRuns("About")) << Host().Log().Text();
    EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();
    EXPECT_EQ("Records", TRItemText(Root(), 2));
    EXPECT_EQ("New Record", TRItemText(TRItemSubmenu(Root(), 2), 1)) << "Added is gone";
}

TEST_F(EndToEnd, ReadBackRoundTrips)
{
    const std::string bar = R"(FM_MENUBAR() {
FM_APPMENU("Invoicer") { FM_MENUSCRIPTITEM("About Invoicer", "About") }
FM_MENU("Records") {
  FM_MENUSCRIPTITEM("Report", "Report", CTRL+ALT+"r", STRING:"rep", CHECK-ON)
  FM_MENUSCRIPTITEM("Later", "Report", DISABLED)
  FM_MENUITEMSEPARATOR()
  FM_MENUITEM(FM_OPEN_WINDOWS, STRING:"w")
  FM_MENUITEM(FM_NEW_RECORD)
}
})";
    ASSERT_EQ("000 (OK)", Build(bar, "Main", "", kTRModeAny));
    // Choosing opens the menu and fills in the window list. The code read back must still hold the
    // one list item and not the entries.
    User({"choose", "Records", "New Record"});  // the list was filled while the menu was open
    fmx::DataAutoPtr first, second, result;
    ASSERT_TRUE(mgr_->GetMenuCode("Main", *first));
    const std::string code = ResultText(*first);
    // Built for another layout, so that Main stays as it is and both can be read.
    ASSERT_EQ("000 (OK)", Build(code, "Again", "Entry", kTRModeAny));
    ASSERT_TRUE(mgr_->GetMenuCode("Again", *second));
    // Two read-backs are compared with each other and not with the source, since the writer has
    // its own spelling: the source's "r" comes back as "R". Equal texts show that nothing was lost
    // on the way.
    EXPECT_EQ(code, ResultText(*second));
    // The second search starts one character after the first match, so it finds only a second
    // mention.
    size_t at = code.find("FM_OPEN_WINDOWS");
    ASSERT_NE(std::string::npos, at) << code;
    EXPECT_EQ(std::string::npos, code.find("FM_OPEN_WINDOWS", at + 1)) << "the list once: " << code;
    for (const char* piece : {"FM_APPMENU ( \"Invoicer\" )", "CTRL + ALT + \"R\"", "String:\"rep\"", "Check-On",
                              "Disabled", "FM_MENUITEMSEPARATOR"})
        EXPECT_NE(std::string::npos, code.find(piece)) << piece << " in " << code;

    ASSERT_EQ("000 (OK)", BuildContext("Ctx", "", "0 0 0 0"));
    ASSERT_TRUE(mgr_->GetMenuCode("Ctx", *first));
    mgr_->BuildContextMenu(ResultText(*first), "Ctx2", kTRModeAny, "Invoices", "", "0 0 0 0", *result);
    ASSERT_EQ("000 (OK)", ResultText(*result));
    ASSERT_TRUE(mgr_->GetMenuCode("Ctx2", *second));
    EXPECT_EQ(ResultText(*first), ResultText(*second));
}

TEST_F(EndToEnd, TheHostChangingItsBar)
{
    std::string hostQuit = TextOfCommand(kHICommandQuit);
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    MenuRef copy = Root();
    User({"hostbar", "rebuild"});
    ASSERT_NE(copy, Root());
    // TearDown compares with this field, and the bar recorded in SetUp is no longer the host's.
    hostRoot_ = Root();  // the host's new bar
    Idle();
    MenuRef root = Root();
    EXPECT_EQ(root, AsMenuRef(mgr_->InstalledMenu()->GetMenu())) << "a new copy over the host's new bar";
    EXPECT_EQ("Records", TRItemText(root, 2));

    // This time the host puts a menu into the installed copy instead of replacing it. The copy
    // must stay the root and only lose the foreign menu.
    User({"hostbar", "insert", "Window"});
    Idle();
    EXPECT_EQ(root, Root());
    std::vector<std::string> texts;
    // Starts at 2 to leave out the application menu.
    for (MenuItemIndex i = 2; i <= CountMenuItems(root); ++i)
        texts.push_back(TRItemText(root, i));
    EXPECT_EQ((std::vector<std::string>{"Records", "Tools", "Hidden"}), texts) << "the host's menu went back";

    fmx::DataAutoPtr result;
    EXPECT_EQ(kTROK, mgr_->RestoreMenu("Main"));
    // Quit must read as it did before the first build, although a second copy was installed over
    // the rebuilt bar in between.
    EXPECT_EQ(hostQuit, TextOfCommand(kHICommandQuit)) << "the first capture's texts";
}

TEST_F(EndToEnd, FreezeKeepsTheBarUntilRefresh)
{
    const std::string bar = R"(FM_MENUBAR() {
FM_APPMENU("Invoicer") { FM_MACQUITITEM("Leave", "Quit Script") }
FM_MENU("Tools") { FM_MENUSCRIPTITEM("Run", "Report") FM_MENUITEM(FM_QUIT) }
})";
    ASSERT_EQ("000 (OK)", Build(bar, "Main", "", kTRModeAny));
    MenuRef shown = Root();
    // The item's text belongs to the host, so it is read now, from the second item of Tools, to
    // choose by it later.
    const std::string quit = TRItemText(TRItemSubmenu(shown, 2), 2);
    mgr_->SetFrozen(true);
    // Replaces the entry that the shown copy was made from. While frozen the copy must stay on
    // screen and keep working without it.
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    EXPECT_EQ(shown, Root());
    ASSERT_NE(nullptr, mgr_->InstalledMenu()) << "the copy stays while its menu is the root";
    // The new bar has no quit script. That Quit Script runs shows that choices still follow the
    // bar on screen.
    User({"choose", "Tools", quit});
    Idle();
    EXPECT_EQ(1u, ScriptRuns("Quit Script")) << Host().Log().Text();
    EXPECT_EQ(0u, Count("host", "quit"));

    mgr_->SetFrozen(false);
    mgr_->InstallMenu(true);
    EXPECT_NE(shown, Root());
    EXPECT_EQ("Records", TRItemText(Root(), 2)) << "the refresh shows the new bar";

    mgr_->SetFrozen(true);
    // Removing everything must give the host its bar back even while frozen, or it would be left
    // with a bar whose manager is going away.
    mgr_->RemoveAllMenus();  // terminate while frozen
    EXPECT_EQ(hostRoot_, Root());
}

// While frozen nothing is installed or given back: a bar the host sets of its own stays shown. The
// refresh then shows what applies now, the host's bar of the new mode, never the bar the custom
// one displaced before the freeze.
TEST_F(EndToEnd, AFrozenBarLeavesTheHostsNewBarShownAndTheRefreshKeepsIt)
{
    const std::string hostQuit = TextOfCommand(kHICommandQuit);
    // For Browse mode only, so that in Find mode no custom bar applies and the refresh has to
    // leave the host's bar alone.
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeBrowse));
    const MenuRef copy = Root();
    ASSERT_NE(hostRoot_, copy);
    mgr_->SetFrozen(true);
    Objects().SetMode(*window_, 1);  // the host shows its Find bar
    const MenuRef find = Root();
    ASSERT_NE(copy, find);
    ASSERT_NE(hostRoot_, find);
    Idle();
    EXPECT_EQ(find, Root()) << "nothing installed while frozen";
    // A second change while frozen: the bar that counts at the refresh is the latest one, not the
    // first Find bar.
    User({"hostbar", "rebuild"});
    const MenuRef rebuilt = Root();
    ASSERT_NE(find, rebuilt);
    Idle();
    EXPECT_EQ(rebuilt, Root()) << "nor after the host rebuilt its bar";

    mgr_->SetFrozen(false);  // as Zelo_RefreshMenu
    // The same two calls as in the other freeze test, but here they must end with nothing
    // installed.
    mgr_->InstallMenu(true);
    EXPECT_EQ(rebuilt, Root()) << "the Find mode's bar, not the Browse bar captured before the freeze";
    EXPECT_EQ("none", Installed());
    EXPECT_EQ(hostQuit, TextOfCommand(kHICommandQuit)) << "with the host's own texts";
    Idle();
    EXPECT_EQ(rebuilt, Root());

    Objects().SetMode(*window_, 0);
    Idle();
    EXPECT_EQ("Main", Installed()) << "the Browse bar once the mode is Browse again";
    EXPECT_EQ(AsMenuRef(mgr_->InstalledMenu()->GetMenu()), Root());
}

TEST_F(EndToEnd, CustomItemsShowTheirHostItemsState)
{
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));
    MenuRef records = TRItemSubmenu(Root(), 2);
    MenuRef hostMenu = nullptr;
    MenuItemIndex hostItem = 0;
    ASSERT_TRUE(mgr_->FindFMMenuItem(103, &hostMenu, &hostItem));  // New Record
    ASSERT_TRUE(hostMenu);
    // Brings the item up to date as opening its menu would, then reads its state. Without the
    // update the state would be the one from the last time.
    auto shown = [&](MenuRef menu, MenuItemIndex item) {
        mac::testing::UpdateMenuItemStatus(menu, item);
        return bool(IsMenuItemEnabled(menu, item));
    };
    EXPECT_TRUE(shown(records, 1));
    EXPECT_TRUE(shown(records, 2)) << "a script item";
    // From version 55 the host is asked first and disables New Record by its own rule (in Preview
    // mode); before, its item is read as the host keeps it.
    auto hostDisables = [&](bool disable) {
        if (V() >= 55)
            Objects().SetMode(*window_, disable ? 3 : 0);
        else if (disable)
            DisableMenuItem(hostMenu, hostItem);
        else
            EnableMenuItem(hostMenu, hostItem);
    };
    // Only the item that stands for a host command may follow the host; the script item next to it
    // stays enabled.
    hostDisables(true);
    EXPECT_FALSE(shown(records, 1)) << "the host's item is disabled";
    EXPECT_TRUE(shown(records, 2));

    // A pop-up menu's host items are enabled while it is tracked, whatever the host's state.
    User({"pick", "New Record"});
    fmx::DataAutoPtr result;
    ASSERT_TRUE(mgr_->ShowPopupMenu("FM_POPUPMENU() { FM_MENUITEM(FM_NEW_RECORD) }", 10, 10, true, *result));
    sim_->RunEventLoop();
    EXPECT_EQ(1u, Count("menu", "ran Records > New Record")) << Host().Log().Text();
    hostDisables(false);
    EXPECT_TRUE(shown(records, 1)) << "and enabled again";

    Objects().OpenModal();
    EXPECT_FALSE(shown(records, 2)) << "a modal window is in front";
    // Read without an update of its own: updating the one item above must already have disabled
    // the whole menu.
    EXPECT_FALSE(IsMenuItemEnabled(records, 1)) << "every custom item";
    Objects().CloseModal();  // the host makes the document window active again
    EXPECT_TRUE(shown(records, 2)) << "and back when it goes";
}

// From version 55 the bar's application-menu items live in the host's AppKit application menu,
// where the user sees them: a modal window disables them as it disables the bar's items, and a
// host command among them follows the host's own item.
TEST_F(EndToEnd, TheAppKitApplicationItemsFollowTheBarsRules)
{
    if (V() < 55)
        GTEST_SKIP() << "no AppKit application menu before version 55";
    const std::string bar = R"(FM_MENUBAR() {
FM_APPMENU("Invoicer") { FM_MENUSCRIPTITEM("About Invoicer", "About") FM_MENUITEM("Make Record", FM_NEW_RECORD) }
FM_MENU("Records") { FM_MENUSCRIPTITEM("Report", "Report") }
})";
    ASSERT_EQ("000 (OK)", Build(bar, "Main", "", kTRModeAny));
    std::shared_ptr<appkit::NSMenu> menu = sim_->AppKit()->ApplicationMenu();
    ASSERT_TRUE(menu);
    // As AppKit does before it shows the menu: the delegate brings the items up to date.
    auto enabled = [&](const std::string& title) {
        menu->update();
        for (long i = 0; i < menu->numberOfItems(); ++i)
            if (menu->itemAtIndex(i)->title() == title)
                return menu->itemAtIndex(i)->isEnabled();
        ADD_FAILURE() << title << " is not in\n" << sim_->AppKit()->DumpApplicationMenu();
        return false;
    };
    EXPECT_TRUE(enabled("About Invoicer"));
    EXPECT_TRUE(enabled("Make Record"));
    Objects().SetMode(*window_, 3);  // the host's rule: no New Record in Preview mode
    EXPECT_FALSE(enabled("Make Record")) << "the host, asked first, disables its item";
    // The script item stands for no host command, so the host's rule for Preview mode must not
    // touch it.
    EXPECT_TRUE(enabled("About Invoicer"));
    Objects().SetMode(*window_, 0);
    EXPECT_TRUE(enabled("Make Record"));

    MenuRef records = TRItemSubmenu(Root(), 2);
    Objects().OpenModal();
    EXPECT_FALSE(enabled("About Invoicer")) << "a modal window is in front";
    EXPECT_FALSE(enabled("Make Record"));
    // The same modal window is checked on the Carbon side too, so that both kinds of menus are
    // seen to follow one rule.
    mac::testing::UpdateMenuItemStatus(records, 1);
    EXPECT_FALSE(IsMenuItemEnabled(records, 1)) << "as the bar's own items";
    Objects().CloseModal();
    EXPECT_TRUE(enabled("About Invoicer")) << "and back when it goes";
    EXPECT_TRUE(enabled("Make Record"));
}

// In Layout mode no custom menu applies: no shortcut of the bar, of a layout's context menu or of
// the alternative context menu runs its item there; in Browse mode each does.
TEST_F(EndToEnd, NoShortcutRunsACustomItemInLayoutMode)
{
    ASSERT_EQ("000 (OK)", Build(kBar, "Main", "", kTRModeAny));  // Report: Command-Option-R
    ASSERT_EQ("000 (OK)", BuildContext("Ctx", "List", "0 0 0 0"));  // Context Report: Command-K
    fmx::DataAutoPtr result;
    // Quit, the one host command that does not need the standard bar of the mode to run.
    mgr_->BuildAltContextMenu("FM_CONTEXTMENU() { FM_MENUITEM(\"Leave\", FM_QUIT, CTRL+\"j\") }", "Alt",
                              kTRModeAny, *result);
    ASSERT_EQ("000 (OK)", ResultText(*result));
    auto report = [this] { return ScriptRuns("Report"); };
    const struct {
        const char* what;
        std::vector<std::string> key;
        std::function<size_t()> runs;
    } rows[] = {
        {"the bar's item", {"key", "r", "cmd", "option"}, report},
        {"the layout's context menu", {"key", "k", "cmd"}, report},
        {"the alternative context menu", {"key", "j", "cmd"}, [this] { return Count("host", "quit"); }},
    };
    // Layout mode comes first, then Browse. The single run in Browse mode proves that each
    // shortcut works, so the zero before it cannot come from a key that does nothing.
    for (uint8_t hostMode : {uint8_t(2), uint8_t(0)}) {
        const bool layout = hostMode == 2;
        Objects().SetMode(*window_, hostMode);
        Idle();
        for (const auto& r : rows) {
            // Two rows count the same script, so the log is emptied before each key.
            Host().Log().Clear();
            User(r.key);
            Idle();
            EXPECT_EQ(layout ? 0u : 1u, r.runs())
                << r.what << (layout ? " in Layout mode\n" : " in Browse mode\n") << Host().Log().Text();
        }
    }
}

// A manager whose standard bars also hold the Quit command in a menu of their own, so that Quit
// has a path in them besides the host's 'quit' command.
class QuitInStandardBars : public TRMenuMgr {
public:
    using TRMenuMgr::TRMenuMgr;
    // Used while the standard bars are made, so the added menu becomes part of what command paths
    // are looked up in.
    std::unique_ptr<TRRootMenu> CreateMenuBarFromText(const std::string& text) override
    {
        std::string withQuit = text;
        // The last brace closes the bar, so the new menu goes in just before it: FM_MENUBAR() {
        // ... } gets FM_MENU("Quitting") as its last menu. A text without a brace would make
        // insert throw.
        withQuit.insert(withQuit.rfind('}'), "FM_MENU(\"Quitting\") { FM_MENUITEM(FM_QUIT) }\r");
        return TRMenuMgr::CreateMenuBarFromText(withQuit);
    }
};

// From version 55 Quit is an item of the AppKit application menu, which the plug-in could also
// run: the host is asked to quit once all the same.
TEST_F(EndToEnd, QuitReachesTheHostOnceWhenItAlsoHasAPath)
{
    if (V() < 55)
        GTEST_SKIP() << "no AppKit application menu before version 55";
    // The handlers were installed for the manager from SetUp, so they go before it is replaced.
    // The new one then needs the same steps in the same order: standard bars, application menu,
    // handlers.
    RemoveMenuHandlers();
    mgr_ = std::make_unique<QuitInStandardBars>(front_);
    ASSERT_TRUE(mgr_->CreateDefaultMenus());
    int32_t path[4];
    ASSERT_TRUE(mgr_->DefaultCommandPath(int32_t(kFMCommandQuit), path)) << "the fixture gives Quit a path";
    fmx::ShimInitApplMenu(1, TRApplMenuItemUpdate);
    ASSERT_TRUE(InstallMenuHandlers(*mgr_));
    sim_->RunEventLoop();
    Host().Log().Clear();

    mgr_->RunFMCommand(int32_t(kFMCommandQuit), nullptr, 0);
    sim_->RunEventLoop();
    // A quit can show in the log as the host's own or as the AppKit item's action. Adding the two
    // catches a command that went both ways, which neither count would show alone.
    EXPECT_EQ(1u, Count("host", "quit") + Count("appmenu", "ran cmdQuit:")) << Host().Log().Text();
}

TEST_F(EndToEnd, AMenuOfTheLargestItemCountIsWalkedToItsEnd)
{
    // A menu item index has 16 bits, and 65535 is its largest value. A loop that counts such an
    // index up to this number would wrap to 0 and go on without end, which is what the timed steps
    // are there to catch.
    constexpr unsigned kItems = 65535;  // every item index in use
    std::string code = "FM_MENUBAR() {\nFM_MENU(\"Records\") { FM_MENUITEM(FM_NEW_RECORD) }\nFM_MENU(\"Full\") {\n";
    for (unsigned i = 1; i <= kItems; ++i)
        code += "FM_MENUSCRIPTITEM(\"Item " + std::to_string(i) + "\", \"Report\")\n";
    code += "}\n}";
    const std::string last = "Item " + std::to_string(kItems);
    const mac::testing::TimedStep rows[] = {
        {"installing the bar", [&] {
             // ASSERT, because all the later steps work on this bar.
             ASSERT_EQ("000 (OK)", Build(code, "Main", "", kTRModeAny));
             ASSERT_EQ(kItems, CountMenuItems(TRItemSubmenu(Root(), 3))) << "the bar's third item opens Full";
         }},
        {"the upkeep at idle", [&] {
             Idle();
             EXPECT_EQ("Main", Installed());
         }},
        {"reading the code back", [&] {
             fmx::DataAutoPtr result;
             ASSERT_TRUE(mgr_->GetMenuCode("Main", *result));
             EXPECT_NE(std::string::npos, ResultText(*result).find("\"" + last + "\""));
         }},
        {"choosing the last item", [&] {
             User({"choose", "Full", last});
             Idle();
             EXPECT_EQ(1u, ScriptRuns("Report")) << Host().Log().Text();
         }},
        {"choosing an item the menu lacks", [&] {
             std::string error;
             // Called directly, since User() would fail the test on the error expected here. Cut
             // to 16 bits, 65536 would be 0; the text must simply not be found after the walk has
             // reached the last item.
             host::RunUserCommand(*sim_, {"choose", "Full", "Item 65536"}, error);
             EXPECT_NE(std::string::npos, error.find(last)) << "the menu's items are listed";
         }},
        {"the host's view of its bar", [&] {
             // The host's view indents a menu's items by two spaces under the menu's title.
             std::vector<std::string> shown = host::BarAsShown(Root(), "Invoicer");
             EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "  " + last));
         }},
    };
    // The limit holds for each step, so the one that hangs is named.
    mac::testing::RunTimedSteps(rows, std::chrono::seconds(30));
}


// The items of a menu once its lists are filled in, as they are when it opens.
size_t FilledCount(MenuRef menu)
{
    // Filling in replaces the single list item by its entries, so the count can change from one
    // call to the next as windows open.
    TRDynamicItems::GetInstance().FillMenu(menu);
    return CountMenuItems(menu);
}

// Each step of a test over a full menu, watched: a loop that never ends fails its step.
void RunSteps(const std::vector<std::pair<std::string, std::function<void()>>>& steps, const std::string& prefix)
{
    for (const auto& [what, step] : steps) {
        const std::string name = prefix + what;
        SCOPED_TRACE(name);
        // A new watchdog for each step, ended with it, so a slow step does not use up the time of
        // the next.
        mac::testing::Watchdog watchdog(name, std::chrono::seconds(30));
        step();
        // The steps build on each other, so after a fatal failure the rest would only add noise.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// A menu of a host list, 65533 script items and Last shows 65535 items once the list is counted
// as one: opened, the list shows as many of the host's windows as fit, and every other item stays.
// A change replaces one item by one, so the full menu takes it.
TEST_F(EndToEnd, AFullMenuWithAHostListShowsTheEntriesThatFit)
{
    // One list, 65533 numbered items and Last: 1 + 65533 + 1 = 65535, the most a menu can hold
    // with the list counted as one.
    std::string items = "FM_MENUITEM(FM_OPEN_WINDOWS, STRING:\"win\")\n";
    for (unsigned i = 1; i <= 65533; ++i)
        items += "FM_MENUSCRIPTITEM(\"Item " + std::to_string(i) + "\", \"Report\")\n";
    items += "FM_MENUSCRIPTITEM(\"Last\", \"About\")\n";
    Point offset{0, 0};
    ASSERT_TRUE(GetWindowContentOffset(window_->window, 1, offset));
    const std::vector<std::string> right{"click", "Invoices", std::to_string(50 + offset.v),
                                         std::to_string(50 + offset.h), "right"};
    // Set by the first group of steps and used by the later ones, which capture them by reference;
    // both must outlive all the steps.
    MenuRef go = nullptr, ctx = nullptr;
    RunSteps({{"building the bar and the context menu", [&] {
                   ASSERT_EQ("000 (OK)", Build("FM_MENUBAR() {\nFM_MENU(\"Go\") {\n" + items + "}\n}", "Main", "",
                                               kTRModeAny));
                   // Go is item 2 of the root, after the item for the application menu.
                   go = TRItemSubmenu(Root(), 2);
                   fmx::DataAutoPtr result;
                   mgr_->BuildContextMenu("FM_CONTEXTMENU() {\n" + items + "}", "Ctx", kTRModeAny, "Invoices",
                                          "List", "0 0 0 0", *result);
                   ASSERT_EQ("000 (OK)", ResultText(*result));
                   bool isMain = false;
                   ctx = AsMenuRef(mgr_->FindMenuByName("Ctx", &isMain)->GetMenu());
               }}},
             "");
    // The other items take 65534 places, which leaves room for one list entry. Two windows would
    // need 65536 items and three 65537, so the list is cut by one and then by two.
    for (int windows : {2, 3}) {
        if (HasFatalFailure())
            return;
        while (int(Objects().Windows().size()) < windows)
            Objects().OpenWindow(*db_, "Invoices - " + std::to_string(Objects().Windows().size() + 1),
                                 db_->FindLayout("List"));
        // The windows just opened came to the front. Invoices is selected again, because the steps
        // below choose it as the one entry that fits.
        Objects().SelectWindow(*window_);
        sim_->FillMenuBarLists();
        RunSteps(
            {
                {"the bar's list filled in", [&] { ASSERT_EQ(65535u, FilledCount(go)); }},
                {"choosing the bar's last item", [&] {
                     Host().Log().Clear();
                     User({"choose", "Go", "Last"});
                     Idle();
                     EXPECT_EQ(1u, ScriptRuns("About")) << Host().Log().Text();
                 }},
                {"choosing the bar's list entry", [&] {
                     Host().Log().Clear();
                     // The entry left after the cut must still lead to the host's entry for that
                     // window.
                     User({"choose", "Go", "Invoices"});
                     std::vector<std::string> ran = Lines("menu");
                     ASSERT_EQ(1u, ran.size()) << Host().Log().Text();
                     EXPECT_NE(std::string::npos, ran[0].find("> Invoices ")) << ran[0];
                 }},
                {"the context menu's list filled in", [&] { ASSERT_EQ(65535u, FilledCount(ctx)); }},
                {"choosing the context menu's last item", [&] {
                     Host().Log().Clear();
                     // Last stands behind the list, so finding and running it shows that the cut
                     // took list entries and no other item.
                     User({"pick", "Last"});
                     User(right);
                     Idle();
                     EXPECT_EQ(1u, ScriptRuns("About")) << Host().Log().Text();
                 }},
                {"choosing the context menu's list entry", [&] {
                     Host().Log().Clear();
                     User({"pick", "Invoices"});
                     User(right);
                     std::vector<std::string> ran = Lines("menu");
                     ASSERT_EQ(1u, ran.size()) << Host().Log().Text();
                     EXPECT_NE(std::string::npos, ran[0].find("> Invoices ")) << ran[0];
                 }},
            },
            std::to_string(windows) + " windows: ");
    }
    RunSteps(
        {
            {"changing the bar's last item", [&] {
                 // Locations count the list as one item, so Last is at 65535 however many windows
                 // are open. That place must hold even though the list was filled in by the steps
                 // before.
                 ASSERT_EQ("000 (OK)", Change("Main:1>65535", "FM_MENUSCRIPTITEM(\"Changed\", \"Errors\")"));
                 EXPECT_EQ(65535u, TRDynamicItems::GetInstance().CountItems(go));
                 Host().Log().Clear();
                 User({"choose", "Go", "Changed"});
                 Idle();
                 EXPECT_EQ(1u, ScriptRuns("Errors")) << Host().Log().Text();
             }},
            {"changing the bar's list", [&] {
                 // Puts a plain item where the list was. Its record must go too, or the next fill
                 // would add entries to a menu that has no room and no list.
                 ASSERT_EQ("000 (OK)", Change("Main:1>1", "FM_MENUSCRIPTITEM(\"First\", \"Report\")"));
                 EXPECT_EQ(0u, TRDynamicItems::GetInstance().CountRecords(go));
                 EXPECT_EQ(65535u, FilledCount(go));
                 EXPECT_EQ("First", TRItemText(go, 1));
             }},
            {"changing the last item of a menu of 65535 items", [&] {
                 // Now all 65535 items are plain ones. Putting the new item in before taking the
                 // old one out would need a place 65536, so the change has to work within the full
                 // menu.
                 ASSERT_EQ("000 (OK)", Change("Main:1>65535", "FM_MENUSCRIPTITEM(\"Again\", \"About\")"));
                 EXPECT_EQ(65535u, CountMenuItems(go));
                 EXPECT_EQ("Again", TRItemText(go, 65535));
             }},
            {"changing the context menu's last item and list", [&] {
                 // A context menu has no level of menus above its items, so its locations have one
                 // number after the colon where a bar's have two.
                 ASSERT_EQ("000 (OK)", Change("Ctx:65535", "FM_MENUSCRIPTITEM(\"Changed\", \"Errors\")"));
                 ASSERT_EQ("000 (OK)", Change("Ctx:1", "FM_MENUSCRIPTITEM(\"First\", \"Report\")"));
                 // Filled in once more after both changes: the count must stay at the limit and
                 // the first and last items must be the new ones.
                 EXPECT_EQ(65535u, FilledCount(ctx));
                 EXPECT_EQ("First", TRItemText(ctx, 1));
                 EXPECT_EQ("Changed", TRItemText(ctx, 65535));
             }},
        },
        "");
}

}  // namespace
