// Previews as data: the menus built from menu code (titles, shortcuts as the Mac shows them,
// glyphs, hidden Quit and Preferences items, the platform of the system), and the bar preview's
// swap of the application's bar and Help menu, given back on every path.
#include "FM_CodeCommands.h"
#include "FM_PreviewText.h"
#include "FM_SmallPanes.h"
#include "OutlineFixture.h"
#include "UFM_PreviewDialog.h"
#include "UFM_Renderer.h"
#include "pp/UModalAlerts.h"
#include "pp/URegistrar.h"

#include <mac/CFString.h>
#include <mac/testing/Gestalt.h>
#include <mac/testing/Menus.h>

#include <stdexcept>

namespace {

using mac::testing::DumpMenu;

// Fixture for tests on simulated menus and a simulated system version. Both are state of the whole
// process, so they are reset on each side of every test.
class Preview : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the resets around each test do not repeat it.
    static void SetUpTestSuite()
    {
        RegisterPowerPlantClasses();
        RegisterComposerResources();
        RegisterComposerClasses();
    }
    void SetUp() override
    {
        mac::testing::ResetMenus();
        mac::testing::ResetGestalt();
    }
    // Runs even when an ASSERT has left the test early. The holder goes first because the tests'
    // holders capture local variables by reference, which are gone by now.
    void TearDown() override
    {
        FM_Preview::SetHolder(nullptr);
        UModalAlerts::ClearAlertsShown();
        UModalDialogs::ClearQueuedActions();
        mac::testing::ResetMenus();
        mac::testing::ResetGestalt();
    }
    // Builds a context menu from code with LF line ends. The caller owns the menu and normally
    // hands it to Dump; the line number of an error is dropped.
    static MenuRef Context(const std::string& code)
    {
        const std::string text = CR(code);
        int line = 0;
        return UFM_Renderer::GetPreviewContextMenu(text.data(), text.size(), &line);
    }
    // Takes over the caller's reference: the menu is written out first and then released, so it
    // must not be used afterwards. A null menu gives "(none)", which makes a failed build readable
    // in the test output.
    static std::string Dump(MenuRef menu)
    {
        const std::string text = menu != nullptr ? DumpMenu(menu) : "(none)";
        if (menu != nullptr)
            ReleaseMenu(menu);
        return text;
    }
    // The application's own bar: its application menu and a Help item of its own.
    static MenuRef InstallApplicationBar()
    {
        // The caller gets the creator's reference to the root menu and has to release it.
        MenuRef root = nullptr, apple = nullptr;
        CreateNewMenu(0, 0, &root);
        CreateNewMenu(128, 0, &apple);
        SetMenuTitleWithCFString(apple, CFSTR("\x14"));
        AppendMenuItemTextWithCFString(apple, CFSTR("About Loomwright"), 0, 'abou', nullptr);
        // The item must exist before the next call can hang the application menu on item 1.
        AppendMenuItemTextWithCFString(root, CFSTR("\x14"), 0, 0, nullptr);
        SetMenuItemHierarchicalMenu(root, 1, apple);
        // The root's item holds its own reference to the submenu, so the creator's can go.
        ReleaseMenu(apple);
        SetRootMenu(root);
        MenuRef help = nullptr;
        MenuItemIndex first = 0;
        HMGetHelpMenu(&help, &first);
        // The Help menu is the system's, not part of this root, so its item has to be compared and
        // given back separately.
        AppendMenuItemTextWithCFString(help, CFSTR("Loomwright Help"), 0, 'help', nullptr);
        return root;
    }
    // Fetches the Help menu anew on each call, so the text shows its items at that moment, during
    // a preview as well as before and after.
    static std::string HelpMenu()
    {
        MenuRef help = nullptr;
        MenuItemIndex first = 0;
        HMGetHelpMenu(&help, &first);
        return DumpMenu(help);
    }
};

