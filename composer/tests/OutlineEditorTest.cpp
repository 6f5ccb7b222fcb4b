// Editing the outline: which commands are enabled for which selection, where new rows go (the
// application menu's order above all), deleting and moving rows with their sub-trees, and when an
// edit marks the document modified.
#include "FM_OutlineEditor.h"
#include "OutlineFixture.h"
#include "pp/UModalAlerts.h"

#include <deque>
#include <functional>

namespace {

using Kind = FM_DocumentKind;

// A bar whose application menu ends with Preferences and Quit, and whose first menu holds a
// submenu. Rows: 1 Loom, 2 About, 3 Tools, 4 T1, 5 Settings, 6 Quit, 7 File, 8 Open, 9 Sub,
// 10 Deep, 11 Close, 12 Edit, 13 Undo.
const char* const kBar = R"(FM_MENUBAR()
{
FM_APPMENU("Loom")
{
FM_MENUSCRIPTITEM("About", "a")
FM_MENU("Tools")
{
FM_MENUSCRIPTITEM("T1", "t")
}
FM_MACPREFERENCES("Settings", "Prefs")
FM_MACQUITITEM("Quit", "Bye")
}
FM_MENU("File")
{
FM_MENUSCRIPTITEM("Open", "o")
FM_MENU("Sub")
{
FM_MENUSCRIPTITEM("Deep", "d")
}
FM_MENUSCRIPTITEM("Close", "c")
}
FM_MENU("Edit")
{
FM_MENUSCRIPTITEM("Undo", "u")
}
}
)";

// What the properties dialog does to the row it is given, and what it answers.
using DialogStep = std::function<MessageT(FM_ComposerItemData& data, std::string& menuCode)>;

// Makes a dialog step that applies the edit and answers OK. Without an argument the function is
// empty and the row stays as it was, which stands for a user who confirms without changing
// anything.
DialogStep Accept(std::function<void(FM_ComposerItemData&)> edit = {})
{
    return [edit](FM_ComposerItemData& data, std::string&) {
        if (edit)
            edit(data);
        return MessageT(msg_OK);
    };
}

// Sets the kind as well as the name, because the script dialog of the application menu can turn a
// new script row into Quit or Preferences. The editor learns the kind only from the answered
// dialog and has to place the row by it.
DialogStep Named(const std::string& name, e_item_kind_t kind = mb_item_kind_script)
{
    return Accept([name, kind](FM_ComposerItemData& data) {
        data.SetName(name);
        data.SetItemKind(kind);
    });
}

const DialogStep kCancel = [](FM_ComposerItemData&, std::string&) { return MessageT(msg_Cancel); };

// What the editor offered when it opened the dialog. The values are copied before the step runs,
// since the step may change the kind or the application menu flag of the same row.
struct DialogCall {
    short dialogID;
    bool menusOnly;
    bool warnOnWinItems;
    bool canBeQuit;
    bool canBePreferences;
    bool canBeAppleMenu;
};

class Editing : public ::testing::Test {
protected:
    void Load(Kind kind, const std::string& code)
    {
        ASSERT_EQ(Read(tree, kind, CR(code)).code, 0);
        // A new editor is made for each load, so the three handlers have to be set again. They
        // capture the fixture, which declares the editor after the tree and so destroys the editor
        // first.
        editor = std::make_unique<FM_OutlineEditor>(tree, kind);
        editor->SetModifiedHandler([this] { ++modified; });
        editor->SetOutlineShownQuery([this] { return outlineShown; });
        editor->SetPropertiesDialog([this](FM_ComposerItemData& data, LCommander*, std::string& menuCode,
                                           bool menusOnly, bool warn) {
            calls.push_back({data.GetPropertyDlgID(), menusOnly, warn, data.CanBeQuitItem(),
                             data.CanBeMacPreferences(), data.CanBeAppleMenu()});
            // With no answer queued the dialog counts as cancelled, so an unexpected call changes
            // nothing but still appears in calls.
            if (steps.empty())
                return MessageT(msg_Cancel);
            // The step is taken off the queue before it runs, so a second dialog within one
            // command gets the next answer.
            DialogStep step = steps.front();
            steps.pop_front();
            return step(data, menuCode);
        });
    }
    // Takes the row number in the fully opened outline, with 0 for no selection. The tree selects
    // by exposed index, which differs once a menu above is collapsed, so the row is revealed first
    // and then translated.
    void Select(TableIndexT row)
    {
        if (row == 0) {
            tree.UnselectAllCells();
            return;
        }
        tree.RevealRow(row);
        tree.SelectCell(tree.GetExposedIndex(row));
    }
    // Resets the counter and replaces the leftover answers, so that modified counts the notices of
    // this command alone. The recorded calls are kept and add up over a test.
    bool Obey(CommandT command, std::deque<DialogStep> dialog = {})
    {
        steps = std::move(dialog);
        modified = 0;
        return editor->ObeyCommand(command, nullptr);
    }
    std::string Name(TableIndexT row) const { return tree.GetRowData(row)->GetName(); }
    // The shown alerts are kept outside the fixture and would otherwise still be listed when the
    // next test starts.
    void TearDown() override { UModalAlerts::ClearAlertsShown(); }

