// Choices the reader makes where the language leaves it one (written down in FMMenuTypes.h).
#include "FMSyntaxParser.h"
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReaderChoices, MenusWithoutAHandleNeverReachTheDeleteMember)
{
    // A menu of another platform has no handle; the parse then fails inside it.
    Recorder skipped;
    // The block is for Windows and the parse runs for Mac, so "W" is read without being created.
    // The text then ends inside it, which makes the cleanup run while a menu without a handle is
    // still open.
    Parsed parsed = Parse(skipped, skipped.Callbacks(), Entry::kMenuBar,
                          "FM_MENUBAR(){\n#IF_WIN\nFM_MENU(\"W\"){FM_MENUITEM(FM_COPY)\n", mb_platform_mac);
    EXPECT_NE(parsed.code, mb_parse_ok);
    EXPECT_EQ(skipped.Calls(Member::kMenuCreate), 0);
    // Passing the missing handle to the delete member would ask the host to free a menu it never
    // made.
    EXPECT_EQ(skipped.Calls(Member::kMenuDelete), 0);
    EXPECT_EQ(parsed.ownership, "");

    // An application menu when the table cannot make one.
    Recorder noAppleMenu;
    // Callbacks(false) leaves out the application menu members, so here too the open menu has no
    // handle when the parse fails.
    parsed = Parse(noAppleMenu, noAppleMenu.Callbacks(false), Entry::kMenuBar,
                   "FM_MENUBAR(){\nFM_APPMENU(){\nFM_MACQUITITEM()\n");
    EXPECT_NE(parsed.code, mb_parse_ok);
    EXPECT_EQ(noAppleMenu.Calls(Member::kMenuDelete), 0);
    EXPECT_EQ(parsed.ownership, "");
}

TEST(ReaderChoices, AFailingDirectiveIsNotConsumedSoTheLineIsItsOwn)
{
    // InBar puts the body on line 5; the directive stands on line 7.
    const struct {
        const char* name;
        const char* body;
        int code;
    } rows[] = {
        {"text after it", "FM_MENUITEM(FM_COPY)\nFM_MENUITEM(FM_CUT)\n#IF_WIN junk", mb_parse_missing_token},
        {"end outside a block", "FM_MENUITEM(FM_COPY)\nFM_MENUITEM(FM_CUT)\n#END_IF", mb_parse_endif_outside_block},
        {"block in a block", "#IF_MAC\nFM_MENUITEM(FM_CUT)\n#IF_WIN", mb_parse_nested_block},
    };
    for (const auto& row : rows) {
        Parsed parsed = ParseBar(InBar(row.body));
        EXPECT_EQ(parsed.code, row.code) << row.name;
        EXPECT_EQ(parsed.line, 7) << row.name;
        EXPECT_EQ(parsed.ownership, "") << row.name;
    }
}

// A comparison that stopped at a NUL would take "FM_COPY\0" for FM_COPY and accept it. The reader
// has to compare the length of the name as well.
TEST(ReaderChoices, HostNamesAreMatchedOverTheirFullLength)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        // The text is a std::string built with the s suffix, which keeps the bytes after a NUL. A
        // plain C string would be cut off there and the rows would test something else.
        std::string text;
        int code;
    } rows[] = {
        {"NUL inside a command", InBar("FM_MENUITEM(FM_CO\0PY)"s), mb_parse_unknown_command},
        {"NUL after a command", InBar("FM_MENUITEM(FM_COPY\0)"s), mb_parse_unknown_command},
        {"NUL inside a menu name", "FM_MENUBAR(){\nFM_MENU(FM_MENU_FI\0LE){}\n}"s, mb_parse_unknown_menu},
        {"the names themselves", InBar("FM_MENUITEM(FM_COPY)"s), mb_parse_ok},
    };
    for (const auto& row : rows) {
        Parsed parsed = ParseBar(row.text);
        EXPECT_EQ(parsed.code, row.code) << row.name;
        EXPECT_EQ(parsed.ownership, "") << row.name;
    }
}

