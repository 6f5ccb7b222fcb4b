// The records of items: captions, host commands, scripts, shortcuts and the other options.
#include "ParseHelpers.h"

#include <gtest/gtest.h>

namespace {

// Parses one statement inside a menu of the given kind and answers the code and the one item.
struct OneItem {
    int code = -1;
    RecordedItem item;
    int items = 0;
    std::string ownership;
};

OneItem ParseOne(const std::string& statement, Entry entry = Entry::kContextMenu)
{
    std::string text = entry == Entry::kPopupMenu ? "FM_POPUPMENU(){\n" : "FM_CONTEXTMENU(){\n";
    text += statement + "\n}";
    Recorder recorder;
    Parsed parsed = Parse(recorder, recorder.Callbacks(), entry, text);
    OneItem one;
    one.code = parsed.code;
    one.items = static_cast<int>(recorder.Items().size());
    if (!recorder.Items().empty())
        one.item = recorder.Items().front();
    one.ownership = parsed.ownership;
    return one;
}

struct ShortcutCase {
    const char* option;
    int code;
    int modifiers;
    int key;
};

class ShortcutTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutTest, Option)
{
    const ShortcutCase& c = GetParam();
    OneItem one = ParseOne(std::string("FM_MENUITEM(FM_COPY, ") + c.option + ")");
    ASSERT_EQ(one.code, c.code) << c.option;
    EXPECT_EQ(one.ownership, "");
    if (c.code != 0)
        return;
    EXPECT_EQ(one.item.modifiers, c.modifiers) << c.option;
    EXPECT_EQ(one.item.key, c.key) << c.option;
}

const ShortcutCase kShortcuts[] = {
    {"CTRL+\"c\"", 0, 1, 'C'},
    {"\"C\"", 0, 1, 'C'},  // a character alone takes CTRL
    {"ALT + \"c\"", 0, 2, 'C'},
    {"CTRL+ALT+\"7\"", 0, 3, '7'},
    {"ALT+CTRL+\"/\"", 0, 3, '/'},
    {"\"F5\"", 0, 0, -18},  // a function key may stand alone
    {"\"F12\"", 0, 0, -25},
    {"CTRL+\"F1\"", 0, 1, -14},
    {"ALT+\"HOME\"", 0, 2, -7},
    {"\"LEFT\"", 0, 1, -1},  // other key names take CTRL like characters
    {"\"BACKSPACE\"", 0, 1, -13},
    {"NONE", 0, 0, 0},
    {"\"~\"", 0, 0, 0},        // outside the character map: no shortcut
    {"\"\xE9\"", 0, 0, 0},     // bytes 0x80 and above are outside the map too
    {"CTRL+\"\xFF\"", 0, 0, 0},
    {"CTRL+\"home\"", 13, 0, 0},  // key names are case-sensitive
    {"\"\x7F\"", 13, 0, 0},
    {"\"\"", 13, 0, 0},
    {"\"PAGEUP\"", 13, 0, 0},
    {"CTRL+NONE", 8, 0, 0},
    {"CTRL \"c\"", 1, 0, 0},
    {"ctrl+\"c\"", 1, 0, 0},  // modifiers are case-sensitive
    {"CTRL+\"c", 2, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Options, ShortcutTest, testing::ValuesIn(kShortcuts));

// Decision: an option trial that fails with anything but "not found" ends the trials with its
// code, so a bad key name reports 13 instead of the 1 of the later trials.
TEST(Options, RealErrorOfATrialIsReported)
{
    EXPECT_EQ(ParseOne("FM_MENUITEM(FM_COPY, CTRL+\"home\")").code, mb_parse_bad_shortcut_key);
    EXPECT_EQ(ParseOne("FM_MENUITEM(FM_COPY, STRING:\"open)").code, mb_parse_unterminated);
    EXPECT_EQ(ParseOne("FM_MENUITEM(FM_COPY, FOO)").code, mb_parse_missing_token);
}

TEST(Options, ScriptItemTakesAllOptionsIgnoringCaseOfTheWords)
{
    OneItem one = ParseOne("FM_MENUSCRIPTITEM(\"Run\", \"Report\", check-on, disabled, string:\"u s\")");
    ASSERT_EQ(one.code, 0);
    EXPECT_EQ(one.item.kind, mb_item_kind_script);
    EXPECT_EQ(one.item.caption, "Run");
    EXPECT_EQ(one.item.scriptName, "Report");
    EXPECT_EQ(one.item.checked, 1);
    EXPECT_EQ(one.item.enabled, 0);
    EXPECT_EQ(one.item.userString, "u s");
    EXPECT_EQ(one.item.key, 0);
    EXPECT_EQ(one.item.modifiers, 0);
}

struct OptionCase {
    const char* statement;
    Entry entry;
    int code;
};

class OptionRuleTest : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionRuleTest, Code)
{
    EXPECT_EQ(ParseOne(GetParam().statement, GetParam().entry).code, GetParam().code) << GetParam().statement;
}

