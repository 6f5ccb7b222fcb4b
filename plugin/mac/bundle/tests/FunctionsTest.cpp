// Every external function called from a calculation, with its statuses in the order its checks
// run, in the simulated host of one profile.
#include "PluginFixture.h"
#include "NestedMenuCode.h"

#include <algorithm>

#include "host/UserActions.h"
#include "mac/MacWindows.h"
#include "mac/Menus.h"
#include "mac/testing/CarbonEvents.h"
#include "mac/testing/Menus.h"


namespace trtest {

// Evaluates calculations in the simulated host and compares the text each one answers with an
// expected status or result. Most tests hand a table of rows to Check, which evaluates them from
// first to last against the same host, so a row can rely on what earlier rows built, restored or
// secured. Where a status isn't enough, a test also looks at the effect: the installed menu bar
// read through Menu Manager calls, the host's log by topic, or the record of opened pop-ups.
// Changes in the front window or file are followed by an idle call before the bar is looked at
// again.
mac::testing::FilesSandbox* PluginTest::sandbox_ = nullptr;
host::SimulatedHost* PluginTest::sim_ = nullptr;
std::string* PluginTest::bundle_ = nullptr;

namespace {

// Many expectations rest on this layout: one menu, whose item 1 is the copy command and whose item
// 2 is the script item.
const char kBar[] = "FM_MENUBAR(){ FM_MENU(\"Mine\"){ FM_MENUITEM(FM_COPY) FM_MENUSCRIPTITEM(\"Print\", "
                    "\"Print Invoice\") } }";
// Alternative menus take no script items.
const char kAltBar[] = "FM_MENUBAR(){ FM_MENU(\"Alt\"){ FM_MENUITEM(FM_PASTE) } }";
// A context menu's items stand directly in its braces, with no FM_MENU around them, so the context
// menu itself is the first level.
const char kContext[] = "FM_CONTEXTMENU(){ FM_MENUITEM(FM_COPY) }";

std::string Utf8(CFStringRef text)
{
    // The zeroed buffer makes a null text come back as an empty string. It holds 255 bytes of
    // UTF-8 and the terminator, enough for the short titles compared here.
    char buffer[256] = {};
    if (text)
        CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// The shown bar's menu at an index (1 the application menu): its title and its items' texts.
MenuRef ShownMenu(MenuItemIndex index)
{
    MenuRef root = AcquireRootMenu();
    // Acquiring adds a reference, which is given back at once. The installed bar still holds the
    // menu, so the pointer stays usable until the bar is replaced; callers therefore ask again
    // after each change.
    ReleaseMenu(root);
    // Stays null when the item has no submenu, which TitleOf and ItemTexts both accept. The
    // submenu found is borrowed from its item and must not be released.
    MenuRef menu = nullptr;
    GetMenuItemHierarchicalMenu(root, index, &menu);
    return menu;
}

std::string TitleOf(MenuRef menu)
{
    // The title is copied for the caller, who must release it. A missing menu or a failed copy
    // gives an empty title, so a comparison with a real title fails without a crash.
    CFStringRef text = nullptr;
    if (!menu || CopyMenuTitleAsCFString(menu, &text) != noErr)
        return "";
    std::string title = Utf8(text);
    CFRelease(text);
    return title;
}

std::vector<std::string> ItemTexts(MenuRef menu)
{
    std::vector<std::string> texts;
    // Menu items count from 1. A null menu gives an empty list, and an item without text still
    // adds an empty string, so positions in the list keep matching positions in the menu.
    for (MenuItemIndex i = 1; menu && i <= CountMenuItems(menu); ++i) {
        CFStringRef text = nullptr;
        CopyMenuItemTextAsCFString(menu, i, &text);
        texts.push_back(Utf8(text));
        if (text)
            CFRelease(text);
    }
    return texts;
}

class Functions : public PluginTest {
protected:
    // A fatal failure here keeps the test body from running, so no calculation is evaluated
    // against a plug-in that did not answer its version. The idle call gives the host one pass
    // before the first calculation.
    void SetUp() override
    {
        ASSERT_EQ(TheProfile().sentVersion, Host().Init());
        Host().Idle();
    }
    // One evaluation: a label for the failure message, the calculation's text and the exact text
    // expected back.
    struct Row {
        const char* what;
        std::string calculation;
        std::string result;
    };
    void Check(const std::vector<Row>& rows)
    {
        for (const Row& r : rows) {
            const bool refused = r.result.rfind("error ", 0) == 0;  // by the host, not the plug-in
            // The calculations are finished texts by now and take effect here, one after another.
            // A mismatch is reported without ending the loop, so later rows still run, though they
            // may fail as a consequence.
            EXPECT_EQ(r.result, refused ? EvalExpectingError(r.calculation) : Eval(r.calculation))
                << r.what << ": " << r.calculation;
        }
    }
    // Runs f with no window open.
    template <class F>
    void WithoutWindows(F f)
    {
        // Requires the window to be open; otherwise the assertion leaves this method and f does
        // not run.
        host::HostWindow* w = Sim().Objects().FindWindow("Invoices");
        ASSERT_NE(nullptr, w);
        // Looked up before the window closes, because the window is reopened on this same file.
        host::Database* db = Host().FindDatabase("Invoices.fmp12");
        Sim().Objects().CloseWindow(*w);
        f();
        // A failed assertion inside f only returns from f, so the window comes back in that case
        // too. It is a new window: a pointer taken before the call must not be used afterwards.
        Sim().Objects().OpenWindow(*db, "Invoices", &db->layouts.front());
    }
};

TEST_F(Functions, BuildersCheckTheirParametersInOrder)
{
    // A row with two bad parameters shows which check runs first: an empty name with the mode
    // "nope" answers -003, not -007. For context menus the zone "1 2 3 4" without a layout answers
    // -008 even though the name is empty too, while "0 0 0 0" counts as no zone and lets the name
    // check answer -003.
    Check({
        {"built", Call("Zelo_BuildMenu", {kBar, "Main"}), "000 (OK)"},
        {"empty name", Call("Zelo_BuildMenu", {kBar, ""}), "-003 (Bad menu name)"},
        {"the name before the mode", Call("Zelo_BuildMenu", {kBar, "", "", "nope"}), "-003 (Bad menu name)"},
        {"bad mode", Call("Zelo_BuildMenu", {kBar, "Main", "", "nope"}), "-007 (Bad mode)"},
        {"Layout mode is a mode", Call("Zelo_BuildMenu", {kBar, "L", "", "Layout"}), "000 (OK)"},
        {"syntax error", Call("Zelo_BuildMenu", {"FM_MENUBAR(", "Main"}), "ERROR (Syntax error, line 2)"},
        {"empty code", Call("Zelo_BuildMenu", {"", "Main"}), "ERROR (Syntax error, line 1)"},
        {"a file of its own", Call("Zelo_BuildMenu", {kBar, "Other", "", "", "Other.fp7"}), "000 (OK)"},
        {"context menu", Call("Zelo_BuildContextMenu", {kContext, "Ctx"}), "000 (OK)"},
        {"hot zone before the name", Call("Zelo_BuildContextMenu", {kContext, "", "", "1 2 3 4"}),
         "-008 (Hot zone is specified, but layout name is empty)"},
        {"no zone, empty name", Call("Zelo_BuildContextMenu", {kContext, "", "", "0 0 0 0"}),
         "-003 (Bad menu name)"},
        {"three numbers", Call("Zelo_BuildContextMenu", {kContext, "Z", "Invoice List", "1 2 3"}),
         "-002 (Incorrect parameter)"},
        {"a zone", Call("Zelo_BuildContextMenu", {kContext, "Z", "Invoice List", "1 2 300 400"}), "000 (OK)"},
        {"bad mode", Call("Zelo_BuildContextMenu", {kContext, "Z", "", "", "Sideways"}), "-007 (Bad mode)"},
        {"bar code as context menu", Call("Zelo_BuildContextMenu", {kBar, "Z"}), "ERROR (Syntax error, line 1)"},
    });
}

TEST_F(Functions, AlternativeMenusCheckTheNameAndSwitchInTheirOwnOrder)
{
    // The same two mistakes, an empty name and the switch "maybe", answer -002 for a bar and -003
    // for a context menu. The later rows depend on order: "Alt" must be built before it can be
    // restored, the refused switch leaves it in place, and the successful restore removes it, so
    // repeating that restore answers -003.
    Check({
        {"persistency before the name", Call("Zelo_BuildAltMenu", {kAltBar, "", "maybe"}),
         "-002 (Incorrect parameter)"},
        {"context menu: the name first", Call("Zelo_BuildAltContextMenu", {kContext, "", "maybe"}),
         "-003 (Bad menu name)"},
        {"bad mode", Call("Zelo_BuildAltMenu", {kAltBar, "Alt", "", "nope"}), "-007 (Bad mode)"},
        {"session", Call("Zelo_BuildAltMenu", {kAltBar, "Alt", "Session", "Browse"}), "000 (OK)"},
        {"context session", Call("Zelo_BuildAltContextMenu", {kContext, "AltCtx", "session"}), "000 (OK)"},
        {"restore: empty name", Call("Zelo_RestoreAltMenu", {""}), "-003 (Bad menu name)"},
        {"restore: bad switch", Call("Zelo_RestoreAltMenu", {"Alt", "maybe"}), "-002 (Incorrect parameter)"},
        {"restore: unknown", Call("Zelo_RestoreAltMenu", {"Nope"}), "-003 (Bad menu name)"},
        {"restore", Call("Zelo_RestoreAltMenu", {"Alt"}), "000 (OK)"},
        {"restore again", Call("Zelo_RestoreAltMenu", {"Alt"}), "-003 (Bad menu name)"},
        {"restore context", Call("Zelo_RestoreAltContextMenu", {"AltCtx", "Session"}), "000 (OK)"},
    });
}

TEST_F(Functions, RestoresAndSmallFunctions)
{
    // "Main" is built first so that restoring it by name has something to remove. Restoring
    // without a parameter then still answers OK, although that bar is already gone. The reading
    // functions answer an empty text where there is nothing to tell, not a status. For toolbars,
    // "Standard On" lacks the comma and is refused, while "On" alone names no toolbar and succeeds
    // with nothing to do.
    Check({
        {"built", Call("Zelo_BuildMenu", {kBar, "Main"}), "000 (OK)"},
        {"unknown bar", Call("Zelo_RestoreMenu", {"Nope"}), "-003 (Bad menu name)"},
        {"by name", Call("Zelo_RestoreMenu", {"Main"}), "000 (OK)"},
        {"no parameter: the current file's", "Zelo_RestoreMenu()", "000 (OK)"},
        {"unknown context menu", Call("Zelo_RestoreContextMenu", {"Nope"}), "-003 (Bad menu name)"},
        {"no parameter", "Zelo_RestoreContextMenu()", "000 (OK)"},
        {"suppress the host's", "Zelo_RemoveFMContextMenus()", "000 (OK)"},
        {"another file", Call("Zelo_RemoveFMContextMenus", {"Other.fp7"}), "000 (OK)"},
        {"error script", Call("Zelo_SetErrScript", {"Oops"}), "000 (OK)"},
        {"nothing chosen yet", "Zelo_GetItemString()", ""},
        {"no script run yet", "Zelo_GetLastScript()", ""},
        {"unknown menu", Call("Zelo_GetMenuCode", {"Nope"}), ""},
        {"freeze", "Zelo_FreezeMenu()", "000 (OK)"},
        {"refresh", "Zelo_RefreshMenu()", "000 (OK)"},
        {"toolbars: no comma", Call("Zelo_ControlToolBars", {"Standard On"}), "-002 (Incorrect parameter)"},
        {"toolbars: nothing named", Call("Zelo_ControlToolBars", {"On"}), "000 (OK)"},
        {"pop-up: no point", Call("Zelo_BuildPopupMenu", {"FM_POPUPMENU(){ FM_MENUITEM(FM_COPY) }", ""}),
         "-002 (Incorrect parameter)"},
    });
}

TEST_F(Functions, SecureWindowKeepsItsString)
{
    // The rows form one sequence. Securing with "abc" makes that string necessary for any further
    // change: no string and "xyz" both answer -009, the second also showing that "Invoices.fp7"
    // means the open file. Unsecuring with "abc" forgets the string. Securing again without one
    // leaves nothing to compare, so "whatever" is accepted.
    Check({
        {"bad switch", Call("Zelo_SecureWindow", {"maybe"}), "-002 (Incorrect parameter)"},
        {"secure with a string", Call("Zelo_SecureWindow", {"ON", "", "abc"}), "000 (OK)"},
        {"unsecure without it", Call("Zelo_SecureWindow", {"OFF"}), "-009 (Invalid secure string)"},
        {"another string", Call("Zelo_SecureWindow", {"on", "Invoices.fp7", "xyz"}), "-009 (Invalid secure string)"},
        {"unsecure with it", Call("Zelo_SecureWindow", {"OFF", "", "abc"}), "000 (OK)"},
        {"no string: any change", "Zelo_SecureWindow( 1 )", "000 (OK)"},
        {"unsecure", "Zelo_SecureWindow( 0 ; \"Invoices\" ; \"whatever\" )", "000 (OK)"},
    });
    // The statuses alone don't show that a window was touched, so the host's log must hold both
    // changes. The search ignores their order and any repeats.
    const auto windows = Host().Log().Topic("window");
    EXPECT_NE(windows.end(), std::find(windows.begin(), windows.end(), "secured \"Invoices\""));
    EXPECT_NE(windows.end(), std::find(windows.begin(), windows.end(), "unsecured \"Invoices\""));
}

// The file is taken from the front window before the name is looked at.
TEST_F(Functions, WithoutAWindowTheFileDefaultFails)
{
    // Each refused row leaves the file out, so it has to come from a front window that doesn't
    // exist here. The row naming "Invoices" succeeds because the file is still open; it just has
    // no window.
    WithoutWindows([this] {
        Check({
            {"file before name", Call("Zelo_BuildMenu", {kBar, ""}), "-005 (Generic error)"},
            {"a named file needs no window", Call("Zelo_BuildMenu", {kBar, "M", "", "", "Invoices"}), "000 (OK)"},
            {"context menu", Call("Zelo_BuildContextMenu", {kContext, "C"}), "-005 (Generic error)"},
            {"suppressing", "Zelo_RemoveFMContextMenus()", "-005 (Generic error)"},
            {"thin client", "Zelo_MakeThinClient()", "-005 (Generic error)"},
            {"secure", "Zelo_SecureWindow( 1 )", "-005 (Generic error)"},
            {"restore the current file's", "Zelo_RestoreMenu()", "-005 (Generic error)"},
        });
    });
}

// The host's own item of a command in the bar shown now.
bool HostItem(MenuCommand command, MenuRef& menu, MenuItemIndex& index)
{
    MenuRef root = AcquireRootMenu();
    ReleaseMenu(root);
    // Asks for the first item with the command, submenus included. The outputs mean something only
    // when this answers true, and the menu is borrowed from the bar.
    return GetIndMenuItemWithCommandID(root, command, 1, &menu, &index) == noErr;
}

// Only toolbars whose check mark in the host's View menu differs from the request are switched.
TEST_F(Functions, ToolbarsFollowTheHostsCheckMarks)
{
    // Each row gives the marks before the call, the request and the commands that must run. In the
    // third row Standard is already hidden and Text is shown, so switching both off runs the Text
    // command alone. The last row names one toolbar in lower case, and its mark already agrees, so
    // nothing runs.
    const struct {
        bool standardShown, textShown;
        const char* text;
        std::vector<std::string> ran;
    } rows[] = {
        {false, false, "Standard, Text, On", {"(FM_TOOLBARS_STANDARD)", "(FM_TOOLBARS_TEXT)"}},
        {true, true, "Standard, Text, On", {}},
        {false, true, "Standard, Text, Off", {"(FM_TOOLBARS_TEXT)"}},
        {false, false, "Standard, Text, Off", {}},
        {true, true, "Text, Standard, On", {"(FM_TOOLBARS_TEXT)"}},  // hides the text toolbar
        {true, false, "standard, on", {}},
    };
    MenuRef menu = nullptr;
    MenuItemIndex index = 0;
    // Settled once for the host's bar, since it holds for all rows: both items must exist. The
    // menu and index filled in here are scratch values, looked up again for each item below.
    const bool hasToolbarItems = HostItem(77, menu, index) && HostItem(78, menu, index);
    for (const auto& r : rows) {
        // Sets both marks afresh for each row, so its starting state doesn't depend on what the
        // previous row's commands did. A host without the items has nothing to mark.
        for (auto [command, shown] : {std::pair{77u, r.standardShown}, std::pair{78u, r.textShown}})
            if (HostItem(command, menu, index))
                SetItemMark(menu, index, shown ? checkMark : noMark);
        // The log keeps growing across rows. Remembering its length lets the loop below take just
        // the entries this request added.
        const size_t before = Host().Log().Topic("menu").size();
        EXPECT_EQ("000 (OK)", Eval(Call("Zelo_ControlToolBars", {r.text}))) << r.text;
        const auto menuLog = Host().Log().Topic("menu");
        std::vector<std::string> ran;
        // Keeps the last word of the entry, the command in parentheses. An entry without a blank
        // is kept whole, because rfind then answers npos and adding 1 wraps to 0.
        for (size_t i = before; i < menuLog.size(); ++i)
            ran.push_back(menuLog[i].substr(menuLog[i].rfind(' ') + 1));
        // A host whose bar has no toolbar items is left alone.
        EXPECT_EQ(hasToolbarItems ? r.ran : std::vector<std::string>{}, ran) << r.text;
    }
}

TEST_F(Functions, AFrozenBarStaysUntilTheRefresh)
{
    // Fetches the root menu on each call, as installing a bar can replace it, and counts its
    // top-level items, the application menu among them.
    auto root = [] {
        MenuRef r = AcquireRootMenu();
        ReleaseMenu(r);
        return CountMenuItems(r);
    };
    const ItemCount hosts = root();
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {kBar, "Main"})));
    // The application menu and "Mine". The later counts are relative to this one: the two-menu bar
    // adds one, and the thin client, left with the application menu, has one fewer.
    const ItemCount one = root();
    EXPECT_NE(hosts, one);
    EXPECT_EQ("000 (OK)", Eval("Zelo_FreezeMenu()"));
    EXPECT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {"FM_MENUBAR(){ FM_MENU(\"A\"){ FM_MENUITEM(FM_COPY) } "
                                                       "FM_MENU(\"B\"){ FM_MENUITEM(FM_PASTE) } }",
                                                       "Main"})));
    // An idle call is when the shown bar can be changed to follow the files, so the frozen bar has
    // to survive it as well as the build itself.
    Host().Idle();
    EXPECT_EQ(one, root()) << "nothing is installed while frozen";
    EXPECT_EQ("000 (OK)", Eval("Zelo_RefreshMenu()"));
    EXPECT_EQ(one + 1, root());
    // The thin client: the front file's bar becomes an empty application menu.
    EXPECT_EQ("000 (OK)", Eval("Zelo_MakeThinClient()"));
    EXPECT_EQ(one - 1, root());
}

