// The exact text the writer produces.
#include "GoldenTexts.h"
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace writer_test;

namespace {

// A bar with one custom menu "Tools": FM_COPY with CTRL + C, then a Windows-only separator.
std::optional<std::string> WriteExampleBar(bool calcForm)
{
    Builder bar(mbuilder_create_mbar_builder(calcForm));
    const tag_menu_info tools = Menu("Tools");
    const tag_item_info copy = WithShortcut(Command(kCopy), mb_modifier_ctrl, 'C');
    const tag_item_info separator = Separator(mb_platform_win);
    // The order is fixed: bar, menu, items, then the ends from the inside out. The first call that
    // answers false stops the chain, and the empty result equals no golden text.
    if (!mbuilder_begin_mbar(bar.get()) || !mbuilder_begin_menu(bar.get(), &tools) ||
        !mbuilder_menu_append_item(bar.get(), &copy) || !mbuilder_menu_append_item(bar.get(), &separator) ||
        !mbuilder_end_menu(bar.get()) || !mbuilder_end_mbar(bar.get()))
        return std::nullopt;
    return SyntaxOf(bar.get());
}

// The text of a context menu holding the given items.
std::optional<std::string> ContextMenuText(const std::vector<tag_item_info>& items)
{
    // Unlike a bar, a context menu takes items straight after creation and gives its text without
    // any begin or end call.
    Builder menu(mbuilder_create_context_menu_builder(false));
    for (const tag_item_info& item : items)
        if (!mbuilder_menu_append_item(menu.get(), &item))
            return std::nullopt;
    return SyntaxOf(menu.get());
}

}  // namespace

TEST(WriterText, ExampleBarMatchesGoldenFiles)
{
    // ASSERT stops the test here, so that an empty golden text is not reported as a difference in
    // the writer's output.
    ASSERT_FALSE(GoldenText("example_bar.txt").empty());
    EXPECT_EQ(WriteExampleBar(false), GoldenText("example_bar.txt"));
    EXPECT_EQ(WriteExampleBar(true), GoldenText("example_bar_calc.txt"));
}

TEST(WriterText, ItemLines)
{
    // what names the case in a failure message, and line is the one line the item should add
    // between the braces of an otherwise empty context menu.
    struct Case {
        const char* what;
        tag_item_info item;
        const char* line;
    };
    // The helpers build enabled, unchecked items with an empty user string, so cases that need
    // other values change the fields here.
    tag_item_info disabledWithString = Command(kCopy, "Copy it");
    disabledWithString.enabled = 0;
    disabledWithString.user_string = "user data";
    tag_item_info checkedCommand = Command(kCopy);
    checkedCommand.checked = 1;
    tag_item_info fullScript = WithShortcut(Script("Run", "Report"), mb_modifier_ctrl, 'R');
    fullScript.user_string = "u";
    fullScript.checked = 1;
    fullScript.enabled = 0;
    // Null caption, script name and user string together. Both script arguments are still written,
    // as empty quotes, while the String option is left out.
    tag_item_info nullTexts = Script(nullptr, nullptr);
    nullTexts.user_string = nullptr;
    // As modifiers, 1 is CTRL, 2 is ALT and 3 is both. In 5, which is 4 + 1, the unknown bit 4 is
    // dropped and CTRL remains. Options come in a fixed order: shortcut, String, Check-On,
    // Disabled. A null and an empty command caption both give the short form with the command name
    // alone.
    const Case cases[] = {
        {"command, default caption", Command(kCopy), "\tFM_MENUITEM ( FM_COPY )"},
        {"command, empty caption", Command(kCopy, ""), "\tFM_MENUITEM ( FM_COPY )"},
        {"command, own caption", Command(kCopy, "Copy it"), "\tFM_MENUITEM ( \"Copy it\", FM_COPY )"},
        {"CTRL and ALT", WithShortcut(Command(kCopy), 3, 'C'), "\tFM_MENUITEM ( FM_COPY, CTRL + ALT + \"C\" )"},
        // Alone, any key but a function key would read back with CTRL: it is left out.
        {"key alone", WithShortcut(Command(kCopy), 0, 'C'), "\tFM_MENUITEM ( FM_COPY )"},
        {"key name alone", WithShortcut(Command(kCopy), 0, kKeyHome), "\tFM_MENUITEM ( FM_COPY )"},
        {"key name", WithShortcut(Command(kCopy), 2, kKeyHome), "\tFM_MENUITEM ( FM_COPY, ALT + \"HOME\" )"},
        {"function key alone", WithShortcut(Command(kCopy), 0, kKeyF5), "\tFM_MENUITEM ( FM_COPY, \"F5\" )"},
        {"modifiers without key", WithShortcut(Command(kCopy), 3, 0), "\tFM_MENUITEM ( FM_COPY )"},
        {"unknown modifier bits", WithShortcut(Command(kCopy), 5, 'C'), "\tFM_MENUITEM ( FM_COPY, CTRL + \"C\" )"},
        {"user string, disabled", disabledWithString,
         "\tFM_MENUITEM ( \"Copy it\", FM_COPY, String:\"user data\", Disabled )"},
        {"check mark only on scripts", checkedCommand, "\tFM_MENUITEM ( FM_COPY )"},
        {"script", Script("Run", "Report 1"), "\tFM_MENUSCRIPTITEM ( \"Run\", \"Report 1\" )"},
        {"script, every option", fullScript,
         "\tFM_MENUSCRIPTITEM ( \"Run\", \"Report\", CTRL + \"R\", String:\"u\", Check-On, Disabled )"},
        {"script, null texts", nullTexts, "\tFM_MENUSCRIPTITEM ( \"\", \"\" )"},
        {"separator", Separator(), "\tFM_MENUITEMSEPARATOR ()"},
    };
    // A fresh builder for each item keeps one case from affecting the next. EXPECT lets the
    // remaining cases run after a failure, and the streamed name tells which one failed.
    for (const Case& c : cases) {
        const std::string expected = Lines({"FM_CONTEXTMENU ( )", "{", c.line, "}"});
        EXPECT_EQ(ContextMenuText({c.item}), expected) << c.what;
    }
}