const OptionCase kOptionRules[] = {
    // Check marks only on script items.
    {"FM_MENUITEM(FM_COPY, CHECK-ON)", Entry::kContextMenu, 1},
    {"FM_MENUSCRIPTITEM(\"a\", \"b\", CHECK-ON)", Entry::kContextMenu, 0},
    // Each option once: the second fails.
    {"FM_MENUITEM(FM_COPY, ENABLED, ENABLED)", Entry::kContextMenu, 1},
    {"FM_MENUITEM(FM_COPY, ENABLE, DISABLE)", Entry::kContextMenu, 1},
    {"FM_MENUITEM(FM_COPY, \"c\", \"d\")", Entry::kContextMenu, 1},
    {"FM_MENUSCRIPTITEM(\"a\", \"b\", NONE, ENABLE, STRING:\"x\", CHECK-ON, ENABLE)", Entry::kContextMenu, 1},
    // Options in any order.
    {"FM_MENUITEM(FM_COPY, STRING:\"x\", DISABLED, CTRL+\"c\")", Entry::kContextMenu, 0},
    // No shortcut in a pop-up menu; a context menu allows it.
    {"FM_MENUITEM(FM_COPY, CTRL+\"c\")", Entry::kPopupMenu, 1},
    {"FM_MENUSCRIPTITEM(\"a\", \"b\", NONE)", Entry::kPopupMenu, 1},
    {"FM_MENUITEM(FM_COPY, DISABLED, STRING:\"x\")", Entry::kPopupMenu, 0},
    // Quit and Preferences take only the enable option.
    {"FM_MACQUITITEM(\"Q\", \"s\", DISABLED)", Entry::kContextMenu, 1},  // not allowed in a menu body
};

INSTANTIATE_TEST_SUITE_P(Options, OptionRuleTest, testing::ValuesIn(kOptionRules));

TEST(ItemRecord, CommandItem)
{
    OneItem plain = ParseOne("FM_MENUITEM(fm_new_record)");
    ASSERT_EQ(plain.code, 0);
    EXPECT_EQ(plain.item.kind, mb_item_kind_menuitem);
    EXPECT_EQ(plain.item.commandID, 103u);
    EXPECT_FALSE(plain.item.caption.has_value());
    EXPECT_EQ(plain.item.userString, "");  // empty, not null
    EXPECT_EQ(plain.item.enabled, 1);
    EXPECT_EQ(plain.item.checked, 0);
    EXPECT_EQ(plain.item.key, 0);
    EXPECT_EQ(plain.item.platform, mb_platform_all);

    OneItem captioned = ParseOne("FM_MENUITEM( \"\" , FM_New_Record , DISABLE)");
    ASSERT_EQ(captioned.code, 0);
    EXPECT_EQ(captioned.item.caption, "");
    EXPECT_EQ(captioned.item.commandID, 103u);
    EXPECT_EQ(captioned.item.enabled, 0);
}