    FM_ComposerTreeView tree;
    std::unique_ptr<FM_OutlineEditor> editor;
    std::deque<DialogStep> steps;
    // Grows through the whole test; calls[0] is the first dialog since the fixture was made, also
    // after another Load.
    std::vector<DialogCall> calls;
    int modified = 0;
    bool outlineShown = true;
};

// Each selection with the outline shown, and again with the code panel shown: there every
// command is disabled, even with nothing selected (a row added then would be lost when the
// panel's text is read back).
TEST_F(Editing, StatusRulesByKindSelectionAndPanel)
{
    // Commands in the order of the expected letters: add menu, add command item, add script,
    // add separator, properties, delete, move up, move down; 1 enabled, 0 disabled.
    const CommandT commands[] = {cmd_AddMenu, cmd_AddMenuItem, cmd_AddScript, cmd_AddSeparator,
                                 cmd_Properties, cmd_DeleteItem, cmd_MoveUp, cmd_MoveDown};
    struct Case {
        const char* what;
        Kind kind;
        TableIndexT selected;
        const char* enabledWithOutline;
    };
    // Each digit stands for the command at the same place in commands. For row 7, "11111101" has
    // its 0 at move up, because the application menu above must stay first. For row 3 the last
    // digit is 0, as Tools may not pass Preferences. With nothing selected, a bar takes only menus
    // and command items on its top level, while context and pop-up menus take all four kinds.
    const Case cases[] = {
        {"nothing selected in a bar", Kind::kMenuBar, 0, "11000000"},
        {"the application menu with a Quit item", Kind::kMenuBar, 1, "00101100"},
        {"the first child of the application menu", Kind::kMenuBar, 2, "11111101"},
        {"a submenu followed by Preferences", Kind::kMenuBar, 3, "11111110"},
        {"Preferences while a Quit item exists", Kind::kMenuBar, 5, "00001100"},
        {"the Quit item", Kind::kMenuBar, 6, "00001100"},
        {"the menu after the application menu", Kind::kMenuBar, 7, "11111101"},
        {"a submenu in the middle", Kind::kMenuBar, 9, "11111111"},
        {"the last top-level menu", Kind::kMenuBar, 12, "11111110"},
        {"the last row", Kind::kMenuBar, 13, "11111100"},
        {"nothing selected in a context menu", Kind::kContextMenu, 0, "11110000"},
        {"an item of a context menu", Kind::kContextMenu, 1, "11111101"},
        {"nothing selected in a pop-up menu", Kind::kPopupMenu, 0, "11110000"},
    };
    const char* const contextMenu = R"(FM_CONTEXTMENU()
{
FM_MENUSCRIPTITEM("One", "1")
FM_MENUSCRIPTITEM("Two", "2")
}
)";
    const char* const popupMenu = R"(FM_POPUPMENU()
{
FM_MENUSCRIPTITEM("One", "1")
}
)";
    for (const Case& c : cases) {
        tree.RemoveAllRows();
        Load(c.kind, c.kind == Kind::kMenuBar ? kBar : c.kind == Kind::kContextMenu ? contextMenu : popupMenu);
        Select(c.selected);
        // The second pass hides the outline and expects eight zeros for the same selection.
        for (const bool shown : {true, false}) {
            outlineShown = shown;
            std::string enabled;
            for (CommandT command : commands) {
                // A fresh status for each command keeps one answer from carrying over into the
                // next.
                SCommandStatus status;
                editor->FindCommandStatus(command, status);
                enabled += status.enabled ? '1' : '0';
            }
            EXPECT_EQ(enabled, shown ? c.enabledWithOutline : "00000000")
                << c.what << (shown ? ", outline shown" : ", code panel shown");
        }
    }
}