// An alternative bar of any mode applies to every file without a bar of its own.
TEST_F(Functions, AnAlternativeBarServesFilesWithoutTheirOwn)
{
    // Item 2 is the first menu after the application menu, and its title tells which bar is
    // installed.
    auto title = [] { return TitleOf(ShownMenu(2)); };
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildAltMenu", {kAltBar, "Alt"})));
    EXPECT_EQ("Alt", title());
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {kBar, "Main"})));
    EXPECT_EQ("Mine", title()) << "the file's own bar comes first";
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_RestoreMenu", {"Main"})));
    EXPECT_EQ("Alt", title());
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_RestoreAltMenu", {"Alt"})));
    // What stands here now is the host's own menu, whose title isn't fixed by this test, so it is
    // enough that the alternative one has gone.
    EXPECT_NE("Alt", title());
}

// A window opened later is secured with the next command the plug-in handles.
TEST_F(Functions, AWindowOpenedLaterIsSecuredToo)
{
    ASSERT_EQ("000 (OK)", Eval("Zelo_SecureWindow( \"ON\" )"));
    host::Database* db = Host().FindDatabase("Invoices.fmp12");
    // Opened after the securing call, on the same file and layout, so nothing has secured it yet.
    Sim().Objects().OpenWindow(*db, "Invoices - 2", &db->layouts.front());
    std::string error;
    // The click gives the plug-in an event to handle in the new window. Without it the search
    // below would depend on something else waking the plug-in.
    ASSERT_TRUE(host::RunUserCommand(Sim(), {"click", "Invoices - 2", "10", "10"}, error)) << error;
    Host().Idle();  // the host notices its windows' controls after a plug-in call
    const auto windows = Host().Log().Topic("window");
    EXPECT_NE(windows.end(), std::find(windows.begin(), windows.end(), "secured \"Invoices - 2\""))
        << ::testing::PrintToString(windows);
    // Undoes the securing before the extra window closes, leaving "Invoices" as it was found.
    EXPECT_EQ("000 (OK)", Eval("Zelo_SecureWindow( \"OFF\" )"));
    Sim().Objects().CloseWindow(*Sim().Objects().FindWindow("Invoices - 2"));
}

