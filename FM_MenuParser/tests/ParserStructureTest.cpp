// Menu bars, menus, context and pop-up menus, the application menu: what reaches the callbacks.
#include "ParseHelpers.h"

#include <gtest/gtest.h>

namespace {

struct TreeCase {
    const char* name;
    Entry entry;
    const char* text;
    const char* tree;
};

class TreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeTest, BuildsTree)
{
    const TreeCase& c = GetParam();
    Parsed parsed = Parse(c.entry, c.text);
    EXPECT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.tree, c.tree);
    EXPECT_EQ(parsed.ownership, "");
}

const TreeCase kTrees[] = {
    {"EmptyBar", Entry::kMenuBar, "FM_MENUBAR ()\n{\n}", "bar\n"},
    {"BarCaptionIsIgnored", Entry::kMenuBar, "FM_MENUBAR(\"Main\"){}", "bar\n"},
    {"MenusInOrder", Entry::kMenuBar,
     "FM_MENUBAR(){FM_MENU(\"A\"){FM_MENUITEM(FM_COPY)} FM_MENU(\"B\"){FM_MENUITEMSEPARATOR()}}",
     "bar\n  menu \"A\"\n    cmd 42\n  menu \"B\"\n    sep\n"},
    {"LastMenuWithoutBlockIsDropped", Entry::kMenuBar, "FM_MENUBAR(){FM_MENU(\"A\"){} FM_MENU(\"B\") }",
     "bar\n  menu \"A\"\n"},
    {"HostMenuWithoutCaption", Entry::kMenuBar, "FM_MENUBAR(){FM_MENU(FM_MENU_FILE){}}", "bar\n  menu #1\n"},
    {"HostMenuNameIgnoresCase", Entry::kMenuBar, "FM_MENUBAR(){FM_MENU( fm_menu_file\t){}}", "bar\n  menu #1\n"},
    {"EmptyCaptionWithHostMenu", Entry::kMenuBar, "FM_MENUBAR(){FM_MENU(\"\", FM_MENU_EDIT){}}",
     "bar\n  menu \"\" #5\n"},
    {"NestedMenus", Entry::kMenuBar,
     "FM_MENUBAR(){FM_MENU(\"A\"){FM_MENU(\"B\"){FM_MENU(\"C\"){FM_MENUITEM(FM_PASTE)}}FM_MENUITEM(FM_CUT)}}",
     "bar\n  menu \"A\"\n    menu \"B\"\n      menu \"C\"\n        cmd 44\n    cmd 41\n"},
    {"AllItemKinds", Entry::kMenuBar,
     "FM_MENUBAR(){FM_MENU(\"A\"){FM_MENUITEM(\"Copy it\", FM_COPY) FM_MENUSCRIPTITEM(\"Run\", \"Report\")"
     " FM_MENUITEMSEPARATOR()}}",
     "bar\n  menu \"A\"\n    cmd 42 \"Copy it\"\n    script \"Report\" \"Run\"\n    sep\n"},
    {"CaptionKeepsHighBytesAndLineEnds", Entry::kMenuBar, "FM_MENUBAR(){FM_MENU(\"\xC3\xA9t\xE9\r\nx\"){}}",
     "bar\n  menu \"\xC3\xA9t\xE9\r\nx\"\n"},
    {"ApplicationMenu", Entry::kMenuBar,
     "FM_MENUBAR(){FM_APPMENU(\"App\"){FM_MACQUITITEM(\"Quit\", \"Bye\") FM_MENUITEMSEPARATOR()"
     " FM_MACPREFERENCES(\"Prefs\", \"Setup\")} FM_MENU(\"A\"){}}",
     "bar\n  apple \"App\"\n    quit \"Bye\" \"Quit\"\n    sep\n    prefs \"Setup\" \"Prefs\"\n  menu \"A\"\n"},
    {"ApplicationMenuStatementsInAnyOrder", Entry::kMenuBar,
     "FM_MENUBAR(){FM_APPLEMENU(){FM_MACPREFERENCES(\"P\", \"s\") FM_MENU(\"Sub\"){} FM_MENUITEM(FM_ABOUT)"
     " FM_MACQUITITEM(\"Q\", \"s\") FM_MACQUITITEM(\"Q2\", \"s\")}}",
     "bar\n  apple \"\"\n    prefs \"s\" \"P\"\n    menu \"Sub\"\n    cmd 140\n    quit \"s\" \"Q\"\n"
     "    quit \"s\" \"Q2\"\n"},
    {"ContextMenu", Entry::kContextMenu, "FM_CONTEXTMENU(){FM_MENUITEM(FM_COPY) FM_MENU(\"Sub\"){}}",
     "menu\n  cmd 42\n  menu \"Sub\"\n"},
    {"PopupMenu", Entry::kPopupMenu, "\r\n  FM_POPUPMENU ( )\r\n{\r\nFM_MENUSCRIPTITEM(\"a\", \"b\")\r\n}\r\n",
     "menu\n  script \"b\" \"a\"\n"},
};