TEST_F(Editing, DeleteButtonTitleTellsWhetherSubRowsGoToo)
{
    Load(Kind::kMenuBar, kBar);
    // Row 9 has the row Deep below it and gets the dots, as deleting it asks first. Row 8 has no
    // rows below, and with nothing selected the plain title is used.
    const std::pair<TableIndexT, const char*> cases[] = {{9, "Delete Item..."}, {8, "Delete Item"}, {0, "Delete Item"}};
    for (const auto& [row, title] : cases) {
        Select(row);
        SCommandStatus status;
        editor->FindCommandStatus(cmd_DeleteItem, status);
        EXPECT_EQ(status.name, title) << row;
    }
}

// Adding to the application menu keeps its order even when it ends with a submenu: a new row is
// a direct child of the menu, before Preferences and Quit.
TEST_F(Editing, AddingToTheApplicationMenuKeepsPreferencesAndQuitLast)
{
    Load(Kind::kMenuBar, R"(FM_MENUBAR()
{
FM_APPMENU("Loom")
{
FM_MENUSCRIPTITEM("About", "a")
FM_MENU("Tools")
{
FM_MENUSCRIPTITEM("T1", "t")
}
}
FM_MENU("File")
{
FM_MENUSCRIPTITEM("Open", "o")
}
}
)");
    // The order tests each placement in turn: Script 1 goes behind the whole Tools submenu, Quit
    // goes last, Prefs goes before Quit, and Script 2 goes before both. Adding by "last child"
    // alone would put Script 2 after Quit.
    const std::pair<e_item_kind_t, const char*> added[] = {
        {mb_item_kind_script, "Script 1"}, {mb_item_kind_macquit, "Quit"},
        {mb_item_kind_macpreferences, "Prefs"}, {mb_item_kind_script, "Script 2"}};
    for (const auto& [kind, name] : added) {
        // Selected again in each round, because the editor moves the selection to the row it has
        // just added.
        Select(1);
        ASSERT_TRUE(Obey(cmd_AddScript, {Named(name, kind)}));
        EXPECT_EQ(Name(tree.GetSelectedWideOpenRow()), name);
        EXPECT_EQ(modified, 1);
    }
    EXPECT_EQ(DumpRows(tree), "Loom [6]\n  About [6]\n  Tools [6]\n    T1 [6]\n  Script 1 [6]\n  Script 2 [6]\n  Prefs [6]\n  Quit [6]\n"
                              "File\n  Open\n");
    EXPECT_TRUE(editor->HasQuitItem());
    EXPECT_TRUE(editor->HasMacPreferences());

    // The script dialog of the application menu offers Quit and Preferences only while there is
    // none yet.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].dialogID, kAppleMenuScriptPropertyDlgID);
    EXPECT_TRUE(calls[0].canBeQuit);
    EXPECT_TRUE(calls[0].canBePreferences);
    // There is one dialog for each addition, so calls[3] belongs to Script 2, when both special
    // items already exist.
    EXPECT_FALSE(calls[3].canBeQuit);
    EXPECT_FALSE(calls[3].canBePreferences);
}

