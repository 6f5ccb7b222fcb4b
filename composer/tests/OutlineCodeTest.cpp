// Reading menu code into the outline: the rows and row data each statement makes, the
// document kinds, and what a failed read leaves.
#include "FMNameTables.h"
#include "OutlineFixture.h"

namespace {

using Kind = FM_DocumentKind;

// Casting to a reference throws std::bad_cast when the row is a menu, so a shifted row number ends
// the test instead of checking the wrong kind of row.
const FM_ComposerMenuItemData& ItemAt(const FM_ComposerTreeView& tree, TableIndexT row)
{
    return dynamic_cast<const FM_ComposerMenuItemData&>(*tree.GetRowData(row));
}

// The counterpart of ItemAt for menus; a row that holds an item throws in the same way.
const FM_ComposerMenuData& MenuAt(const FM_ComposerTreeView& tree, TableIndexT row)
{
    return dynamic_cast<const FM_ComposerMenuData&>(*tree.GetRowData(row));
}

TEST(OutlineFromCode, MenuBar)
{
    FM_ComposerTreeView tree;
    // Rows are numbered in reading order through all levels: 1 Loom, 4 File, 5 Copy, 7 Sub, 8 Run,
    // 10 Mine, 12 Win and 13 W. The checks below use these numbers.
    const auto result = Read(tree, Kind::kMenuBar, CR(R"(FM_MENUBAR()
{
FM_APPMENU("Loom")
{
FM_MACPREFERENCES("Settings", "Prefs")
FM_MACQUITITEM("Quit", "Bye")
}
FM_MENU(FM_MENU_FILE)
{
FM_MENUITEM(FM_COPY, CTRL+"c", STRING:"u")
FM_MENUITEMSEPARATOR()
FM_MENU("Sub")
{
FM_MENUSCRIPTITEM("Run", "Script", CHECK-ON)
FM_MENU("Deeper")
{
FM_MENUITEM("Mine", FM_PASTE)
}
}
FM_MENUSCRIPTITEM("After", "S2")
}
#IF_WIN
FM_MENU("Win")
{
FM_MENUSCRIPTITEM("W", "w")
}
#END_IF
}
)"));
    ASSERT_EQ(result.code, 0);
    // The number in brackets is the row's platform value and is left out for rows on all
    // platforms. Loom and its items show 6 although the code has no condition around them; the
    // application menu alone makes them Mac rows.
    EXPECT_EQ(DumpRows(tree), "Loom [6]\n  Settings [6]\n  Quit [6]\nFile\n  Copy\n  -Separator-\n  Sub\n"
                              "    Run\n    Deeper\n      Mine\n  After\nWin [1]\n  W [1]\n");

    const FM_ComposerMenuData& apple = MenuAt(tree, 1);
    EXPECT_TRUE(apple.IsAppleMenu());
    EXPECT_EQ(apple.GetPropertyDlgID(), 201);
    EXPECT_FALSE(ItemAt(tree, 2).IsAvailOnWin());  // inside the application menu
    EXPECT_FALSE(ItemAt(tree, 2).CanChangePlatform());
    EXPECT_EQ(ItemAt(tree, 2).GetPropertyDlgID(), 203);

    const FM_ComposerMenuItemData& copy = ItemAt(tree, 5);
    EXPECT_FALSE(copy.HasName());
    // The dialog depends on the kind of row: 201 for menus, 203 for scripts, 207 for commands and
    // 202 for separators.
    EXPECT_EQ(copy.GetPropertyDlgID(), 207);
    EXPECT_EQ(copy.GetModifier(), mb_modifier_ctrl);
    EXPECT_EQ(copy.GetModifierChar(), 'C');  // the reader keeps letters in capitals
    EXPECT_STREQ(copy.GetUserString(), "u");
    EXPECT_EQ(ItemAt(tree, 6).GetPropertyDlgID(), 202);
    EXPECT_TRUE(ItemAt(tree, 8).GetCheckedOn());
    // FM_PASTE follows a caption of its own here, unlike the copy command in row 5, which has
    // none.
    EXPECT_TRUE(ItemAt(tree, 10).HasName());
    EXPECT_TRUE(tree.IsCollapsable(7));
    EXPECT_FALSE(tree.IsCollapsable(8));

    // An item inside a Windows-only menu is Windows-only and may not change that.
    EXPECT_EQ(ItemAt(tree, 13).GetPlatform(), mb_platform_win);
    EXPECT_FALSE(ItemAt(tree, 13).CanChangePlatform());
}

// The application menu is the Mac's: its items keep their Mac platforms through the round trip,
// and items or submenus for Windows alone, which no platform shows there, get no row.
TEST(OutlineFromCode, TheApplicationMenuKeepsMacPlatformsAndHasNoWindowsRows)
{
    const std::string code = CR(R"(FM_MENUBAR ()
{
	FM_APPMENU ( "Loom" )
	{
		FM_MACQUITITEM ( "Quit", "q" )
#IF_WIN
		FM_MENUSCRIPTITEM ( "Win", "w" )
		FM_MENU ( "WinMenu" )
		{
			FM_MENUSCRIPTITEM ( "W2", "w" )
		}
#END_IF
		FM_MENU ( "Mixed" )
		{
			FM_MENUSCRIPTITEM ( "M1", "m" )
#IF_WIN
			FM_MENUSCRIPTITEM ( "MW", "m" )
#END_IF
		}
#IF_MACCARBON
		FM_MENUSCRIPTITEM ( "Carbon", "c" )
		FM_MENU ( "CarbonMenu" )
		{
			FM_MENUSCRIPTITEM ( "C2", "c" )
		}
#END_IF
	}
}
)");
    FM_ComposerTreeView tree;
    ASSERT_EQ(Read(tree, Kind::kMenuBar, code).code, 0);
    // Three rows are gone: Win, WinMenu with its W2, and MW inside Mixed. Mixed itself stays, as
    // it is not limited to Windows. The Carbon rows keep their narrower value 4 instead of being
    // widened to the menu's 6.
    EXPECT_EQ(DumpRows(tree), "Loom [6]\n  Quit [6]\n  Mixed [6]\n    M1 [6]\n  Carbon [4]\n  CarbonMenu [4]\n    C2 [4]\n");
    EXPECT_FALSE(ItemAt(tree, 4).CanChangePlatform());
    EXPECT_FALSE(ItemAt(tree, 5).CanChangePlatform());
    EXPECT_FALSE(ItemAt(tree, 7).CanChangePlatform());
    std::string expected = code;
    // Cuts each block from #IF_WIN through its #END_IF; the 8 is the seven characters of #END_IF
    // and one line end. The search starts over after each cut and stops when no block is left. The
    // conditions stand at the start of their lines, so no stray tab remains in the expected text.
    for (size_t win = expected.find("#IF_WIN"); win != std::string::npos; win = expected.find("#IF_WIN"))
        expected.erase(win, expected.find("#END_IF", win) + 8 - win);
    EXPECT_EQ(Write(tree, Kind::kMenuBar), expected);
}

TEST(OutlineFromCode, HostMenuGivenOnlyByItsNameTakesTheDefaultCaption)
{
    FM_ComposerTreeView tree;
    ASSERT_EQ(Read(tree, Kind::kMenuBar, CR("FM_MENUBAR()\n{\nFM_MENU(FM_MENU_FILE)\n{\n}\n}\n")).code, 0);
    ASSERT_EQ(tree.GetWideOpenRowCount(), 1u);
    const FM_ComposerMenuData& file = MenuAt(tree, 1);
    // The caption is looked up by the row's own menu number, so the test does not depend on the
    // wording of the name table.
    const char* caption = nullptr;
    ASSERT_TRUE(TRGetFMMenuDefaultCaption(file.GetHostMenuID(), &caption));
    EXPECT_EQ(file.GetName(), caption);
    EXPECT_FALSE(file.HasName());
    // The cast is needed because the getter is not const. It returns the menu's symbol, which is
    // what the writer needs while the row has no caption of its own.
    EXPECT_STREQ(const_cast<FM_ComposerMenuData&>(file).GetScriptOrOrigMenuName(), "FM_MENU_FILE");
}

TEST(OutlineFromCode, ContextAndPopupMenusHaveNoRowForTheirOwnMenu)
{
    struct Case {
        Kind kind;
        const char* code;
        short scriptDialog, commandDialog;
    };
    // Both kinds have the same body and give the same four rows: 1 A, 2 M, 3 Copy and 4 the
    // separator. They differ in the dialogs: 203 and 207 for a context menu, 209 and 210 for a
    // pop-up menu.
    const Case cases[] = {
        {Kind::kContextMenu, "FM_CONTEXTMENU()\n{\nFM_MENUSCRIPTITEM(\"A\", \"a\")\nFM_MENU(\"M\")\n{\n"
                             "FM_MENUITEM(FM_COPY)\n}\nFM_MENUITEMSEPARATOR()\n}\n",
         203, 207},
        {Kind::kPopupMenu, "FM_POPUPMENU()\n{\nFM_MENUSCRIPTITEM(\"A\", \"a\")\nFM_MENU(\"M\")\n{\n"
                           "FM_MENUITEM(FM_COPY)\n}\nFM_MENUITEMSEPARATOR()\n}\n",
         209, 210},
    };
    for (const Case& c : cases) {
        FM_ComposerTreeView tree;
        ASSERT_EQ(Read(tree, c.kind, CR(c.code)).code, 0) << c.code;
        EXPECT_EQ(DumpRows(tree), "A\nM\n  Copy\n-Separator-\n") << c.code;
        EXPECT_EQ(ItemAt(tree, 1).GetPropertyDlgID(), c.scriptDialog);
        EXPECT_EQ(ItemAt(tree, 3).GetPropertyDlgID(), c.commandDialog);
    }
}

TEST(OutlineFromCode, AFailedReadLeavesTheOutlineAsItWas)
{
    const std::string good = CR("FM_MENUBAR()\n{\nFM_MENU(\"Kept\")\n{\nFM_MENUSCRIPTITEM(\"k\", \"k\")\n}\n}\n");
    struct Case {
        const char* what;
        Kind kind;
        const char* code;
        bool wrongKind;
        int line;
    };
    const Case cases[] = {
        {"a syntax error after some menus were built", Kind::kMenuBar,
         "FM_MENUBAR()\n{\nFM_MENU(\"New\")\n{\nFM_MENUSCRIPTITEM(\"n\", \"n\")\n}\nFM_MENU(\"Broken\")\n{\n"
         "FM_MENUSCRIPTITEM(\"b\")\n}\n}\n", false, 9},
        {"another kind of menu", Kind::kMenuBar, "FM_POPUPMENU()\n{\n}\n", true, 1},
        {"an unknown command", Kind::kMenuBar, "FM_MENUBAR()\n{\nFM_MENU(\"X\")\n{\nFM_MENUITEM(FM_NOTHING)\n}\n}\n",
         false, 5},
        {"no code at all", Kind::kMenuBar, "", false, 0},
    };
    for (const Case& c : cases) {
        FM_ComposerTreeView tree;
        ASSERT_EQ(Read(tree, Kind::kMenuBar, good).code, 0);
        // Selects the item "k", so that the checks below can tell a kept selection from one that
        // was cleared or moved to the first row.
        tree.SelectCell(2);
        const auto result = Read(tree, c.kind, CR(c.code));
        EXPECT_NE(result.code, 0) << c.what;
        EXPECT_EQ(result.wrongKind, c.wrongKind) << c.what;
        if (c.line != 0) {
            EXPECT_EQ(result.line, c.line) << c.what;
        }
        EXPECT_EQ(DumpRows(tree), "Kept\n  k\n") << c.what;
        EXPECT_EQ(tree.GetFirstSelectedRow(), 2u) << c.what;
        // Writing the outline again also covers row data that DumpRows leaves out, such as the
        // script.
        EXPECT_EQ(Write(tree, Kind::kMenuBar), CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Kept\" )\n\t{\n"
                                                  "\t\tFM_MENUSCRIPTITEM ( \"k\", \"k\" )\n\t}\n}\n"))
            << c.what;
    }
}

TEST(OutlineFromCode, TheHostsNewestCommandsAreKnownAndUnknownNamesRefused)
{
    FM_ComposerTreeView tree;
    auto result = Read(tree, Kind::kContextMenu, CR("FM_CONTEXTMENU()\n{\nFM_MENUITEM(FM_INSERT_PDF)\n}\n"));
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(DumpRows(tree), "PDF...\n");
    // One letter more than the known name must not match it. The same tree is read into again, so
    // the row from the first read has to survive the refusal.
    result = Read(tree, Kind::kContextMenu, CR("FM_CONTEXTMENU()\n{\nFM_MENUITEM(FM_INSERT_PDFS)\n}\n"));
    EXPECT_EQ(result.code, mb_parse_unknown_command);
    EXPECT_EQ(DumpRows(tree), "PDF...\n");
}

}  // namespace