TEST(WriterText, MenuHeaders)
{
    struct Case {
        const char* what;
        tag_menu_info menu;
        const char* header;
    };
    // With a host menu id, a null or empty caption falls back to the host's name for the menu.
    // With id 0 there is no such name, so the quotes are written even when nothing stands between
    // them. The space before the comma in the two-part header belongs to the exact text; item
    // lines have none there.
    const Case cases[] = {
        {"custom menu", Menu("Tools"), "\tFM_MENU ( \"Tools\" )"},
        {"host menu, default caption", Menu(nullptr, kMenuEdit), "\tFM_MENU ( FM_MENU_EDIT )"},
        {"host menu, empty caption", Menu("", kMenuEdit), "\tFM_MENU ( FM_MENU_EDIT )"},
        {"host menu, own caption", Menu("Mine", kMenuEdit), "\tFM_MENU ( \"Mine\" , FM_MENU_EDIT )"},
        // An empty header is refused by the reader, so a custom menu keeps its empty caption.
        {"custom menu, empty caption", Menu(""), "\tFM_MENU ( \"\" )"},
        {"custom menu, null caption", Menu(nullptr), "\tFM_MENU ( \"\" )"},
    };
    for (const Case& c : cases) {
        // The menu is nested in a context menu, which puts its header and braces one tab deep.
        // Without items it still gets both braces.
        Builder menu(mbuilder_create_context_menu_builder(false));
        ASSERT_TRUE(mbuilder_begin_menu(menu.get(), &c.menu)) << c.what;
        ASSERT_TRUE(mbuilder_end_menu(menu.get())) << c.what;
        EXPECT_EQ(SyntaxOf(menu.get()), Lines({"FM_CONTEXTMENU ( )", "{", c.header, "\t{", "\t}", "}"})) << c.what;
    }
}

TEST(WriterText, PlatformBlocksGroupNeighboursAndCloseAtTheEnd)
{
    // Seven items give four blocks. The two neighbouring maccarbon separators share one, and each
    // later change of platform closes the open block before the next starts. An item for all
    // platforms closes the block without opening another. The last block has no following item to
    // close it, so the end of the menu must do so before the closing brace. mac and maccarbon
    // count as different platforms here, and the #IF and #END_IF lines are never indented.
    const auto text = ContextMenuText({Command(kCopy), Separator(mb_platform_maccarbon),
                                       Separator(mb_platform_maccarbon), Separator(mb_platform_win),
                                       Separator(mb_platform_mac), Command(kCopy), Separator(mb_platform_macclassic)});
    EXPECT_EQ(text, Lines({"FM_CONTEXTMENU ( )", "{",
                           "\tFM_MENUITEM ( FM_COPY )",
                           "#IF_MACCARBON",
                           "\tFM_MENUITEMSEPARATOR ()",
                           "\tFM_MENUITEMSEPARATOR ()",
                           "#END_IF",
                           "#IF_WIN",
                           "\tFM_MENUITEMSEPARATOR ()",
                           "#END_IF",
                           "#IF_MAC",
                           "\tFM_MENUITEMSEPARATOR ()",
                           "#END_IF",
                           "\tFM_MENUITEM ( FM_COPY )",
                           "#IF_MACCLASSIC",
                           "\tFM_MENUITEMSEPARATOR ()",
                           "#END_IF",
                           "}"}));
}