// Items changed, added and removed from calculations show in the installed bar, and the bar reads
// back as code that builds the same bar again.
TEST_F(Functions, ItemsAreEditedAndTheBarReadBack)
{
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {kBar, "Main"})));
    // Locations count the bar's own menus from 1, without the application menu, so "Main:1" is the
    // menu ShownMenu finds at 2. From Copy, Print the change gives Copy, Print All; the addition
    // goes in front and gives First, Copy, Print All; removing item 2 leaves First, Print All.
    // That is why "Main:1>3" is past the end. A blank is accepted before an index but not after
    // one.
    Check({
        {"change, a blank before an index", Call("Zelo_ChangeItem", {"Main:1> 2", "FM_MENUSCRIPTITEM(\"Print All\", "
                                                                                   "\"Print Invoice\")"}),
         "000 (OK)"},
        {"add", Call("Zelo_AddItem", {"Main: 1>1", "FM_MENUSCRIPTITEM(\"First\", \"Oops\")"}), "000 (OK)"},
        {"remove", Call("Zelo_RemoveItem", {"Main:1>2"}), "000 (OK)"},
        {"change past the end", Call("Zelo_ChangeItem", {"Main:1>9", "FM_MENUSCRIPTITEM(\"X\", \"Oops\")"}),
         "-001 (Invalid menu item)"},
        {"remove past the end", Call("Zelo_RemoveItem", {"Main:1>3"}), "-001 (Invalid menu item)"},
        {"item code that does not parse", Call("Zelo_AddItem", {"Main:1>1", "FM_MENUSCRIPTITEM("}),
         "-001 (Invalid menu item)"},
        {"index 0", Call("Zelo_RemoveItem", {"Main:0"}), "-001 (Invalid menu item)"},
        {"a blank after an index", Call("Zelo_RemoveItem", {"Main:1 >1"}), "-001 (Invalid menu item)"},
        {"unknown menu", Call("Zelo_RemoveItem", {"Nope:1"}), "-001 (Invalid menu item)"},
    });
    EXPECT_EQ("Mine", TitleOf(ShownMenu(2)));
    EXPECT_EQ((std::vector<std::string>{"First", "Print All"}), ItemTexts(ShownMenu(2)));

    // Checked by pieces, so the layout of the generated code may change. The removed copy command
    // must be missing from it.
    const std::string code = Eval(Call("Zelo_GetMenuCode", {"Main"}));
    for (const char* piece : {"FM_MENUBAR", "\"Mine\"", "\"First\"", "\"Oops\"", "\"Print All\""})
        EXPECT_NE(std::string::npos, code.find(piece)) << piece << " in " << code;
    EXPECT_EQ(std::string::npos, code.find("FM_COPY")) << code;
    // Built for another file, so it doesn't take the place of "Main". Reading it back must give
    // the identical text, which shows that nothing was lost on the way.
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {code, "Again", "", "", "Elsewhere"})));
    EXPECT_EQ(code, Eval(Call("Zelo_GetMenuCode", {"Again"})));
}