TEST_F(Editing, AddingToAnApplicationMenuWithPreferencesOnlyGoesBeforeIt)
{
    const char* const bar = R"(FM_MENUBAR()
{
FM_APPMENU("Loom")
{
FM_MENUSCRIPTITEM("About", "a")
FM_MACPREFERENCES("Settings", "Prefs")
}
}
)";
    struct Case {
        CommandT command;
        TableIndexT selected;
        const char* rows;
    };
    // With the menu selected, each kind of row has to stop before Settings. In the last case
    // Settings itself is selected; a new row normally follows the selected item, but here it goes
    // in front of it.
    const Case cases[] = {
        {cmd_AddSeparator, 1, "Loom [6]\n  About [6]\n  -Separator- [6]\n  Settings [6]\n"},
        {cmd_AddMenu, 1, "Loom [6]\n  About [6]\n  New [6]\n  Settings [6]\n"},
        {cmd_AddMenuItem, 1, "Loom [6]\n  About [6]\n  New [6]\n  Settings [6]\n"},
        {cmd_AddScript, 3, "Loom [6]\n  About [6]\n  New [6]\n  Settings [6]\n"},  // Settings selected
    };
    for (const Case& c : cases) {
        tree.RemoveAllRows();
        Load(Kind::kMenuBar, bar);
        Select(c.selected);
        // The same answer serves all commands. A separator ignores the new name, so its row still
        // shows -Separator-.
        Obey(c.command, {Accept([](FM_ComposerItemData& data) { data.SetName("New"); })});
        // Puts the first four bytes of the command number into the failure message as text, in the
        // byte order of the machine.
        EXPECT_EQ(DumpRows(tree), c.rows) << std::string(reinterpret_cast<const char*>(&c.command), 4);
        EXPECT_TRUE(editor->HasMacPreferences());
    }
}

TEST_F(Editing, NewRowsGoWhereTheSelectionSays)
{
    struct Case {
        const char* what;
        Kind kind;
        CommandT command;
        TableIndexT selected;
        const char* rows;
    };
    const char* const bar = "FM_MENUBAR()\n{\nFM_MENU(\"A\")\n{\nFM_MENUSCRIPTITEM(\"a1\", \"s\")\n}\n"
                            "FM_MENU(\"B\")\n{\nFM_MENUSCRIPTITEM(\"b1\", \"s\")\n}\n}\n";
    const char* const context = "FM_CONTEXTMENU()\n{\nFM_MENUSCRIPTITEM(\"a1\", \"s\")\n}\n";
    // Without a selection the place depends on the kind of document and row: a bar gets a new menu
    // at its end, a context menu gets a new menu at its start but a new script at its end. A
    // selected menu takes the row as its last child, and a selected item is followed by it.
    const Case cases[] = {
        {"a menu with nothing selected ends the bar", Kind::kMenuBar, cmd_AddMenu, 0, "A\n  a1\nB\n  b1\nNew\n"},
        {"a menu with nothing selected starts a context menu", Kind::kContextMenu, cmd_AddMenu, 0, "New\na1\n"},
        {"a script into a selected menu goes last", Kind::kMenuBar, cmd_AddScript, 1, "A\n  a1\n  New\nB\n  b1\n"},
        {"a separator after a selected item", Kind::kMenuBar, cmd_AddSeparator, 2,
         "A\n  a1\n  -Separator-\nB\n  b1\n"},
        {"a script with nothing selected in a context menu goes last", Kind::kContextMenu, cmd_AddScript, 0,
         "a1\nNew\n"},
    };
    for (const Case& c : cases) {
        tree.RemoveAllRows();
        Load(c.kind, c.kind == Kind::kMenuBar ? bar : context);
        Select(c.selected);
        Obey(c.command, {Accept([](FM_ComposerItemData& data) { data.SetName("New"); })});
        EXPECT_EQ(DumpRows(tree), c.rows) << c.what;
        EXPECT_EQ(modified, 1) << c.what;
    }
}

TEST_F(Editing, NewRowsInheritTheSelectedRowsPlatform)
{
    Load(Kind::kMenuBar, "FM_MENUBAR()\n{\n#IF_MAC\nFM_MENU(\"Mac\")\n{\nFM_MENUSCRIPTITEM(\"m\", \"s\")\n}\n#END_IF\n}\n");
    Select(1);
    Obey(cmd_AddScript, {Named("New")});
    // Row 3 is the new script, behind the menu and its item "m". It is locked because its parent
    // is limited to the Mac.
    const FM_ComposerItemData& added = *tree.GetRowData(3);
    EXPECT_EQ(added.GetPlatform(), mb_platform_mac);
    EXPECT_FALSE(added.CanChangePlatform());
}