// Each case appends one more item to the same menu and checks it twice: the stored key, modifiers
// and glyph, and the text the user sees.
TEST_F(Preview, ShortcutsAsTheMacShowsThem)
{
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    struct Case {
        const char* what;
        e_modifier_t modifiers;
        int32_t key;
        const char* line;
        const char* shown;  // as the menu writes it
    };
    // In the modifier bits 0x2 is Option and 0x8 means no Command, so ALT+A gives 0xa, while
    // CTRL+ALT+A keeps Command and gives 0x2. Special keys are given as the complement of a
    // number, ~17 for F5 and ~0 for LEFT, and are stored as glyphs. F5 works alone, but A and LEFT
    // need a modifier.
    const Case cases[] = {
        {"CTRL+A is Command-A", mb_modifier_ctrl, 'A', "key=A", "\xE2\x8C\x98" "A"},
        {"ALT+A is Option-A without Command", mb_modifier_alt, 'A', "key=A mods=0xa", "\xE2\x8C\xA5" "A"},
        {"CTRL+ALT+A", e_modifier_t(mb_modifier_ctrl | mb_modifier_alt), 'A', "key=A mods=0x2",
         "\xE2\x8C\xA5\xE2\x8C\x98" "A"},
        {"A alone has no shortcut", mb_modifier_none, 'A', "", ""},
        {"F5 alone shows its glyph", mb_modifier_none, ~int32_t(17), "mods=0x8 glyph=0x73", "F5"},
        {"CTRL+LEFT shows the arrow", mb_modifier_ctrl, ~int32_t(0), "glyph=0x64", "\xE2\x8C\x98\xE2\x86\x90"},
        {"LEFT alone has no shortcut", mb_modifier_none, ~int32_t(0), "", ""},
    };
    for (const Case& c : cases) {
        // Starts from zeroed fields, so what is not set below is zero or null rather than left
        // over from the case before.
        tag_item_info info{};
        info.platform = mb_platform_all;
        info.kind = mb_item_kind_script;
        info.caption = "Item";
        info.item_data.script_name = "s";
        info.enabled = 1;
        info.modifiers = c.modifiers;
        info.key = c.key;
        ASSERT_TRUE(UFM_Renderer::mac_menu_append_item_proc(reinterpret_cast<tag_opaque_menu*>(menu), &info));
        const std::string dump = DumpMenu(menu);
        // The search runs from the end because earlier cases left items with the same caption.
        // Seven characters skip the quoted caption and the space after it.
        const std::string last = dump.substr(dump.rfind("\"Item\"") + 7);
        // A case without a shortcut must not add a space, or the comparison would fail on the gap
        // alone.
        const std::string expected = "cmd='CMCm' " + std::string(c.line) + (*c.line ? " " : "") + "attrs=0x800 props=1\n";
        EXPECT_EQ(last, expected) << c.what;
        // The item just appended is the last one, so the item count is also its index.
        EXPECT_EQ(FM_ShortcutText(menu, CountMenuItems(menu)), c.shown) << c.what;
    }
    ReleaseMenu(menu);
}