TEST(ItemRecord, SeparatorIsAllZeroButKindAndPlatform)
{
    OneItem one = ParseOne("FM_MENUITEMSEPARATOR( )");
    ASSERT_EQ(one.code, 0);
    EXPECT_EQ(one.item.kind, mb_item_kind_menuseparator);
    EXPECT_EQ(one.item.platform, mb_platform_all);
    EXPECT_FALSE(one.item.caption.has_value());
    EXPECT_FALSE(one.item.userString.has_value());
    EXPECT_TRUE(one.item.dataIsZero);
    EXPECT_EQ(one.item.enabled, 0);
    EXPECT_EQ(one.item.checked, 0);
}

TEST(ItemRecord, QuitAndPreferencesItems)
{
    Recorder recorder;
    Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kMenuBar,
                          "FM_MENUBAR(){FM_APPMENU(){FM_MACQUITITEM(\"Quit\", \"Bye\", DISABLED)"
                          " FM_MACPREFERENCES(\"Prefs\", \"Setup\")}}");
    ASSERT_EQ(parsed.code, 0);
    ASSERT_EQ(recorder.Items().size(), 2u);
    const RecordedItem& quit = recorder.Items()[0];
    EXPECT_EQ(quit.kind, mb_item_kind_macquit);
    EXPECT_EQ(quit.caption, "Quit");
    EXPECT_EQ(quit.scriptName, "Bye");
    EXPECT_EQ(quit.enabled, 0);
    EXPECT_FALSE(quit.userString.has_value());
    const RecordedItem& prefs = recorder.Items()[1];
    EXPECT_EQ(prefs.kind, mb_item_kind_macpreferences);
    EXPECT_EQ(prefs.scriptName, "Setup");
    EXPECT_EQ(prefs.enabled, 1);
    EXPECT_FALSE(prefs.userString.has_value());
    EXPECT_EQ(prefs.key, 0);
    EXPECT_EQ(prefs.checked, 0);

    // Their shortcut, user string and check options are refused; the failing statement then counts
    // as no match and the closing brace is missing.
    for (const char* option : {"CTRL+\"q\"", "STRING:\"x\"", "CHECK-ON"}) {
        std::string text = std::string("FM_MENUBAR(){FM_APPMENU(){FM_MACQUITITEM(\"Q\", \"s\", ") + option + ")}}";
        EXPECT_EQ(ParseBar(text).code, mb_parse_missing_token) << option;
    }
}

struct NameCase {
    const char* statement;
    int code;
};

class HostNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(HostNameTest, Code)
{
    EXPECT_EQ(ParseOne(GetParam().statement).code, GetParam().code) << GetParam().statement;
}

const NameCase kHostNames[] = {
    {"FM_MENUITEM(FM_COPY )", 0},
    {"FM_MENUITEM(  FM_COPY\t, ENABLED)", 0},
    {"FM_MENUITEM(FM_COPYX)", 16},
    {"FM_MENUITEM(FM_COPY\n)", 16},  // line ends are part of the name
    {"FM_MENUITEM()", 16},
    {"FM_MENUITEM(\"Copy\" FM_COPY)", 1},
    {"FM_MENUITEM(\"Copy\", )", 16},
    {"FM_MENU(FM_MENU_NOTHING){}", 17},
    {"FM_MENU(\"x\", FM_COPY){}", 17},
    {"FM_MENU(\"x\" FM_MENU_FILE){}", 1},
};

INSTANTIATE_TEST_SUITE_P(Items, HostNameTest, testing::ValuesIn(kHostNames));

TEST(HostName, NeitherCommaNorParenthesisFollows)
{
    EXPECT_EQ(ParseBar("FM_MENUBAR(){FM_MENU(\"M\"){FM_MENUITEM(FM_COPY").code, mb_parse_missing_token);
}

}  // namespace