TEST_F(Editing, CancelledDialogAddsNothing)
{
    Load(Kind::kMenuBar, kBar);
    const std::string before = DumpRows(tree);
    // The separator is in the list because it goes through the dialog too, so cancelling has to
    // stop it as well.
    for (CommandT command : std::initializer_list<CommandT>{cmd_AddMenu, cmd_AddMenuItem, cmd_AddScript, cmd_AddSeparator, cmd_Properties}) {
        Select(8);
        Obey(command, {kCancel});
        EXPECT_EQ(DumpRows(tree), before);
        EXPECT_EQ(modified, 0);
    }
}

TEST_F(Editing, CommandItemOnTheTopLevelOfABarMustBeAWholeMenu)
{
    Load(Kind::kMenuBar, kBar);
    Select(0);
    // With nothing selected the new row would be on the bar's top level, where only whole menus
    // can stand, so the dialog is told to offer menus only. Row 8 is inside File and takes
    // ordinary commands.
    Obey(cmd_AddMenuItem, {kCancel});
    Select(8);
    Obey(cmd_AddMenuItem, {kCancel});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].menusOnly);
    EXPECT_FALSE(calls[1].menusOnly);
    EXPECT_EQ(calls[1].dialogID, 207);
}

TEST_F(Editing, HostSubmenuReplacesTheCommandItemKeepingItsCaption)
{
    Load(Kind::kMenuBar, kBar);
    // The code that the dialog hands back for a chosen host menu. The editor builds a submenu with
    // its rows from it instead of adding a single command row.
    const std::string code = CR("FM_MENU(FM_MENU_EDIT)\n{\nFM_MENUITEM(FM_COPY)\nFM_MENUITEM(FM_PASTE)\n}\n");
    struct Case {
        bool ownCaption;
        const char* rows;
    };
    const Case cases[] = {{true, "File\n  Open\n  Mine\n    Copy\n    Paste\n  Sub\n"},
                          {false, "File\n  Open\n  Edit\n    Copy\n    Paste\n  Sub\n"}};
    for (const Case& c : cases) {
        tree.RemoveAllRows();
        Load(Kind::kMenuBar, kBar);
        Select(8);
        // The caption is set only in the first case. In the second the row keeps HasName false and
        // shows the menu's default caption, Edit.
        Obey(cmd_AddMenuItem, {[&](FM_ComposerItemData& data, std::string& menuCode) {
                 if (c.ownCaption) {
                     data.SetName("Mine");
                     data.SetHasName(true);
                 }
                 menuCode = code;
                 return MessageT(msg_OK);
             }});
        // Compares only as many characters as the expected text has, from File on. The rows behind
        // Sub are not looked at.
        EXPECT_EQ(DumpRows(tree).substr(DumpRows(tree).find("File"), std::string(c.rows).size()), c.rows);
        // Row 9 is the place directly after Open in row 8, and the selection is on the new
        // submenu, not on its last item.
        EXPECT_EQ(tree.GetSelectedWideOpenRow(), 9u);
        EXPECT_TRUE(tree.IsCollapsable(9));
        EXPECT_EQ(tree.GetRowData(9)->HasName(), c.ownCaption);
    }
}