TEST(WriterText, MenuOfOnePlatformWrapsItsWholeStatement)
{
    // The submenu and its item have the same platform as the menu around them, so they add no
    // block of their own. The one #IF_WIN stands before the outer header and its #END_IF after the
    // outer closing brace. The empty menu "All" follows to show that the block is closed before a
    // menu for all platforms begins.
    Builder bar(mbuilder_create_mbar_builder(false));
    const tag_menu_info winMenu = Menu("Win", 0, mb_platform_win);
    const tag_menu_info submenu = Menu(nullptr, kMenuEdit, mb_platform_win);
    const tag_menu_info allMenu = Menu("All");
    const tag_item_info winItem = Command(kCopy, nullptr, mb_platform_win);
    ASSERT_TRUE(mbuilder_begin_mbar(bar.get()));
    ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &winMenu));
    ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &submenu));
    ASSERT_TRUE(mbuilder_menu_append_item(bar.get(), &winItem));
    ASSERT_TRUE(mbuilder_end_menu(bar.get()));
    ASSERT_TRUE(mbuilder_end_menu(bar.get()));
    ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &allMenu));
    ASSERT_TRUE(mbuilder_end_menu(bar.get()));
    ASSERT_TRUE(mbuilder_end_mbar(bar.get()));
    EXPECT_EQ(SyntaxOf(bar.get()), Lines({"FM_MENUBAR ()", "{",
                                          "#IF_WIN",
                                          "\tFM_MENU ( \"Win\" )", "\t{",
                                          "\t\tFM_MENU ( FM_MENU_EDIT )", "\t\t{",
                                          "\t\t\tFM_MENUITEM ( FM_COPY )",
                                          "\t\t}",
                                          "\t}",
                                          "#END_IF",
                                          "\tFM_MENU ( \"All\" )", "\t{", "\t}",
                                          "}"}));
}

// Inside the application menu no block means Mac; Quit and Preferences open and close no block.
TEST(WriterText, ApplicationMenuClosesItsBlocksBeforeItsBrace)
{
    Builder bar(mbuilder_create_mbar_builder(false));
    const tag_item_info about = Command(140, nullptr, mb_platform_mac);
    const tag_item_info carbonItem = Separator(mb_platform_maccarbon);
    const tag_item_info quit = MacItem(mb_item_kind_macquit, "Quit", "Bye", mb_platform_maccarbon);
    const tag_item_info macItem = Separator(mb_platform_mac);
    const tag_item_info classicItem = Separator(mb_platform_macclassic);
    const tag_item_info prefs = MacItem(mb_item_kind_macpreferences, "Prefs", "Settings", mb_platform_mac);
    ASSERT_TRUE(mbuilder_begin_mbar(bar.get()));
    ASSERT_TRUE(mbuilder_begin_apple_menu(bar.get(), "FM"));
    // The order of the items is what is being tested. about is a mac item and needs no block.
    // carbonItem opens one, and quit is written inside it. macItem closes that block, and
    // classicItem opens the next. prefs stays inside the classic block although its own platform
    // is mac.
    for (const tag_item_info* item : {&about, &carbonItem, &quit, &macItem, &classicItem, &prefs})
        ASSERT_TRUE(mbuilder_menu_append_item(bar.get(), item));
    // No item follows prefs, so ending the menu has to close the classic block, ahead of the
    // brace. An #END_IF after the brace would leave the block straddling the end of the menu.
    ASSERT_TRUE(mbuilder_end_apple_menu(bar.get()));
    ASSERT_TRUE(mbuilder_end_mbar(bar.get()));
    EXPECT_EQ(SyntaxOf(bar.get()), Lines({"FM_MENUBAR ()", "{",
                                          "\tFM_APPMENU ( \"FM\" )", "\t{",
                                          "\t\tFM_MENUITEM ( FM_ABOUT )",
                                          "#IF_MACCARBON",
                                          "\t\tFM_MENUITEMSEPARATOR ()",
                                          "\t\tFM_MACQUITITEM ( \"Quit\", \"Bye\" )",
                                          "#END_IF",
                                          "\t\tFM_MENUITEMSEPARATOR ()",
                                          "#IF_MACCLASSIC",
                                          "\t\tFM_MENUITEMSEPARATOR ()",
                                          "\t\tFM_MACPREFERENCES ( \"Prefs\", \"Settings\" )",
                                          "#END_IF",
                                          "\t}",
                                          "}"}));
}

