// Platform blocks: which statements reach the callbacks on which platform, and the directive rules.
#include "ParseHelpers.h"

#include <gtest/gtest.h>

namespace {

// Each block holds a different command, so the tree alone shows which blocks were kept. The first
// item stands outside the blocks and appears on every platform. The tab and blank after the last
// #IF check that blanks may follow a directive on its line.
const char* const kBlocks =
    "FM_MENUBAR(){FM_MENU(\"M\"){\n"
    "FM_MENUITEM(FM_COPY)\n"
    "#IF_WIN\n"
    "FM_MENUITEM(FM_CUT)\n"
    "#END_IF\n"
    "#IF_MAC\n"
    "FM_MENUITEM(FM_PASTE)\n"
    "#END_IF\n"
    "#IF_MACCLASSIC\n"
    "FM_MENUITEM(FM_CLEAR)\n"
    "#END_IF\n"
    "#IF_MACCARBON\t \n"
    "FM_MENU(\"Carbon\"){FM_MENUITEM(FM_UNDO)}\n"
    "#END_IF\n"
    "}}";

// The platform is the mask given to the parser; the tree is what is left once the blocks that
// share no bit with it are skipped.
struct PlatformCase {
    e_platform_value_t platform;
    const char* tree;
};

class PlatformBlockTest : public testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformBlockTest, KeepsStatementsOfThePlatform)
{
    Parsed parsed = ParseBar(kBlocks, GetParam().platform);
    EXPECT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.tree, GetParam().tree);
    EXPECT_EQ(parsed.ownership, "");
}

// The Mac block is kept for both the Classic and the Carbon mask, while the Classic and Carbon
// blocks are kept for just one of them. The full mask keeps everything in text order.
const PlatformCase kPlatforms[] = {
    {mb_platform_win, "bar\n  menu \"M\"\n    cmd 42\n    cmd 41\n"},
    {mb_platform_macclassic, "bar\n  menu \"M\"\n    cmd 42\n    cmd 44\n    cmd 47\n"},
    {mb_platform_maccarbon, "bar\n  menu \"M\"\n    cmd 42\n    cmd 44\n    menu \"Carbon\"\n      cmd 39\n"},
    {mb_platform_all,
     "bar\n  menu \"M\"\n    cmd 42\n    cmd 41\n    cmd 44\n    cmd 47\n    menu \"Carbon\"\n      cmd 39\n"},
};

INSTANTIATE_TEST_SUITE_P(Parser, PlatformBlockTest, testing::ValuesIn(kPlatforms));

TEST(PlatformBlock, RecordsCarryTheActiveMaskAndedWithThePlatform)
{
    Recorder recorder;
    ASSERT_EQ(Parse(recorder, recorder.Callbacks(), Entry::kMenuBar, kBlocks, mb_platform_all).code, 0);
    std::vector<int> platforms;
    for (const RecordedItem& item : recorder.Items())
        platforms.push_back(item.platform);
    // The values are in text order: 7 outside a block, 1 for Windows, 6 for Mac, 2 for Classic, 4
    // for Carbon. Mac is 2 + 4, and ANDing with the full mask 7 changes none of them.
    EXPECT_EQ(platforms, (std::vector<int>{7, 1, 6, 2, 4}));
    ASSERT_EQ(recorder.Menus().size(), 2u);
    // Record 0 is the outer menu "M" and record 1 the menu inside the Carbon block.
    EXPECT_EQ(recorder.Menus()[1].platform, mb_platform_maccarbon);
}

// A skipped statement is still read whole: its syntax errors are reported.
TEST(PlatformBlock, SkippedStatementsStillReportErrors)
{
    Parsed parsed = ParseBar(InBar("#IF_WIN\nFM_MENUITEM(FM_NO_SUCH)\n#END_IF"), mb_platform_maccarbon);
    EXPECT_EQ(parsed.code, mb_parse_unknown_command);
    EXPECT_EQ(parsed.line, 6);
    parsed = ParseBar(InBar("#IF_WIN\nFM_MENUITEM(FM_COPY, CTRL+\"nokey\")\n#END_IF"), mb_platform_maccarbon);
    EXPECT_EQ(parsed.code, mb_parse_bad_shortcut_key);
    // Here the whole menu is skipped, yet the error inside it still ends the parse, and the bar
    // built so far must be given back.
    parsed = ParseBar("FM_MENUBAR(){\n#IF_WIN\nFM_MENU(\"W\"){FM_MENUITEM(FM_NO_SUCH)}\n#END_IF\n}", mb_platform_mac);
    EXPECT_EQ(parsed.code, mb_parse_unknown_command);
    EXPECT_EQ(parsed.ownership, "");
}

