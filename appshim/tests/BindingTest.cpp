// The plug-in's binding of libappshim in a simulated host whose windows (from version 52) and
// application menu (from 55) are AppKit's: the library beside the plug-in's executable
// (KST_APPSHIM=full), one that lacks the application-menu exports (partial), or none (absent).
// Whatever is missing answers nothing, false or null, and the rest keeps working.
#include <appkit/testing/AppKit.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PluginBundleFixture.h"
#include "PluginOfProfile.h"
#include "TRFileMakerMenu.h"
#include "TRHostWindows.h"
#include "TRMacMenus.h"
#include "fmx/AppShim.h"
#include "fmx/FmObjects.h"
#include "host/HostAppKit.h"
#include "host/UserActions.h"
#include "mac/AEDataModel.h"
#include "mac/CFBundle.h"
#include "mac/CarbonEvents.h"
#include "mac/MacWindows.h"
#include "mac/Menus.h"

namespace fmx::testing {
namespace {

namespace fs = std::filesystem;

// An unset KST_APPSHIM counts as full. The tests work out what they expect from this variant
// together with the host version V(), so one body covers each combination of the two.
std::string Variant()
{
    const char* mode = std::getenv("KST_APPSHIM");
    return mode ? mode : "full";
}
// The partial library still has the window exports, so only the absent variant rules them out.
bool WindowsThere() { return Variant() != "absent"; }
bool MenusThere() { return Variant() == "full"; }

class BindingTest : public PluginBundleTest {
protected:
    // The variant is turned into a library once for the whole suite. Null for absent means no
    // library is handed to the bundle. Any value other than full or absent picks the partial
    // library, and the two predicates above agree with that: windows there, menus not.
    static void SetUpTestSuite()
    {
        const char* shim = Variant() == "full" ? FULL_SHIM : PARTIAL_SHIM;
        SetUpHostAndBundle("kst-appshim-binding-", Variant() == "absent" ? nullptr : shim);
    }
    // The menu hook goes before the host whose menu it is on. A test may leave the hook installed,
    // as the one that restores the host's bar does, or may have removed it already, so
    // ShimUninitApplMenu has to accept being called with no hook.
    void TearDown() override
    {
        ShimUninitApplMenu();
        HostTest::TearDown();
    }
    // Null in a host before version 52, so a test checks the version or the pointer before going
    // through it.
    static ::host::HostAppKit* AppKit() { return sim_->AppKit(); }
    // Compares whole lines, so the text must match exactly, including leading spaces. It finds a
    // line logged at any point on that topic, not just the latest one.
    static bool Logged(const std::string& topic, const std::string& text)
    {
        const auto& lines = Host().Log().Topic(topic);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

TEST_F(BindingTest, TheHostsAppKitSideByVersion)
{
    EXPECT_EQ(V() >= 52, AppKit() != nullptr);
    // The && turns a missing AppKit side into false, so versions 52 to 54, with windows but no
    // application menu, and those before 52 both expect false here.
    EXPECT_EQ(V() >= 55, AppKit() && AppKit()->ApplicationMenu());
    EXPECT_EQ(V() >= 55, appkit::MainMenu() != nullptr);
}

TEST_F(BindingTest, ExportsAreBoundByName)
{
    EXPECT_EQ(Variant() != "absent", ShimLibraryLoaded());
    for (const char* name : {"SecureCocoaWindow", "GetFrontCollapsableCocoaWindow", "GetCocoaWindowScrollPosition",
                             "SubclassCocoaWindows"})
        EXPECT_EQ(WindowsThere(), ShimFunctionBound(name)) << name;
    // GetEXIFInfo has nothing to do with menus but is expected along with them: the partial
    // library lacks it too.
    for (const char* name : {"InitApplMenu", "CopyMenuItemsToAppleMenu", "GetCarbonAppleMenu", "GetCarbonSubmenu",
                             "RunFMMenuItem", "GetEXIFInfo"})
        EXPECT_EQ(MenusThere(), ShimFunctionBound(name)) << name;
}

TEST_F(BindingTest, SecuringAndTheWindowQueries)
{
    ::host::Database& db = Host().OpenDatabase("Secure.fmp12");
    ::host::HostWindow& back = Objects().OpenWindow(db, "Back");
    ::host::HostWindow& hw = Objects().OpenWindow(db, "Secure");
    // Null before 52, where the window is Carbon's alone. The blocks under if (window) are
    // therefore the AppKit half of the test.
    auto window = AppKit() ? AppKit()->WindowOf(hw) : nullptr;
    ASSERT_EQ(V() >= 52, window != nullptr);

    const WindowAttributes controls = kWindowCloseBoxAttribute | kWindowFullZoomAttribute | kWindowCollapseBoxAttribute;
    // "Secure" was opened last and so is the front window, while "Back" stays behind it as the
    // control.
    FmWindow::GetFront().SetSecure(true);
    // From 52 the securing goes through the library, so without one the call changes nothing and
    // the buttons stay enabled.
    bool secured = V() >= 52 && WindowsThere();
    WindowAttributes attributes = 0;
    GetWindowAttributes(hw.window, &attributes);
    // Before 52 securing takes the three control attributes off the Carbon window, leaving 0 of
    // them. From 52 all three stay, whether or not the library was there to disable the AppKit
    // buttons.
    EXPECT_EQ(V() >= 52 ? controls : 0u, attributes & controls) << "Carbon attributes only before 52";
    if (window) {
        for (int b : {appkit::NSWindowCloseButton, appkit::NSWindowMiniaturizeButton, appkit::NSWindowZoomButton})
            EXPECT_EQ(!secured, window->standardWindowButton(b)->isEnabled()) << b;
        // The host's log lines about securing are looked for only after NoticeChanges has let it
        // compare the buttons with their earlier state.
        AppKit()->NoticeChanges();
        EXPECT_EQ(secured, Logged("window", "secured \"Secure\""));
        // Button 0 is the close button. Securing one window must leave the other's alone.
        EXPECT_TRUE(AppKit()->WindowOf(back)->standardWindowButton(0)->isEnabled());
    }
    FmWindow::GetFront().SetSecure(false);
    if (window) {
        EXPECT_TRUE(window->standardWindowButton(appkit::NSWindowZoomButton)->isEnabled());
        AppKit()->NoticeChanges();
        // Without the library the buttons never changed, so there is no "unsecured" line either.
        EXPECT_EQ(secured, Logged("window", "unsecured \"Secure\""));
    }

    // The front window and its scroll position, as the plug-in asks for them from version 55.
    int16_t position[2] = {-1, -1};
    // Scroll takes the horizontal offset first, but the answer has the vertical one first: 7, 120
    // comes back as position[0] = 120 and position[1] = 7.
    if (AppKit())
        AppKit()->Scroll(hw, 7, 120);
    // The wrapper is called directly here, so it answers from 52 on. The plug-in's own queries,
    // tested further down, turn to it only from 55.
    ShimGetCocoaWindowScrollPosition(hw.window, position);
    bool answered = V() >= 52 && WindowsThere();
    int16_t untouched = WindowsThere() ? 0 : -1;  // no AppKit window: {0, 0}; no library: nothing written
    EXPECT_EQ(answered ? 120 : untouched, position[0]);
    EXPECT_EQ(answered ? 7 : untouched, position[1]);
    EXPECT_EQ(answered ? hw.window : nullptr, ShimGetFrontCollapsableCocoaWindow());
    // The answer must follow the window order: selecting "Back" brings it forward, closing it
    // uncovers "Secure" again, and closing that leaves no window to report.
    Objects().SelectWindow(back);
    EXPECT_EQ(answered ? back.window : nullptr, ShimGetFrontCollapsableCocoaWindow());
    Objects().CloseWindow(back);
    EXPECT_EQ(answered ? hw.window : nullptr, ShimGetFrontCollapsableCocoaWindow());
    Objects().CloseWindow(hw);
    EXPECT_EQ(nullptr, ShimGetFrontCollapsableCocoaWindow());
}

// What the last callback was given, copied out of the event so that the test can check it after
// the click is over.
struct Click {
    EventMouseButton button = 0;
    WindowRef window = nullptr;
    void* data = nullptr;
};
// Both are globals because the callback is a plain function. Nothing resets the count, so the test
// that expects exactly two clicks relies on starting from zero.
Click gClick;
int gClicks = 0;
// The parameters are read while the callback runs, because the event belongs to its sender and
// need not outlive the call.
void RecordClick(EventRef event, void* data)
{
    ++gClicks;
    GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof gClick.button, nullptr,
                      &gClick.button);
    GetEventParameter(event, kEventParamWindowRef, typeWindowRef, nullptr, sizeof gClick.window, nullptr,
                      &gClick.window);
    gClick.data = data;
}

// The plug-in's own queries: its front document window and the scroll part of the content offset.
TEST_F(BindingTest, ThePluginsFrontWindowAndScrollPosition)
{
    // The queries below belong to the plug-in, so an instance of it must exist for as long as they
    // are used. It is destroyed last, after the windows are closed.
    trellium::testing::PluginOfProfile::Make();
    ::host::Database& db = Host().OpenDatabase("Front.fmp12");
    Host().AddLayout(db, "Entry");
    ::host::HostWindow& back = Objects().OpenWindow(db, "Back", &db.layouts.front());
    ::host::HostWindow& front = Objects().OpenWindow(db, "Front", &db.layouts.front());
    // Only from 55 do the plug-in's queries depend on the library. Version 53 without a library
    // still finds its front window, whereas version 55 without one gets null.
    bool throughLibrary = V() >= 55;
    WindowRef expected = throughLibrary && !WindowsThere() ? nullptr : front.window;
    EXPECT_EQ(expected, GetFrontDocumentWindowRef());
    Objects().SelectWindow(back);
    EXPECT_EQ(expected ? back.window : nullptr, GetFrontDocumentWindowRef());

    // The content offset also has parts that do not come from scrolling. Measuring it before and
    // after the scroll and subtracting leaves just the scroll part.
    Point unscrolled{}, scrolled{};
    GetWindowContentOffset(back.window, 0, unscrolled);
    if (AppKit())
        AppKit()->Scroll(back, 7, 120);
    GetWindowContentOffset(back.window, 0, scrolled);
    bool seen = throughLibrary && WindowsThere();
    // Scrolling down by 120 and right by 7 moves the content the other way, hence -120 and -7.
    // Where the plug-in does not ask the library, or there is none, the difference is 0.
    EXPECT_EQ(seen ? -120 : 0, scrolled.v - unscrolled.v);
    EXPECT_EQ(seen ? -7 : 0, scrolled.h - unscrolled.h);
    Objects().CloseWindow(front);
    Objects().CloseWindow(back);
    trellium::testing::PluginOfProfile::Destroy();
}

TEST_F(BindingTest, ClicksInTheHostsWindowsReachTheMouseDownCallback)
{
    ::host::Database& db = Host().OpenDatabase("Clicks.fmp12");
    ::host::HostWindow& hw = Objects().OpenWindow(db, "Clicks");
    int data = 0;
    // The address of a local serves as the user data, so that the callback can be shown to get
    // back the very pointer registered here.
    ShimSubclassCocoaWindows(RecordClick, &data);
    std::string error;
    // The right click comes first and the plain one second, so the recorded button shows that the
    // later click replaced the earlier one.
    ASSERT_TRUE(::host::RunUserCommand(*sim_, {"click", "Clicks", "20", "30", "right"}, error)) << error;
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(::host::RunUserCommand(*sim_, {"click", "Clicks", "20", "30"}, error)) << error;
    bool reached = V() >= 52 && WindowsThere();
    // Where the clicks do not reach the callback the commands still succeed, and the count stays
    // at 0.
    EXPECT_EQ(reached ? 2 : 0, gClicks);
    if (reached) {
        EXPECT_EQ(kEventMouseButtonPrimary, gClick.button) << "the last click's";
        EXPECT_EQ(hw.window, gClick.window);
        EXPECT_EQ(&data, gClick.data);
        EXPECT_EQ(2u, AppKit()->WindowOf(hw)->handledEvents().size()) << "the window handles them too";
    }
    Objects().CloseWindow(hw);
}

TEST_F(BindingTest, TheApplicationMenuThroughTheLibrary)
{
    // Two conditions must hold: the library has the menu exports, and the host has an AppKit
    // application menu to hook.
    bool hooked = MenusThere() && V() >= 55;
    void* hook = ShimInitApplMenu(1, nullptr);
    EXPECT_EQ(hooked, hook != nullptr);
    // Takes two items off the front of the menu, which the reset below has to put back.
    EXPECT_EQ(hooked, ShimDeleteCocoaMenuItemsFromAppleMenu(0, 2) != 0);
    ShimResetSpecificApplMenuItems();
    if (V() >= 55) {
        // Eleven is the host's own item count. It holds after the deletion and reset as well as
        // where nothing was hooked and so nothing was deleted.
        EXPECT_EQ(11, AppKit()->ApplicationMenu()->numberOfItems());
    }
    // Command 4 reaches the host's quit action, which the log confirms. Command 2 runs nothing and
    // answers 0 even when hooked.
    EXPECT_EQ(hooked, ShimRunFMMenuItem(4) != 0);
    EXPECT_EQ(hooked, Logged("appmenu", "ran cmdQuit:"));
    EXPECT_EQ(0, ShimRunFMMenuItem(2));
    if (hooked) {
        ShimEnableApplMenuItem(2, false);
        EXPECT_FALSE(AppKit()->ApplicationMenu()->itemAtIndex(2)->isEnabled());
        ShimEnableApplMenuItem(2, true);
        EXPECT_TRUE(AppKit()->ApplicationMenu()->itemAtIndex(2)->isEnabled());
    }
    // Item 0 is one of the host's own and carries no data, so the pointer must still be null
    // whichever variant runs.
    void* data = nullptr;
    EXPECT_EQ(0, ShimGetApplMenuItemData(0, &data));
    EXPECT_EQ(nullptr, data);
    MenuRef apple = ShimGetCarbonAppleMenu();
    EXPECT_EQ(MenusThere() && V() >= 55 ? appkit::testing::CarbonMenu(*AppKit()->ApplicationMenu()) : nullptr, apple);
    auto main = appkit::MainMenu();
    // A path is a list of item numbers counted from 1 and ended by 0. One more than the item count
    // is the first number past the end: with two items the path is {3, 0}, and without a main menu
    // it is {1, 0}.
    const uint16_t past[] = {uint16_t(main ? main->numberOfItems() + 1 : 1), 0};
    EXPECT_EQ(nullptr, ShimGetCarbonSubmenu(past));
    // Command 4 worked earlier with the hook in place, so the 0 that follows shows that the hook
    // is what it depends on.
    ShimUninitApplMenu();
    EXPECT_EQ(0, ShimRunFMMenuItem(4)) << "no hook: nothing ran";
}

// A custom bar's application items merged into the host's application menu, then the host's bar
// restored: the host gets exactly its own items back, whatever the number of custom items.
TEST_F(BindingTest, RestoringTheHostBarTakesTheCustomApplicationItemsOut)
{
    if (V() < 55 || !MenusThere())
        GTEST_SKIP() << "no AppKit application menu to merge into";
    // Splits the dump into one line per item, so that a failed comparison shows which item
    // differs.
    auto items = [] {
        std::vector<std::string> lines;
        std::istringstream dump(AppKit()->DumpApplicationMenu());
        for (std::string line; std::getline(dump, line);)
            lines.push_back(line);
        return lines;
    };
    trellium::testing::PluginOfProfile::Make();
    ASSERT_NE(nullptr, ShimInitApplMenu(1, nullptr));
    // Taken with the hook installed but before any merge, so it is the state that each round must
    // come back to.
    const std::vector<std::string> before = items();
    auto captured = TRFileMakerMenu::Capture(nullptr, "", "", nullptr);
    ASSERT_TRUE(captured);
    // The merge removes 11 - 9 = 2 host items. With 2 custom items the total is 11 again, so a
    // restore that went by the count alone would see no change; with 5 it is 14. Both rounds use
    // the same capture, so restoring must also work a second time.
    for (int customCount : {2, 5}) {
        SCOPED_TRACE(::testing::Message() << customCount << " custom items");
        MenuRef custom = nullptr;
        ASSERT_EQ(noErr, CreateNewMenu(300, 0, &custom));
        for (int i = 1; i <= customCount; ++i) {
            CFStringRef text = TRCreateCFString("Custom " + std::to_string(i));
            AppendMenuItemTextWithCFString(custom, text, 0, 'CMCm', nullptr);
            // The menu item has its own hold on the text by now, so this gives up just the
            // reference made by TRCreateCFString.
            CFRelease(text);
        }
        // The merge: the host keeps its last nine items, the custom ones go in front.
        long count = AppKit()->ApplicationMenu()->numberOfItems();
        // Counted from the live menu: 11 items less the last nine makes two to delete from the
        // front. In the second round this also relies on the first having restored all eleven.
        ASSERT_NE(0, ShimDeleteCocoaMenuItemsFromAppleMenu(0, uint16_t(count - 9)));
        ASSERT_NE(0, ShimCopyMenuItemsToAppleMenu(custom, 1, uint16_t(customCount), 0));
        // Puts the custom name into the host's remaining items. The restore has to undo these
        // titles too, which the comparison of whole dump lines covers.
        ShimReplaceSpecificApplMenuItems(CFSTR("Invoicing"));
        ASSERT_EQ(customCount + 9, AppKit()->ApplicationMenu()->numberOfItems());

        // The custom menu is released only after its items have been taken out of the host's menu.
        captured->RestoreHostBar();
        EXPECT_EQ(before, items());
        ReleaseMenu(custom);
    }
    trellium::testing::PluginOfProfile::Destroy();
}

// Runs for both the partial and the absent variant. The wrappers without a result are checked by
// their lack of effect: the menu's dump must be the same before and after.
TEST_F(BindingTest, EveryApplicationMenuWrapperAnswersNothingWithoutItsExport)
{
    if (MenusThere())
        GTEST_SKIP() << "the library has the application-menu exports";
    std::string before = AppKit() ? AppKit()->DumpApplicationMenu() : "";
    MenuRef custom = nullptr;
    ASSERT_EQ(noErr, CreateNewMenu(300, 0, &custom));
    AppendMenuItemTextWithCFString(custom, CFSTR("Report"), 0, 'CMCm', nullptr);
    const uint16_t path[] = {1, 0};
    void* data = nullptr;

    EXPECT_EQ(nullptr, ShimInitApplMenu(1, nullptr));
    EXPECT_EQ(0, ShimDeleteCocoaMenuItemsFromAppleMenu(0, 2));
    // A real menu with a real item is passed, so the 0 comes from the missing export and not from
    // a bad argument.
    EXPECT_EQ(0, ShimCopyMenuItemsToAppleMenu(custom, 1, 1, 0));
    ShimReplaceSpecificApplMenuItems(CFSTR("Invoicing"));
    ShimSetupPreferencesItem(CFSTR("Invoicing Preferences"));
    ShimResetSpecificApplMenuItems();
    ShimEnableApplMenuItem(0, false);
    EXPECT_EQ(0, ShimGetApplMenuItemData(0, &data));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(nullptr, ShimGetCarbonHelpMenu());
    EXPECT_EQ(nullptr, ShimGetCarbonAppleMenu());
    EXPECT_EQ(nullptr, ShimGetCarbonSubmenu(path));
    EXPECT_EQ(0, ShimRunFMMenuItem(4));
    ShimUninitApplMenu();
    EXPECT_EQ(before, AppKit() ? AppKit()->DumpApplicationMenu() : "");
    EXPECT_FALSE(Logged("appmenu", "ran cmdQuit:"));
    // Only the absent variant lacks the window exports too. The -1 must survive, since no library
    // means that nothing is written to the array, and registering a callback must simply return.
    if (!WindowsThere()) {
        int16_t position[2] = {-1, -1};
        ShimGetCocoaWindowScrollPosition(nullptr, position);
        EXPECT_EQ(-1, position[0]);
        EXPECT_EQ(nullptr, ShimGetFrontCollapsableCocoaWindow());
        ShimSubclassCocoaWindows(RecordClick, nullptr);
    }
    ReleaseMenu(custom);
}

TEST_F(BindingTest, TheUserChoosesTheHostsOwnItems)
{
    if (V() < 55)
        GTEST_SKIP() << "no AppKit application menu";
    // This index counts from 0, unlike the item numbers in a submenu path. The library plays no
    // part here, so the test runs in all three variants.
    EXPECT_TRUE(AppKit()->ChooseApplicationMenuItem(0));
    EXPECT_TRUE(Logged("appmenu", "ran cmdAbout:"));
    EXPECT_FALSE(AppKit()->ChooseApplicationMenuItem(1)) << "a separator";
    // Far past the last index, 10: the choice is refused.
    EXPECT_FALSE(AppKit()->ChooseApplicationMenuItem(40));
    EXPECT_NE(std::string::npos, AppKit()->DumpApplicationMenu().find("\"Quit FileMaker Pro\" action=cmdQuit:"));
}

TEST_F(BindingTest, UserCommandsOnTheAppKitSide)
{
    ::host::Database& db = Host().OpenDatabase("Scroll.fmp12");
    ::host::HostWindow& hw = Objects().OpenWindow(db, "Scroll");
    std::string error;
    // The command returns true even in a host that cannot carry it out. The reason is in the error
    // text, so both have to be checked.
    ASSERT_TRUE(::host::RunUserCommand(*sim_, {"scroll", "Scroll", "5", "300"}, error));
    EXPECT_EQ(V() >= 52 ? "" : "the host has no AppKit windows", error);
    if (V() >= 52) {
        int16_t position[2] = {0, 0};
        ShimGetCocoaWindowScrollPosition(hw.window, position);
        // The command gives horizontal 5, then vertical 300; the library answers vertical first.
        // Without it the zeros set above remain.
        EXPECT_EQ(WindowsThere() ? 300 : 0, position[0]);
        EXPECT_EQ(WindowsThere() ? 5 : 0, position[1]);
    }
    ::host::RunUserCommand(*sim_, {"scroll", "Nowhere", "5", "300"}, error);
    EXPECT_EQ("no window Nowhere", error);

    // Without an index the command writes the menu to the log; with one it chooses that item.
    ASSERT_TRUE(::host::RunUserCommand(*sim_, {"appmenu"}, error));
    EXPECT_EQ(V() >= 55 ? "" : "the host has no AppKit application menu", error);
    if (V() >= 55) {
        // Index 10 is the last of the eleven items. The two leading spaces are part of the logged
        // line.
        EXPECT_TRUE(Logged("appmenu", "  10 \"Quit FileMaker Pro\" action=cmdQuit: key=q"));
        ASSERT_TRUE(::host::RunUserCommand(*sim_, {"appmenu", "6"}, error));
        EXPECT_EQ("", error);
        EXPECT_TRUE(Logged("appmenu", "ran hide:"));
        ::host::RunUserCommand(*sim_, {"appmenu", "six"}, error);
        // An index that is not a number is reported as an error rather than read as item 0.
        EXPECT_EQ("bad item index six", error);
    }
    Objects().CloseWindow(hw);
}

}  // namespace
}  // namespace fmx::testing