TEST_F(Preview, ContextMenuItemsCaptionsAndRecords)
{
    const std::string dump = Dump(Context(R"(FM_CONTEXTMENU()
{
FM_MENUITEM(FM_COPY)
FM_MENUSCRIPTITEM("Run", "Script", CHECK-ON, DISABLED)
FM_MENUITEMSEPARATOR()
FM_MENU("Sub")
{
FM_MENUITEM("Mine", FM_PASTE)
}
}
)"));
    // Copy gets its caption from the command, while "Mine" replaces that of FM_PASTE. The records
    // show up as props=1: on the command and script items and on each menu, but not on the
    // separator or on the item that opens the submenu.
    EXPECT_EQ(dump, "menu 0 \"\" attrs=0x4 props=1\n"
                    "    1 \"Copy\" cmd='CMCm' attrs=0x800 props=1\n"
                    "    2 \"Run\" cmd='CMCm' mark=0x12 attrs=0x800 disabled props=1\n"
                    "    3 \"-\" attrs=0x40\n"
                    "    4 \"Sub\" cmd='CMCm' attrs=0x800\n"
                    "        menu 0 \"Sub\" attrs=0x4 props=1\n"
                    "            1 \"Mine\" cmd='CMCm' attrs=0x800 props=1\n");
}

TEST_F(Preview, OnlyTheBlocksOfTheSystemsMacTakePart)
{
    const char* const code = R"(FM_CONTEXTMENU()
{
#IF_MACCLASSIC
FM_MENUSCRIPTITEM("Classic", "c")
#END_IF
#IF_MACCARBON
FM_MENUSCRIPTITEM("Carbon", "x")
#END_IF
#IF_WIN
FM_MENUSCRIPTITEM("Windows", "w")
#END_IF
}
)";
    struct Case {
        SInt32 version;
        const char* shown;
    };
    // The version is written in hexadecimal digits, so 0x0922 is 9.2.2 and 0x1040 is 10.4. The
    // value 0x1000 checks the lower edge, the first version that takes the Carbon block.
    const Case cases[] = {{0x0922, "Classic"}, {0x1040, "Carbon"}, {0x1000, "Carbon"}};
    for (const Case& c : cases) {
        // Has to be set before the menu is built, since the blocks are chosen while the code is
        // read.
        mac::testing::SetGestalt(gestaltSystemVersion, c.version);
        const std::string dump = Dump(Context(code));
        EXPECT_NE(dump.find(c.shown), std::string::npos) << c.version << dump;
        EXPECT_EQ(dump.find("Windows"), std::string::npos) << c.version;
        // Looks for the other Mac caption. Making one side a std::string compares the text and not
        // two pointers.
        EXPECT_EQ(dump.find(c.shown == std::string("Carbon") ? "Classic" : "Carbon"), std::string::npos) << c.version;
    }
}

TEST_F(Preview, BarHidesQuitAndPreferencesAndTitlesTheApplicationMenuWithTheAppleMark)
{
    const std::string code = CR(R"(FM_MENUBAR()
{
FM_APPMENU("Loom")
{
FM_MENUSCRIPTITEM("About", "a")
FM_MACPREFERENCES("Settings", "p")
FM_MACQUITITEM("Quit", "q")
}
FM_MENU(FM_MENU_EDIT)
{
FM_MENUITEM(FM_COPY)
}
}
)");
    int line = 0;
    const std::string dump = Dump(UFM_Renderer::GetPreviewMenuBar(code.data(), code.size(), &line));
    // The title "Loom" goes to the bar itself, and the first menu shows the Apple mark instead.
    // Only About is left of its three items, as Settings and Quit are hidden.
    EXPECT_EQ(dump, "menu 0 \"Loom\" attrs=0x4 props=1\n"
                    "    1 \"\xEF\xA3\xBF\" cmd='CMCm' attrs=0x800\n"
                    "        menu 0 \"\xEF\xA3\xBF\" attrs=0x4 props=1\n"
                    "            1 \"About\" cmd='CMCm' attrs=0x800 props=1\n"
                    "    2 \"Edit\" cmd='CMCm' attrs=0x800\n"
                    "        menu 0 \"Edit\" attrs=0x4 props=1\n"
                    "            1 \"Copy\" cmd='CMCm' attrs=0x800 props=1\n");
    // Dump released the bar, and no submenu may outlive it.
    EXPECT_EQ(mac::testing::LiveMenuCount(), 0u);
}