INSTANTIATE_TEST_SUITE_P(Parser, TreeTest, testing::ValuesIn(kTrees),
                         [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

// A menu record says which host menu it is and whether it has a caption of its own.
TEST(MenuRecord, CarriesCaptionIdAndPlatform)
{
    Recorder recorder;
    Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kMenuBar,
                          "FM_MENUBAR(){FM_MENU(FM_MENU_FILE){} FM_MENU(\"Mine\"){} FM_MENU(\"Edit it\", "
                          "FM_MENU_EDIT){}}",
                          mb_platform_maccarbon);
    ASSERT_EQ(parsed.code, 0);
    ASSERT_EQ(recorder.Menus().size(), 3u);
    EXPECT_FALSE(recorder.Menus()[0].caption.has_value());
    EXPECT_EQ(recorder.Menus()[0].menuNameID, 1u);
    EXPECT_EQ(recorder.Menus()[1].caption, "Mine");
    EXPECT_EQ(recorder.Menus()[1].menuNameID, 0u);
    EXPECT_EQ(recorder.Menus()[2].caption, "Edit it");
    EXPECT_EQ(recorder.Menus()[2].menuNameID, 5u);
    for (const RecordedMenu& menu : recorder.Menus())
        EXPECT_EQ(menu.platform, mb_platform_maccarbon);
}

// Decision: the root of a context or pop-up menu is created with no caption, no host menu id and
// the parser's platform (no block can be open before it).
TEST(MenuRecord, RootOfContextAndPopupMenu)
{
    for (Entry entry : {Entry::kContextMenu, Entry::kPopupMenu}) {
        Recorder recorder;
        const char* text = entry == Entry::kContextMenu ? "FM_CONTEXTMENU(){}" : "FM_POPUPMENU(){}";
        Parsed parsed = Parse(recorder, recorder.Callbacks(), entry, text, mb_platform_win);
        ASSERT_EQ(parsed.code, 0);
        ASSERT_EQ(recorder.Menus().size(), 1u);
        EXPECT_FALSE(recorder.Menus()[0].caption.has_value());
        EXPECT_EQ(recorder.Menus()[0].menuNameID, 0u);
        EXPECT_EQ(recorder.Menus()[0].platform, mb_platform_win);
        EXPECT_EQ(parsed.ownership, "");
    }
}

// The caption passed when the application menu is appended is "" when the code writes none.
TEST(ApplicationMenu, CaptionDefaultsToEmpty)
{
    EXPECT_EQ(ParseBar("FM_MENUBAR(){FM_APPMENU(){}}").tree, "bar\n  apple \"\"\n");
    EXPECT_EQ(ParseBar("FM_MENUBAR(){FM_APPMENU(\"X\"){}}").tree, "bar\n  apple \"X\"\n");
}

// Decision: the application menu itself passes no platform test: it is built whenever the table
// can build one (the Mac tables can; the Windows table leaves both members null), on every
// platform mask, even inside a block of another platform. Its statements follow the usual rule.
TEST(ApplicationMenu, BuiltWheneverTheTableCanBuildIt)
{
    const char* text = "FM_MENUBAR(){\n#IF_WIN\nFM_APPMENU(){FM_MACQUITITEM(\"Q\", \"s\")}\n#END_IF\n}";
    for (e_platform_value_t platform : {mb_platform_macclassic, mb_platform_maccarbon, mb_platform_mac}) {
        Parsed parsed = ParseBar(text, platform);
        EXPECT_EQ(parsed.code, 0) << platform;
        EXPECT_EQ(parsed.tree, "bar\n  apple \"\"\n") << platform;
        EXPECT_EQ(parsed.ownership, "");
    }
    EXPECT_EQ(ParseBar(text, mb_platform_win).tree, "bar\n  apple \"\"\n    quit \"s\" \"Q\"\n");
}

// Without the application-menu members its statements are read and checked but reach no callback.
TEST(ApplicationMenu, WithoutTheMembersItsStatementsReachNoCallback)
{
    Recorder recorder;
    Parsed parsed = Parse(recorder, recorder.Callbacks(false), Entry::kMenuBar,
                          "FM_MENUBAR(){FM_APPMENU(){FM_MACQUITITEM(\"Q\", \"s\") FM_MENU(\"Sub\"){FM_MENUITEM(FM_COPY)}}"
                          " FM_MENU(\"A\"){}}",
                          mb_platform_win);
    EXPECT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.tree, "bar\n  menu \"A\"\n");
    EXPECT_EQ(recorder.Calls(Member::kMenuAppendItem), 0);
    EXPECT_EQ(recorder.Calls(Member::kMenuCreate), 1);
    EXPECT_EQ(parsed.ownership, "");
}

// Inside the application menu a failing statement counts as no match: the reader seeks the next
// keyword where it stopped, so a statement that fails before its own text ends leaves the rest
// for the closing brace.
TEST(ApplicationMenu, FailingStatementCountsAsNoMatch)
{
    Recorder recorder;
    recorder.FailCall(Member::kMenuAppendItem, 2);
    Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kMenuBar,
                          "FM_MENUBAR(){FM_APPMENU(){FM_MENUITEM(FM_PASTE) FM_MENUITEM(FM_COPY)}}");
    EXPECT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.tree, "bar\n  apple \"\"\n    cmd 44\n");
    EXPECT_EQ(parsed.ownership, "");

    EXPECT_EQ(ParseBar("FM_MENUBAR(){FM_APPMENU(){FM_MENUITEM(FM_NO_SUCH)}}").code, mb_parse_missing_token);
}

}  // namespace