TEST(WriterText, HierarchicalRootOfOnePlatformKeepsItsBlockInsideItsBraces)
{
    // The root is handed over at creation, so it needs no begin or end call. Its header gets no
    // block even though its platform is maccarbon. The block goes around the item inside the
    // braces instead, unlike a menu in a bar, whose block encloses header and braces.
    const tag_menu_info root = Menu("Mac tools", 0, mb_platform_maccarbon);
    Builder menu(mbuilder_create_hier_menu_builder(&root, false));
    const tag_item_info item = Command(kCopy, nullptr, mb_platform_maccarbon);
    ASSERT_TRUE(mbuilder_menu_append_item(menu.get(), &item));
    EXPECT_EQ(SyntaxOf(menu.get()), Lines({"FM_MENU ( \"Mac tools\" )", "{",
                                           "#IF_MACCARBON",
                                           "\tFM_MENUITEM ( FM_COPY )",
                                           "#END_IF",
                                           "}"}));
}

TEST(WriterText, PopupAndContextHeaders)
{
    // Without a single call after creation, a builder already yields its header and an empty pair
    // of braces.
    Builder popup(mbuilder_create_popup_menu_builder(false));
    EXPECT_EQ(SyntaxOf(popup.get()), Lines({"FM_POPUPMENU ( )", "{", "}"}));
    Builder context(mbuilder_create_context_menu_builder(true));
    // In the calculation form each line ends with byte 0xA6 followed by CR. The escape \xA6 takes
    // in any hex digits after it, so it matters that a backslash comes next in the literal.
    EXPECT_EQ(SyntaxOf(context.get()), "FM_CONTEXTMENU ( )\xA6\r{\xA6\r}\xA6\r");
}

TEST(WriterText, CalculationFormDoublesOnlyTheWritersQuotes)
{
    Builder menu(mbuilder_create_context_menu_builder(true));
    tag_item_info item = WithShortcut(Script("Run", "S"), mb_modifier_ctrl, 'R');
    // Gives the line a fourth quoted part, so caption, script name, key and user string are all
    // covered. Their quotes come out doubled, and the tab, the commas and the option names stay as
    // in the plain form.
    item.user_string = "u";
    ASSERT_TRUE(mbuilder_menu_append_item(menu.get(), &item));
    EXPECT_EQ(SyntaxOf(menu.get()),
              "FM_CONTEXTMENU ( )\xA6\r{\xA6\r"
              "\tFM_MENUSCRIPTITEM ( \"\"Run\"\", \"\"S\"\", CTRL + \"\"R\"\", String:\"\"u\"\" )\xA6\r"
              "}\xA6\r");
}

// Platform values without a block of their own fail generation instead of writing unreadable text.
TEST(WriterText, PlatformWithoutBlockFailsGeneration)
{
    for (int platform : {0, 3, 5, 8, -1}) {
        const auto value = static_cast<e_platform_value_t>(platform);
        // ContextMenuText answers nothing whether the item is refused or the text cannot be
        // produced, so this check accepts a failure at either step.
        EXPECT_EQ(ContextMenuText({Separator(value)}), std::nullopt) << "item platform " << platform;

        Builder menu(mbuilder_create_context_menu_builder(false));
        const tag_menu_info submenu = Menu("Sub", 0, value);
        // Begin and end both accept the platform value for a menu. The failure shows only when the
        // text is asked for.
        ASSERT_TRUE(mbuilder_begin_menu(menu.get(), &submenu));
        ASSERT_TRUE(mbuilder_end_menu(menu.get()));
        long length = -1;
        EXPECT_FALSE(mbuilder_get_syntax_length(menu.get(), &length)) << "menu platform " << platform;
        // length started at -1, so this proves that the failing call stores 0 rather than leaving
        // the variable untouched.
        EXPECT_EQ(length, 0);

        const tag_menu_info root = Menu("Root", 0, value);
        Builder hier(mbuilder_create_hier_menu_builder(&root, false));
        // Creation succeeds even with such a root platform. The check also keeps a null builder
        // from passing for the expected failure in the next line.
        ASSERT_NE(hier, nullptr);
        EXPECT_EQ(SyntaxOf(hier.get()), std::nullopt) << "root platform " << platform;
    }
}