// Decision: statements inside a menu that was not built (its platform is another) reach no
// callback, even when a block inside it would select them.
TEST(PlatformBlock, NothingIsBuiltInsideASkippedMenu)
{
    Recorder recorder;
    // The block opens before menu "W" and closes inside it, so the item and the menu "S" after
    // #END_IF belong to no block. Only the fact that their parent was not built keeps them from
    // the callbacks.
    Parsed parsed =
        Parse(recorder, recorder.Callbacks(), Entry::kMenuBar,
              "FM_MENUBAR(){\n#IF_WIN\nFM_MENU(\"W\"){\n#END_IF\nFM_MENUITEM(FM_COPY)\nFM_MENU(\"S\"){}\n}\n}",
              mb_platform_maccarbon);
    EXPECT_EQ(parsed.code, 0);
    EXPECT_EQ(parsed.tree, "bar\n");
    EXPECT_EQ(recorder.Calls(Member::kMenuCreate), 0);
    EXPECT_EQ(recorder.Calls(Member::kMenuAppendItem), 0);
}

struct DirectiveCase {
    const char* name;
    const char* body;
    int code;
    int line;
};

class DirectiveTest : public testing::TestWithParam<DirectiveCase> {};

TEST_P(DirectiveTest, Code)
{
    const DirectiveCase& c = GetParam();
    // No platform is passed, so the full mask applies and no block is skipped; the codes depend on
    // the directive rules alone.
    Parsed parsed = ParseBar(InBar(c.body));
    EXPECT_EQ(parsed.code, c.code);
    EXPECT_EQ(parsed.line, c.line);
    EXPECT_EQ(parsed.ownership, "");
}

// InBar puts the body on line 5.
const DirectiveCase kDirectives[] = {
    {"BlockRightAfterBrace", "#IF_MAC\nFM_MENUITEM(FM_COPY)\n#END_IF", 0, 9},
    {"BlanksBeforeDirective", "  \t#IF_MAC  \nFM_MENUITEM(FM_COPY)\n #END_IF", 0, 9},
    {"EmptyBlock", "FM_MENUITEM(FM_COPY)\n#IF_WIN\n#END_IF\nFM_MENUITEM(FM_CUT)", 0, 10},
    {"ThirdDirectiveBetweenStatements", "FM_MENUITEM(FM_COPY)\n#IF_WIN\nFM_MENUITEM(FM_CUT)\n#END_IF\n#IF_MAC\n#END_IF",
     1, 10},
    {"DirectiveAfterStatementOnItsLine", "FM_MENUITEM(FM_COPY) #IF_WIN\nFM_MENUITEM(FM_CUT)\n#END_IF", 1, 5},
    {"TextAfterDirective", "#IF_WIN FM_MENUITEM(FM_CUT)\n#END_IF", 1, 5},
    {"TextAfterEndIf", "#IF_WIN\nFM_MENUITEM(FM_CUT)\n#END_IF junk", 1, 7},
    {"DirectivesAreCaseSensitive", "#if_win\nFM_MENUITEM(FM_CUT)", 1, 5},
    {"EndIfOutsideBlock", "FM_MENUITEM(FM_COPY)\n#END_IF", 3, 6},
    {"BlockInsideBlock", "#IF_WIN\n#IF_MAC\n#END_IF", 4, 6},
    {"UnclosedBlock", "#IF_MAC\nFM_MENUITEM(FM_COPY)", 2, 8},
};

INSTANTIATE_TEST_SUITE_P(Parser, DirectiveTest, testing::ValuesIn(kDirectives),
                         [](const testing::TestParamInfo<DirectiveCase>& info) { return std::string(info.param.name); });

TEST(PlatformBlock, DirectiveBeforeTheFirstStatementOfTheText)
{
    Parsed parsed = ParseBar("#IF_MAC\nFM_MENUBAR(){}\n#END_IF\n");
    EXPECT_EQ(parsed.code, mb_parse_missing_token);
    EXPECT_EQ(parsed.line, 1);
}

// A block still open after the bar's closing brace gives 2 even though every statement was fine,
// and the finished bar is given back.
TEST(PlatformBlock, OpenAtTheEnd)
{
    Recorder recorder;
    Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kMenuBar,
                          "FM_MENUBAR(){FM_MENU(\"A\"){}\n#IF_MAC\nFM_MENU(\"B\"){}\n}");
    EXPECT_EQ(parsed.code, mb_parse_unterminated);
    EXPECT_EQ(parsed.tree, "");
    EXPECT_EQ(parsed.ownership, "");
    // Exactly one delete call shows that the bar was finished first and then released, since the
    // caller gets none.
    EXPECT_EQ(recorder.Calls(Member::kMbarDelete), 1);
}

}  // namespace