TEST_F(Preview, BarPreviewSwapsTheHelpMenuAndGivesEverythingBack)
{
    const char* const withHelp = "FM_MENUBAR()\n{\nFM_MENU(\"Tools\")\n{\nFM_MENUSCRIPTITEM(\"T\", \"t\")\n}\n"
                                 "FM_MENU(\"Help\")\n{\nFM_MENUSCRIPTITEM(\"Guide\", \"g\")\n}\n}\n";
    const char* const withoutHelp = "FM_MENUBAR()\n{\nFM_MENU(\"Tools\")\n{\nFM_MENUSCRIPTITEM(\"T\", \"t\")\n}\n}\n";
    struct Case {
        const char* what;
        const char* code;
        bool holderFails;
        const char* helpDuring;  // what the Help menu shows after its system item
    };
    const Case cases[] = {
        {"a Help menu of its own", withHelp, false, "\"Guide\""},
        {"no Help menu", withoutHelp, false, "\"Help is not available\" cmd='ahlp' disabled"},
        {"the preview fails while shown", withoutHelp, true, "\"Help is not available\""},
    };
    for (const Case& c : cases) {
        mac::testing::ResetMenus();
        UModalAlerts::ClearAlertsShown();
        MenuRef root = InstallApplicationBar();
        // These three values and the root reference are the state before the preview; each is
        // compared again once Show has returned.
        const std::string rootBefore = mac::testing::DumpRootMenu();
        const std::string helpBefore = HelpMenu();
        const size_t liveBefore = mac::testing::LiveMenuCount();
        std::string rootDuring, helpDuring;
        // Stands in for the dialog and runs while the preview's bar is installed. What the menus
        // look like has to be noted here, because they are back to normal when Show returns.
        FM_Preview::SetHolder([&](LCommander*) -> MessageT {
            rootDuring = mac::testing::DumpRootMenu();
            helpDuring = HelpMenu();
            // Thrown after the notes are taken, so the checks on the shown state hold for the
            // failing case too.
            if (c.holderFails)
                throw std::runtime_error("no dialog");
            return msg_OK;
        });
        FM_Preview::Show(FM_DocumentKind::kMenuBar, CR(c.code), Point{0, 0}, nullptr);

        EXPECT_NE(rootDuring.find("\"Tools\""), std::string::npos) << c.what << rootDuring;
        // A Help menu in the code does not appear as a menu of the bar: its items are shown in the
        // system's Help menu, which loses the application's own item meanwhile.
        EXPECT_EQ(rootDuring.find("\"Help\""), std::string::npos) << c.what << rootDuring;
        EXPECT_EQ(rootDuring.find("About Loomwright"), std::string::npos) << c.what;
        EXPECT_NE(helpDuring.find(c.helpDuring), std::string::npos) << c.what << helpDuring;
        EXPECT_EQ(helpDuring.find("Loomwright Help"), std::string::npos) << c.what;

        EXPECT_EQ(mac::testing::DumpRootMenu(), rootBefore) << c.what;
        EXPECT_EQ(HelpMenu(), helpBefore) << c.what;
        EXPECT_EQ(mac::testing::LiveMenuCount(), liveBefore) << c.what;
        // The exception does not leave Show; the user gets one alert for it, and the menus are
        // restored all the same.
        EXPECT_EQ(UModalAlerts::AlertsShown().size(), c.holderFails ? 1u : 0u) << c.what;
        // The dumps could match for two different menus, so the reference itself is compared as
        // well. Acquiring adds a reference, hence one release for it and one for the creator's.
        MenuRef current = AcquireRootMenu();
        EXPECT_EQ(current, root) << c.what;
        ReleaseMenu(current);
        ReleaseMenu(root);
    }
}