// Appends to the menu an item that opens a new titled menu, made directly in the menus; answers it.
MenuRef AppendSubmenu(MenuRef menu, CFStringRef title)
{
    MenuRef sub = nullptr;
    MenuItemIndex item = 0;
    // The new menu starts with one reference, owned here. Failure answers null, which the callers
    // assert on before going deeper.
    if (CreateNewMenu(0, 0, &sub) != noErr)
        return nullptr;
    SetMenuTitleWithCFString(sub, title);
    // Fills in the index of the new item, which the next call needs to hang the submenu on it. The
    // attachment must come before the release, or the menu would be freed while still in use.
    AppendMenuItemTextWithCFString(menu, title, 0, 0, &item);
    SetMenuItemHierarchicalMenu(menu, item, sub);
    ReleaseMenu(sub);  // the item keeps it
    return sub;
}

// A built menu that menu code cannot describe answers an error, never the empty text of an
// unknown name: here a menu nested deeper than the reader takes, made directly in the menus.
TEST_F(Functions, AMenuTooDeepForMenuCodeReadsBackAsAnError)
{
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {kBar, "Main"})));
    MenuRef menu = ShownMenu(2);  // the built bar's own menu, shared with the installed copy
    ASSERT_EQ("Mine", TitleOf(menu));
    // "Mine" is level 1, so the loop adds 63 menus, each inside the one made before, and ends with
    // menu at level 64.
    for (int level = 2; level <= 64; ++level) {
        menu = AppendSubmenu(menu, CFSTR("Deeper"));
        ASSERT_TRUE(menu);
    }
    // Finding the keyword at position 0 means the answer is code and not a status. The limit
    // itself must still be readable; one more menu turns the same call into an error.
    EXPECT_EQ(0u, Eval(Call("Zelo_GetMenuCode", {"Main"})).rfind("FM_MENUBAR", 0)) << "64 levels";
    ASSERT_TRUE(AppendSubmenu(menu, CFSTR("Deeper")));
    EXPECT_EQ("-005 (Generic error)", Eval(Call("Zelo_GetMenuCode", {"Main"}))) << "65 levels";
}