TEST_F(Editing, MakingAMenuTheApplicationMenuMovesItFirstAndDropsWindowsRows)
{
    Load(Kind::kMenuBar, R"(FM_MENUBAR()
{
FM_MENU("File")
{
FM_MENUSCRIPTITEM("Open", "o")
}
FM_MENU("Loom")
{
FM_MENUSCRIPTITEM("About", "a")
#IF_WIN
FM_MENUSCRIPTITEM("WinOnly", "w")
FM_MENUSCRIPTITEM("WinToo", "w")
#END_IF
FM_MENUSCRIPTITEM("Settings", "s")
}
}
)");
    // Row 3 is the menu Loom, behind File and its item. Its two Windows rows are neighbours, so a
    // removal that skips the row after a deleted one would leave WinToo behind.
    Select(3);
    Obey(cmd_Properties, {Accept([](FM_ComposerItemData& data) { data.SetIsAppleMenu(true); })});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].warnOnWinItems);
    EXPECT_TRUE(calls[0].canBeAppleMenu);
    // Loom moves in front of File with its remaining rows. No platform number is shown, so the
    // rows keep their own setting; the check on row 2 below shows that the application menu still
    // takes them off Windows.
    EXPECT_EQ(DumpRows(tree), "Loom\n  About\n  Settings\nFile\n  Open\n");
    EXPECT_TRUE(editor->HasAppleMenu());
    EXPECT_EQ(tree.GetSelectedWideOpenRow(), 1u);
    EXPECT_FALSE(tree.GetRowData(2)->IsAvailOnWin());
    EXPECT_EQ(modified, 1);
}

TEST_F(Editing, PropertiesMarkModifiedOnlyWhenTheRowChanged)
{
    Load(Kind::kMenuBar, kBar);
    struct Case {
        const char* what;
        TableIndexT row;
        DialogStep step;
        int modified;
    };
    // The cases run one after the other on the same tree, so their edits add up. The new key does
    // not appear in the row dump; only the count of notices shows that it was noticed as a change.
    const Case cases[] = {
        {"OK without a change", 8, Accept(), 0},
        {"Cancel", 8, kCancel, 0},
        {"a new caption", 8, Accept([](FM_ComposerItemData& d) { d.SetName("Open..."); }), 1},
        {"a new key", 8, Accept([](FM_ComposerItemData& d) { d.SetModifierChar('O'); }), 1},
        {"a new platform", 7, Accept([](FM_ComposerItemData& d) { d.SetPlatform(mb_platform_maccarbon); }), 1},
    };
    for (const Case& c : cases) {
        Select(c.row);
        Obey(cmd_Properties, {c.step});
        EXPECT_EQ(modified, c.modified) << c.what;
    }
    // The menu's new platform binds its rows.
    EXPECT_EQ(DumpRows(tree).substr(DumpRows(tree).find("File")), "File [4]\n  Open... [4]\n  Sub [4]\n    Deep [4]\n"
                                                                   "  Close [4]\nEdit\n  Undo\n");
    // Row 10 is Deep, two levels below File, so the binding reaches past the direct children.
    EXPECT_FALSE(tree.GetRowData(10)->CanChangePlatform());

    // Without a selection the command has no row to edit and must leave the document unmodified.
    Select(0);
    Obey(cmd_Properties);
    EXPECT_EQ(modified, 0);
}

TEST_F(Editing, PropertiesOfAQuitItemOfferTheApplicationMenusScriptDialog)
{
    Load(Kind::kMenuBar, kBar);
    Select(6);
    Obey(cmd_Properties, {kCancel});
    Select(8);
    Obey(cmd_Properties, {kCancel});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].dialogID, kAppleMenuScriptPropertyDlgID);
    // A Quit item already exists, but it is the edited row itself, so the choice has to stay
    // available or the dialog could not show the row's present kind.
    EXPECT_TRUE(calls[0].canBeQuit);
    EXPECT_FALSE(calls[0].canBePreferences);  // there is one already
    EXPECT_EQ(calls[1].dialogID, 203);
    EXPECT_FALSE(calls[1].canBeQuit);
}