// Only a first menu titled with the Apple mark itself borrows the system's application menu,
// which gets its own items back afterwards.
TEST_F(Preview, FirstMenuTitledWithTheAppleMarkBorrowsTheApplicationMenu)
{
    MenuRef root = InstallApplicationBar();
    MenuRef apple = nullptr;
    // Getting the submenu adds no reference, so it is not released here and stays valid as long as
    // the root does.
    GetMenuItemHierarchicalMenu(root, 1, &apple);
    const std::string appleBefore = DumpMenu(apple);
    struct Case {
        const char* title;
        bool borrows;
    };
    // Only the single character 0x14 counts. The second title is another character that also draws
    // the mark, and like "Tools" it gets a menu of its own.
    const Case cases[] = {{"\x14", true}, {"\xEF\xA3\xBF", false}, {"Tools", false}};
    for (const Case& c : cases) {
        bool borrowed = false;
        std::string appleDuring;
        FM_Preview::SetHolder([&](LCommander*) {
            MenuRef current = AcquireRootMenu();
            MenuRef first = nullptr;
            GetMenuItemHierarchicalMenu(current, 1, &first);
            // Compares references, since a copy with equal items would not be the borrowed menu.
            borrowed = first == apple;
            appleDuring = DumpMenu(apple);
            ReleaseMenu(current);
            return MessageT(msg_OK);
        });
        FM_Preview::Show(FM_DocumentKind::kMenuBar,
                         CR("FM_MENUBAR()\n{\nFM_MENU(\"" + std::string(c.title) +
                            "\")\n{\nFM_MENUSCRIPTITEM(\"Mine\", \"m\")\n}\n}\n"),
                         Point{0, 0}, nullptr);
        EXPECT_EQ(borrowed, c.borrows) << c.title;
        // Borrowing swaps the items: "Mine" is in the application menu and About is gone. Without
        // it the application menu is untouched.
        EXPECT_EQ(appleDuring.find("\"Mine\"") != std::string::npos, c.borrows) << appleDuring;
        EXPECT_EQ(appleDuring.find("About Loomwright") != std::string::npos, !c.borrows) << appleDuring;
        // Checked after each case, which also means that the next one starts from the same bar
        // without a new installation.
        EXPECT_EQ(DumpMenu(apple), appleBefore) << c.title;
    }
    ReleaseMenu(root);
}

TEST_F(Preview, ContextPreviewOpensAtTheButtonAndChoosesNothing)
{
    FM_ComposerTreeView tree;
    ASSERT_EQ(Read(tree, FM_DocumentKind::kPopupMenu, CR("FM_POPUPMENU()\n{\nFM_MENUSCRIPTITEM(\"One\", \"1\")\n}\n")).code, 0);
    FM_CodeCommands commands(tree, FM_DocumentKind::kPopupMenu);
    // A Point names the vertical value first, so the menu has to open at top 220 and left 40.
    commands.SetPreviewAnchor([] { return Point{220, 40}; });
    const size_t liveBefore = mac::testing::LiveMenuCount();
    // The simulated user picks "One", so the test covers a real choice and not just a dismissed
    // menu.
    mac::testing::QueueMenuChoiceByTitles({"One"});
    commands.ObeyCommand(cmd_Preview, nullptr);
    const auto popUps = mac::testing::PopUps();
    // Stops here when no menu or more than one was opened, as the next lines read the first entry.
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0].top, 220);
    EXPECT_EQ(popUps[0].left, 40);
    // Item 0 means that no item is placed under the pointer when the menu opens.
    EXPECT_EQ(popUps[0].popUpItem, 0);
    EXPECT_EQ(mac::testing::LiveMenuCount(), liveBefore);
    EXPECT_TRUE(UModalAlerts::AlertsShown().empty());
}

TEST_F(Preview, CodeThatCannotBeShownIsReported)
{
    FM_Preview::Show(FM_DocumentKind::kContextMenu, "", Point{0, 0}, nullptr);
    // The comma between the two arguments is missing in the third line, and the alert has to count
    // lines by CR to name it.
    FM_Preview::Show(FM_DocumentKind::kContextMenu, CR("FM_CONTEXTMENU()\n{\nFM_MENUSCRIPTITEM(\"One\" \"1\")\n}\n"),
                     Point{0, 0}, nullptr);
    const auto& alerts = UModalAlerts::AlertsShown();
    // The alerts come in the order of the two calls, and their number guards the indexes below.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].text, "Cannot create syntax for menu");
    EXPECT_EQ(alerts[1].text, "Syntax incorrect in line 3");
    // Neither code may open a menu, not even one with the part read before the error.
    EXPECT_TRUE(mac::testing::PopUps().empty());
}

}  // namespace