// The bar shown follows the front window's file at the host's next idle call.
TEST_F(Functions, TheFrontWindowsFileHasItsBarShown)
{
    host::Database& other = Host().OpenDatabase("Other.fmp12");
    // The new file needs a layout before a window can be opened on it.
    host::Layout& start = Host().AddLayout(other, "Start");
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {kBar, "Main"})));
    ASSERT_EQ("000 (OK)", Eval(Call("Zelo_BuildMenu", {"FM_MENUBAR(){ FM_MENU(\"Theirs\"){ FM_MENUITEM(FM_PASTE) } }",
                                                       "OtherBar", "", "", "Other.fmp12"})));
    // Building a bar for a file that isn't in front stores it without showing it.
    EXPECT_EQ("Mine", TitleOf(ShownMenu(2)));
    host::HostWindow& window = Sim().Objects().OpenWindow(other, "Other", &start);  // in front
    Host().Idle();
    EXPECT_EQ("Theirs", TitleOf(ShownMenu(2)));
    Sim().Objects().SelectWindow(*Sim().Objects().FindWindow("Invoices"));
    Host().Idle();
    EXPECT_EQ("Mine", TitleOf(ShownMenu(2)));
    // The window goes before its file, and both go so that "Invoices" is the open file again.
    Sim().Objects().CloseWindow(window);
    Host().CloseDatabase("Other.fmp12");
}

