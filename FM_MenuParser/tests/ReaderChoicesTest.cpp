// Choices the reader makes where the language leaves it one (written down in FMMenuTypes.h).
#include "ParseHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReaderChoices, MenusWithoutAHandleNeverReachTheDeleteMember)
{
    // A menu of another platform has no handle; the parse then fails inside it.
    Recorder skipped;
    Parsed parsed = Parse(skipped, skipped.Callbacks(), Entry::kMenuBar,
                          "FM_MENUBAR(){\n#IF_WIN\nFM_MENU(\"W\"){FM_MENUITEM(FM_COPY)\n", mb_platform_mac);
    EXPECT_NE(parsed.code, mb_parse_ok);
    EXPECT_EQ(skipped.Calls(Member::kMenuCreate), 0);
    EXPECT_EQ(skipped.Calls(Member::kMenuDelete), 0);
    EXPECT_EQ(parsed.ownership, "");

    // An application menu when the table cannot make one.
    Recorder noAppleMenu;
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

TEST(ReaderChoices, HostNamesAreMatchedOverTheirFullLength)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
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

}  // namespace