// The reader reads on past a statement that a menu lets fail with "missing token", and ignores
// what follows the end; asked to, it says what it passed over, and answers exactly as without.
TEST(ReaderChoices, WhatTheReaderPassesOverIsToldAndChangesNoAnswer)
{
    // The expected texts are trimmed: blanks and line ends around a passed-over piece are not part
    // of it, so "\n\tjunk\t\n" is told as "junk" and bare line ends are not told at all. A piece
    // also ends where reading resumes: in the context menu row it stops before FM_MENU(\"b\"),
    // which is then read as a menu. The reads flag is false only for the row whose code is
    // refused.
    const struct {
        const char* name;
        Entry entry;
        std::string text;
        std::vector<std::string> passedOver;
        bool reads = true;
    } rows[] = {
        {"an item missing its parenthesis", Entry::kMenuBar,
         InBar("FM_MENUITEM(FM_COPY)\nFM_MENUITEM(\"x\", FM_NEW_RECORD, CTRL+\"Q\" "),
         {"FM_MENUITEM(\"x\", FM_NEW_RECORD, CTRL+\"Q\""}},
        {"a menu after the bar's end", Entry::kMenuBar, InBar("FM_MENUITEM(FM_COPY)") + "FM_MENU(\"Late\")\n{\n}\n",
         {"FM_MENU(\"Late\")\n{\n}"}},
        {"a bar's menu without its block", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"A\"){}\nFM_MENU(\"B\")\n}",
         {"FM_MENU(\"B\")"}},
        {"an application menu's failing item", Entry::kMenuBar,
         "FM_MENUBAR(){\nFM_APPMENU(){\nFM_MACQUITITEM(\"Quit\" }\n}", {"FM_MACQUITITEM(\"Quit\""}},
        {"a statement read from where the one before failed", Entry::kContextMenu,
         "FM_CONTEXTMENU(){\nFM_MENUITEM(\"a\" FM_MENU(\"b\"){}\n}", {"FM_MENUITEM(\"a\""}},
        {"code the reader refuses", Entry::kMenuBar, InBar("FM_MENUITEM(FM_NO_SUCH_COMMAND)"), {}, false},
        {"text after a context menu", Entry::kContextMenu, "FM_CONTEXTMENU(){\nFM_MENUITEM(FM_COPY)\n}\n\tjunk\t\n",
         {"junk"}},
        {"only line ends after a pop-up menu", Entry::kPopupMenu, "FM_POPUPMENU(){\nFM_MENUITEM(FM_COPY)\n}\r\n\r\n",
         {}},
        {"code the reader takes whole", Entry::kMenuBar, InBar("FM_MENUITEM(FM_COPY)\nFM_MENUITEMSEPARATOR()"), {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The plain run uses a recorder of its own and serves as the reference for code, line and
        // tree.
        const Parsed plain = Parse(row.entry, row.text);
        Recorder recorder;
        const menu_callbacks_t callbacks = recorder.Callbacks();
        std::vector<FMPassedOverText> passedOver;
        Parsed reported;
        void* result = nullptr;
        switch (row.entry) {
        case Entry::kMenuBar: {
            tag_opaque_mbar* bar = nullptr;
            // The full mask and false for scripts match the defaults of the plain run above; other
            // values here would make the comparison meaningless.
            reported.code = mbar_create_with_passed_over(&callbacks, row.text.data(), row.text.size(), mb_platform_all,
                                                         false, &bar, &reported.line, &passedOver);
            result = bar;
            break;
        }
        case Entry::kContextMenu:
        case Entry::kPopupMenu: {
            tag_opaque_menu* menu = nullptr;
            // Both functions have the same signature, so one call serves both kinds of menu.
            auto create = row.entry == Entry::kContextMenu ? context_menu_create_with_passed_over
                                                           : popup_menu_create_with_passed_over;
            reported.code = create(&callbacks, row.text.data(), row.text.size(), mb_platform_all, &menu,
                                   &reported.line, &passedOver);
            result = menu;
            break;
        }
        }
        reported.tree = recorder.Dump(result);
        EXPECT_EQ(reported.code, plain.code);
        EXPECT_EQ(reported.line, plain.line);
        EXPECT_EQ(reported.tree, plain.tree);
        std::vector<std::string> texts;
        // Begin and end are byte offsets into the row's text, with end just past the last byte, so
        // their difference is the length to cut out.
        for (const FMPassedOverText& text : passedOver)
            texts.push_back(row.text.substr(text.begin, text.end - text.begin));
        // This ties the row's own claim to the plain run, so a row cannot pass merely because both
        // runs fail alike.
        EXPECT_EQ(plain.code, row.reads ? mb_parse_ok : mb_parse_unknown_command);
        EXPECT_EQ(texts, row.passedOver);
    }
}

}  // namespace