// A pop-up menu opens at the mouse, or at a point of the front layout given as one text (vertical
// first) or as x and y, below or beside the status area; a point that leaves 16 bits is refused
// and nothing opens.
TEST_F(Functions, PopupsOpenAtTheMouseOrAtTheLayoutPointGiven)
{
    const std::string popup = "FM_POPUPMENU(){ FM_MENUITEM(FM_COPY) }";
    host::HostWindow* w = Sim().Objects().FindWindow("Invoices");
    ASSERT_NE(nullptr, w);
    Rect content{};
    ASSERT_EQ(noErr, GetWindowBounds(w->window, kWindowContentRgn, &content));
    // The rows at the limits need this. With the top above 0, a vertical 32767 passes 16 bits once
    // the top is added, while -32768 plus the top stays within them. At a top of 0 the first would
    // fit and its row would be wrong.
    ASSERT_GT(content.top, 0) << "the window lies below the menu bar";
    // The status area lies above the layout from version 54 on, at its left before.
    const Point status = TheProfile().version >= 54 ? Point{80, 0} : Point{0, 70};
    // A Point holds the vertical coordinate first: 300 down, 200 across. The mouse row expects
    // exactly this, with no status area added.
    mac::testing::SetGlobalMouse(Point{300, 200});
    enum Place { kMouse, kLayout, kRefused };
    // The two forms name the same place in opposite order: the text "20 10" and the parameters
    // "10", "20" both mean 20 down and 10 across. The value 4294967297 is 2^32 + 1, which would
    // become a harmless 1 if cut to 32 bits, so its refusal shows that the range is checked on the
    // full number.
    const struct {
        const char* what;
        std::vector<std::string> point;  // the parameters after the code
        bool statusArea;
        Place place;
        int v, h;  // the global point at the mouse, else the layout point
    } rows[] = {
        {"at the mouse", {}, true, kMouse, 300, 200},
        {"text: vertical, then horizontal", {"20 10"}, false, kLayout, 20, 10},
        {"x, then y", {"10", "20"}, false, kLayout, 20, 10},
        {"text, with the status area", {"20 10"}, true, kLayout, 20, 10},
        {"x and y, with the status area", {"10", "20"}, true, kLayout, 20, 10},
        {"text: -32768", {"-32768 0"}, false, kLayout, -32768, 0},
        {"x and y: -32768", {"0", "-32768"}, false, kLayout, -32768, 0},
        {"text: 32767 leaves 16 bits once in the window", {"32767 0"}, false, kRefused, 0, 0},
        {"text: 32768", {"32768 0"}, false, kRefused, 0, 0},
        {"text: -32769", {"0 -32769"}, false, kRefused, 0, 0},
        {"text: far past 16 bits", {"40 70000"}, false, kRefused, 0, 0},
        {"x and y: 32768", {"32768", "0"}, false, kRefused, 0, 0},
        {"x and y: -32769", {"0", "-32769"}, false, kRefused, 0, 0},
        {"x and y: past 32 bits", {"0", "4294967297"}, false, kRefused, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Set before each call, because the status area moves the layout inside the window and so
        // the expected point.
        Sim().Objects().SetToolbars(*w, r.statusArea, false);
        const size_t shown = mac::testing::PopUps().size();
        std::vector<std::string> args{popup};
        args.insert(args.end(), r.point.begin(), r.point.end());
        EXPECT_EQ(r.place == kRefused ? "-002 (Incorrect parameter)" : "000 (OK)",
                  Eval(Call("Zelo_BuildPopupMenu", args)));
        if (r.place == kRefused) {
            EXPECT_EQ(shown, mac::testing::PopUps().size()) << "nothing is shown";
            continue;
        }
        // Fatal, because the record read next would otherwise belong to an earlier row or not
        // exist.
        ASSERT_EQ(shown + 1, mac::testing::PopUps().size());
        const mac::testing::PopUpRecord at = mac::testing::PopUps().back();
        if (r.place == kMouse) {
            EXPECT_EQ(r.v, at.top);
            EXPECT_EQ(r.h, at.left);
            continue;
        }
        // Adds up the window's content corner, the layout point and the status area. For "20 10"
        // with the area shown, version 54 or later gives the top plus 100 and the left plus 10;
        // earlier versions give the top plus 20 and the left plus 80.
        EXPECT_EQ(content.top + r.v + (r.statusArea ? status.v : 0), at.top);
        EXPECT_EQ(content.left + r.h + (r.statusArea ? status.h : 0), at.left);
    }
    // Leaves the status area showing, whatever the last row set.
    Sim().Objects().SetToolbars(*w, true, false);
}

TEST_F(Functions, BadInputGetsAStatus)
{
    const std::string huge(1 << 20, 'x');
    // 0xFF and 0xFE cannot occur in UTF-8, and 0xC3 needs a continuation byte that 0x28 is not.
    const std::string bytes = "FM_MENUBAR(){ FM_MENU(\"\xff\xfe\"){ FM_MENUITEM(\"\xc3\x28\", FM_COPY) } }";
    Check({
        {"a megabyte of nothing", Call("Zelo_BuildMenu", {huge, "Main"}), "ERROR (Syntax error, line 1)"},
        {"a huge name", Call("Zelo_BuildMenu", {kBar, huge}), "000 (OK)"},
        {"a huge location", Call("Zelo_RemoveItem", {huge}), "-001 (Invalid menu item)"},
        {"bytes that are no UTF-8", Call("Zelo_BuildContextMenu", {bytes, "Bytes"}), "ERROR (Syntax error, line 1)"},
        {"a closed file", Call("Zelo_RemoveFMContextMenus", {"Closed.fp7"}), "000 (OK)"},
        {"too many parameters", "Zelo_FreezeMenu( 1 )", "error 1203"},
    });
}

// Menu code describes menus at most 64 levels deep (the bar's menus are level 1, a context menu
// itself is level 1): an insertion counts the levels above the place it goes to.
TEST_F(Functions, ItemEditsStayWithinTheDepthMenuCodeCanDescribe)
{
    const std::string refused = "-001 (Invalid menu item)";
    // What was built reads back as code that builds the same menus again (a new bar of the same
    // file, layout and mode replaces the one before).
    auto readsBack = [this](const std::string& name, const char* builder) {
        // An unknown name answers an empty text, so that is ruled out first; the assertion leaves
        // only this lambda. The copy is built under a new name, and its code must equal the
        // original's.
        const std::string code = Eval(Call("Zelo_GetMenuCode", {name}));
        ASSERT_FALSE(code.empty()) << name;
        EXPECT_EQ("000 (OK)", Eval(Call(builder, {code, name + " again"}))) << name;
        EXPECT_EQ(code, Eval(Call("Zelo_GetMenuCode", {name + " again"}))) << name;
    };
    // In a bar, a location of n indexes points into the menu at level n - 1, so 63 indexes go into
    // level 62: two more levels make 64, three make 65 and are refused. A plain item adds no level
    // and fits even at level 64. A change at two indexes sits in level 1, so 63 nested menus reach
    // 64 and 64 go past it. Refused rows leave the bar as it was for the next one.
    Check({
        {"a bar 62 levels deep", Call("Zelo_BuildMenu", {"FM_MENUBAR(){ " + NestedMenus(62) + " }", "Deep"}), "000 (OK)"},
        {"two levels into level 62 reach 64", Call("Zelo_AddItem", {FirstItems("Deep", 63), NestedMenus(2)}), "000 (OK)"},
        {"three levels into level 62", Call("Zelo_AddItem", {FirstItems("Deep", 63), NestedMenus(3)}), refused},
        {"one level into level 63", Call("Zelo_AddItem", {FirstItems("Deep", 64), NestedMenus(1)}), "000 (OK)"},
        {"an item into level 64", Call("Zelo_AddItem", {FirstItems("Deep", 65), "FM_MENUITEM(FM_COPY)"}), "000 (OK)"},
        {"a menu into level 64", Call("Zelo_AddItem", {FirstItems("Deep", 65), NestedMenus(1)}), refused},
        {"a change at level 1 reaching 65", Call("Zelo_ChangeItem", {FirstItems("Deep", 2), NestedMenus(64)}), refused},
        {"a change at level 1 reaching 64", Call("Zelo_ChangeItem", {FirstItems("Deep", 2), NestedMenus(63)}), "000 (OK)"},
    });
    // Runs after the edits, so it proves that a bar the edits brought to the full 64 levels can
    // still be read and built.
    readsBack("Deep", "Zelo_BuildMenu");
    // One index points at the bar itself, with no level above it, so the insertion may use all 64
    // levels.
    Check({
        {"a bar of 64 levels", Call("Zelo_BuildMenu", {"FM_MENUBAR(){ " + NestedMenus(64) + " }", "Full"}), "000 (OK)"},
        {"a menu onto the bar of 64 levels", Call("Zelo_AddItem", {FirstItems("Full", 1), NestedMenus(64)}), "000 (OK)"},
        {"a menu past it onto the bar", Call("Zelo_AddItem", {FirstItems("Full", 1), NestedMenus(65)}), refused},
    });
    readsBack("Full", "Zelo_BuildMenu");
    // Here the context menu is level 1 itself, so 62 nested menus make 63 levels and 63 indexes
    // point into level 63. One more level reaches 64; two would reach 65.
    Check({
        {"a context menu 63 levels deep", Call("Zelo_BuildContextMenu", {"FM_CONTEXTMENU(){ " + NestedMenus(62) + " }", "Ctx"}),
         "000 (OK)"},
        {"one level into level 63", Call("Zelo_AddItem", {FirstItems("Ctx", 63), NestedMenus(1)}), "000 (OK)"},
        {"two levels into level 63", Call("Zelo_AddItem", {FirstItems("Ctx", 63), NestedMenus(2)}), refused},
    });
    readsBack("Ctx", "Zelo_BuildContextMenu");
}

}  // namespace
}  // namespace trtest