TEST_F(Editing, DeleteAsksOnlyForRowsWithSubRows)
{
    struct Case {
        TableIndexT row;
        int answer;  // 0: no alert expected
        const char* rows;
    };
    // Row 8 has no sub-rows and is deleted at once. Row 9 takes Deep along and asks: answer 2
    // keeps everything and leaves the document unmodified, answer 1 deletes both rows.
    const Case cases[] = {
        {8, 0, "File\n  Sub\n    Deep\n  Close\n"},
        {9, 2, "File\n  Open\n  Sub\n    Deep\n  Close\n"},
        {9, 1, "File\n  Open\n  Close\n"},
    };
    for (const Case& c : cases) {
        tree.RemoveAllRows();
        Load(Kind::kMenuBar, kBar);
        // Clears the list so that the count below belongs to this case alone. An answer is queued
        // only where an alert is expected.
        UModalAlerts::ClearAlertsShown();
        if (c.answer != 0)
            UModalAlerts::QueueAnswer(c.answer);
        Select(c.row);
        Obey(cmd_DeleteItem);
        const std::string rows = DumpRows(tree);
        // Cuts out the File menu, from its own row up to Edit, so that the expected text need not
        // repeat the application menu.
        EXPECT_EQ(rows.substr(rows.find("File"), rows.find("Edit") - rows.find("File")), c.rows) << c.row;
        EXPECT_EQ(UModalAlerts::AlertsShown().size(), c.answer != 0 ? 1u : 0u) << c.row;
        EXPECT_EQ(modified, c.answer == 2 ? 0 : 1) << c.row;
    }
    // The alert of the last case is still listed, since the list is cleared only at the start of a
    // case.
    ASSERT_FALSE(UModalAlerts::AlertsShown().empty());
    EXPECT_EQ(UModalAlerts::AlertsShown()[0].text, "Delete the selected menu item and ALL of its sub items?");
}

TEST_F(Editing, MovesKeepNestingAndTheSelection)
{
    struct Case {
        const char* what;
        CommandT command;
        TableIndexT row;
        const char* rows;      // the File menu afterwards
        const char* selected;  // the selected row's name
        int modified;
    };
    // A move goes by siblings, not by single rows: Open passes Sub and Deep in one step and keeps
    // its level. Close is the last child and stays in File although more rows follow, and a move
    // that changes nothing sends no modified notice.
    const Case cases[] = {
        {"a submenu moves up", cmd_MoveUp, 9, "File\n  Sub\n    Deep\n  Open\n  Close\n", "Sub", 1},
        {"a submenu moves down", cmd_MoveDown, 9, "File\n  Open\n  Close\n  Sub\n    Deep\n", "Sub", 1},
        {"an item moves down past a submenu", cmd_MoveDown, 8, "File\n  Sub\n    Deep\n  Open\n  Close\n", "Open", 1},
        {"the last child stays", cmd_MoveDown, 11, "File\n  Open\n  Sub\n    Deep\n  Close\n", "Close", 0},
        {"the first child stays", cmd_MoveUp, 8, "File\n  Open\n  Sub\n    Deep\n  Close\n", "Open", 0},
    };
    for (const Case& c : cases) {
        tree.RemoveAllRows();
        Load(Kind::kMenuBar, kBar);
        Select(c.row);
        Obey(c.command);
        const std::string rows = DumpRows(tree);
        EXPECT_EQ(rows.substr(rows.find("File"), rows.find("Edit") - rows.find("File")), c.rows) << c.what;
        // Compared by name because the row number changes with the move: Sub goes from row 9 to 8
        // when moved up and to 10 when moved down.
        EXPECT_EQ(Name(tree.GetSelectedWideOpenRow()), c.selected) << c.what;
        EXPECT_EQ(modified, c.modified) << c.what;
    }
}

TEST_F(Editing, DisabledCommandsDoNothing)
{
    Load(Kind::kMenuBar, kBar);
    const std::string before = DumpRows(tree);
    // Each pair would break the order around the application menu: it has to stay first, File may
    // not pass it, Quit stays last, Tools stays before Preferences, and nothing is added after
    // Quit.
    const std::pair<CommandT, TableIndexT> cases[] = {
        {cmd_MoveDown, 1}, {cmd_MoveUp, 7}, {cmd_MoveUp, 6}, {cmd_MoveDown, 3}, {cmd_AddSeparator, 6}};
    for (const auto& [command, row] : cases) {
        Select(row);
        // The editor still returns true, so a disabled command counts as handled. An answer is
        // queued so that a dialog opened by mistake would add or rename a row and be noticed.
        EXPECT_TRUE(Obey(command, {Named("New")}));
        EXPECT_EQ(DumpRows(tree), before) << row;
        EXPECT_EQ(modified, 0) << row;
    }
}

}  // namespace
