// The writer's calling order, its tree rules and the records it refuses.
#include "MenuTree.h"
#include "WriterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace writer_test;

namespace {

// Uses EXPECT because the gtest ASSERT macros return without a value and cannot be used in a
// function that returns one.
Builder OpenBar()
{
    Builder bar(mbuilder_create_mbar_builder(false));
    EXPECT_TRUE(mbuilder_begin_mbar(bar.get()));
    return bar;
}

}  // namespace

// A bar passes through three states, not begun, open and ended, and gives its text only in the
// last. The refused calls in between must not disturb it, since the final text is still that of an
// empty bar.
TEST(WriterProtocol, BarTextOnlyAfterTheBarIsEnded)
{
    Builder bar(mbuilder_create_mbar_builder(false));
    // Starts at -1 so that the 0 checked below proves that a refused call still sets the length.
    long length = -1;
    EXPECT_FALSE(mbuilder_get_syntax_length(bar.get(), &length)) << "before the bar";
    EXPECT_EQ(length, 0);
    ASSERT_TRUE(mbuilder_begin_mbar(bar.get()));
    EXPECT_FALSE(mbuilder_begin_mbar(bar.get())) << "a second bar";
    EXPECT_FALSE(mbuilder_get_syntax_length(bar.get(), &length)) << "bar still open";
    ASSERT_TRUE(mbuilder_end_mbar(bar.get()));
    EXPECT_FALSE(mbuilder_end_mbar(bar.get())) << "ended twice";
    EXPECT_EQ(SyntaxOf(bar.get()), Lines({"FM_MENUBAR ()", "{", "}"}));
}

// The opposite of a bar: the root is open from creation and the text can be had only while it is
// the current menu.
TEST(WriterProtocol, MenuWriterTextOnlyWhileTheRootIsOpen)
{
    Builder menu(mbuilder_create_context_menu_builder(false));
    const tag_menu_info sub = Menu("Sub");
    ASSERT_TRUE(mbuilder_begin_menu(menu.get(), &sub));
    EXPECT_EQ(SyntaxOf(menu.get()), std::nullopt) << "submenu still open";
    // The first end closes the submenu and the second the root, so the third, further down, has
    // nothing left to close.
    ASSERT_TRUE(mbuilder_end_menu(menu.get()));
    ASSERT_TRUE(mbuilder_end_menu(menu.get())) << "ending the root";
    EXPECT_EQ(SyntaxOf(menu.get()), std::nullopt) << "root ended";
    EXPECT_FALSE(mbuilder_end_menu(menu.get()));
}

// The root is already open, so an empty pop-up menu can be written after both refusals without any
// begin call.
TEST(WriterProtocol, MenuWritersHaveNoBarNorApplicationMenu)
{
    Builder menu(mbuilder_create_popup_menu_builder(false));
    EXPECT_FALSE(mbuilder_begin_mbar(menu.get()));
    EXPECT_FALSE(mbuilder_begin_apple_menu(menu.get(), "FM"));
    EXPECT_EQ(SyntaxOf(menu.get()), Lines({"FM_POPUPMENU ( )", "{", "}"}));
}

// The first request for the text fixes it. A later append still returns true, but its item does
// not appear in the text.
TEST(WriterProtocol, TextIsGeneratedOnce)
{
    Builder menu(mbuilder_create_context_menu_builder(false));
    const tag_item_info copy = Command(kCopy);
    ASSERT_TRUE(mbuilder_menu_append_item(menu.get(), &copy));
    const auto first = SyntaxOf(menu.get());
    ASSERT_TRUE(mbuilder_menu_append_item(menu.get(), &copy));
    EXPECT_EQ(SyntaxOf(menu.get()), first);
}

TEST(WriterProtocol, SyntaxIsCopiedWithoutTerminator)
{
    Builder menu(mbuilder_create_popup_menu_builder(false));
    long length = 0;
    ASSERT_TRUE(mbuilder_get_syntax_length(menu.get(), &length));
    // Four extra characters guard the end of the buffer. A terminating zero would replace the
    // first of them and fail the comparison below.
    std::string buffer(static_cast<size_t>(length) + 4, '#');
    ASSERT_TRUE(mbuilder_get_syntax(menu.get(), buffer.data()));
    EXPECT_EQ(buffer.substr(static_cast<size_t>(length)), "####");
}

TEST(WriterProtocol, PopupMenusDropShortcuts)
{
    Builder popup(mbuilder_create_popup_menu_builder(false));
    const tag_item_info copy = WithShortcut(Command(kCopy), mb_modifier_ctrl, 'C');
    // The same shortcut is refused in a context menu. Here the shortcut is dropped without being
    // checked, so both items give the same line.
    const tag_item_info badKey = WithShortcut(Command(kCopy), mb_modifier_ctrl, '"');
    ASSERT_TRUE(mbuilder_menu_append_item(popup.get(), &copy));
    ASSERT_TRUE(mbuilder_menu_append_item(popup.get(), &badKey)) << "a dropped key cannot refuse the item";
    EXPECT_EQ(SyntaxOf(popup.get()),
              Lines({"FM_POPUPMENU ( )", "{", "\tFM_MENUITEM ( FM_COPY )", "\tFM_MENUITEM ( FM_COPY )", "}"}));
}

// First every call gets a null builder, then a working builder gets null records and null outputs.
// All must fail without a crash, and the working builder must keep its state.
TEST(WriterProtocol, NullHandlesAndRecords)
{
    const tag_menu_info menuInfo = Menu("M");
    const tag_item_info item = Command(kCopy);
    long length = -1;
    char buffer[4];
    // There is no result to check: the call only has to return.
    mbuilder_dispose_builder(nullptr);
    EXPECT_EQ(mbuilder_create_hier_menu_builder(nullptr, false), nullptr);
    EXPECT_FALSE(mbuilder_begin_mbar(nullptr));
    EXPECT_FALSE(mbuilder_end_mbar(nullptr));
    EXPECT_FALSE(mbuilder_begin_apple_menu(nullptr, "FM"));
    EXPECT_FALSE(mbuilder_end_apple_menu(nullptr));
    EXPECT_FALSE(mbuilder_begin_menu(nullptr, &menuInfo));
    EXPECT_FALSE(mbuilder_end_menu(nullptr));
    EXPECT_FALSE(mbuilder_menu_append_item(nullptr, &item));
    EXPECT_FALSE(mbuilder_get_syntax_length(nullptr, &length));
    EXPECT_FALSE(mbuilder_get_syntax(nullptr, buffer));

    Builder menu(mbuilder_create_context_menu_builder(false));
    EXPECT_FALSE(mbuilder_begin_menu(menu.get(), nullptr));
    EXPECT_FALSE(mbuilder_menu_append_item(menu.get(), nullptr));
    EXPECT_FALSE(mbuilder_get_syntax_length(menu.get(), nullptr));
    EXPECT_FALSE(mbuilder_get_syntax(menu.get(), nullptr));
    // Unlike a refused menu with a bad platform or too deep a level, a null record does not cost
    // the writer its current menu.
    EXPECT_EQ(SyntaxOf(menu.get()), Lines({"FM_CONTEXTMENU ( )", "{", "}"})) << "still usable";
}

// Each block opens its own bar, so one refusal cannot be the cause of the next.
TEST(WriterProtocol, ApplicationMenuOnlyFirstInTheBar)
{
    {
        Builder bar = OpenBar();
        EXPECT_FALSE(mbuilder_begin_apple_menu(bar.get(), nullptr)) << "null caption";
    }
    {
        Builder bar = OpenBar();
        const tag_menu_info menu = Menu("M");
        ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &menu));
        EXPECT_FALSE(mbuilder_begin_apple_menu(bar.get(), "FM")) << "inside a menu";
    }
    {
        // The menu has been ended, so the bar is current again; what refuses the application menu
        // here is its place after another menu.
        Builder bar = OpenBar();
        const tag_menu_info menu = Menu("M");
        ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &menu));
        ASSERT_TRUE(mbuilder_end_menu(bar.get()));
        EXPECT_FALSE(mbuilder_begin_apple_menu(bar.get(), "FM")) << "after a menu";
    }
    {
        Builder bar = OpenBar();
        ASSERT_TRUE(mbuilder_begin_apple_menu(bar.get(), "FM"));
        ASSERT_TRUE(mbuilder_end_apple_menu(bar.get()));
        EXPECT_FALSE(mbuilder_begin_apple_menu(bar.get(), "FM")) << "a second one";
    }
}

// A child must have its parent's platform unless the parent is for all platforms. The application
// menu instead takes Mac, Classic and Carbon children, and is the only place for Quit and
// Preferences.
TEST(WriterProtocol, TreeRules)
{
    struct Case {
        const char* what;
        e_platform_value_t parent;  // 0: the application menu
        tag_item_info item;
        bool accepted;
    };
    // Each refused row has an accepted neighbour that differs in little. An item for all platforms
    // is refused inside a Windows menu although it covers Windows, while a Carbon item inside a
    // menu for all platforms is accepted.
    const Case cases[] = {
        {"same platform", mb_platform_win, Command(kCopy, nullptr, mb_platform_win), true},
        {"other platform", mb_platform_win, Command(kCopy, nullptr, mb_platform_maccarbon), false},
        {"all inside one platform", mb_platform_win, Command(kCopy, nullptr, mb_platform_all), false},
        {"any inside all", mb_platform_all, Command(kCopy, nullptr, mb_platform_maccarbon), true},
        {"Quit outside the application menu", mb_platform_all, MacItem(mb_item_kind_macquit, "Q", "S"), false},
        {"Preferences outside it", mb_platform_all, MacItem(mb_item_kind_macpreferences, "P", "S"), false},
        {"application menu: Quit", mb_platform_none, MacItem(mb_item_kind_macquit, "Q", "S"), true},
        {"application menu: classic", mb_platform_none, Separator(mb_platform_macclassic), true},
        {"application menu: carbon", mb_platform_none, Separator(mb_platform_maccarbon), true},
        {"application menu: all", mb_platform_none, Separator(mb_platform_all), false},
        {"application menu: Windows", mb_platform_none, Separator(mb_platform_win), false},
    };
    for (const Case& c : cases) {
        // A new bar for each case, so that neither an accepted nor a refused item affects the
        // next.
        Builder bar = OpenBar();
        // Built in every case, but not used for the application menu, which is opened by its own
        // call.
        const tag_menu_info menu = Menu("M", 0, c.parent);
        if (c.parent == mb_platform_none)
            ASSERT_TRUE(mbuilder_begin_apple_menu(bar.get(), "FM")) << c.what;
        else
            ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &menu)) << c.what;
        EXPECT_EQ(mbuilder_menu_append_item(bar.get(), &c.item), c.accepted) << c.what;
    }
}

// The refused item leaves the bar as the current place, so a menu can still be opened afterwards.
TEST(WriterProtocol, BarHoldsMenusOnly)
{
    Builder bar = OpenBar();
    const tag_item_info item = Command(kCopy);
    EXPECT_FALSE(mbuilder_menu_append_item(bar.get(), &item));
    const tag_menu_info menu = Menu("M");
    EXPECT_TRUE(mbuilder_begin_menu(bar.get(), &menu));
}

// A refused menu is not skipped: the writer loses its current place, so elements meant for that
// menu cannot end up in its parent.
TEST(WriterProtocol, RefusedMenuLeavesNoPlaceForLaterElements)
{
    Builder bar = OpenBar();
    const tag_menu_info winMenu = Menu("W", 0, mb_platform_win);
    const tag_menu_info carbonMenu = Menu("C", 0, mb_platform_maccarbon);
    const tag_item_info item = Command(kCopy);
    ASSERT_TRUE(mbuilder_begin_menu(bar.get(), &winMenu));
    EXPECT_FALSE(mbuilder_begin_menu(bar.get(), &carbonMenu));
    EXPECT_FALSE(mbuilder_menu_append_item(bar.get(), &item));
    // The Windows menu was open before the refusal, yet it can no longer be ended, nor can the
    // bar. No text can be had from this builder any more.
    EXPECT_FALSE(mbuilder_end_menu(bar.get()));
    EXPECT_FALSE(mbuilder_end_mbar(bar.get()));
    EXPECT_EQ(SyntaxOf(bar.get()), std::nullopt);
}

// Records the reader could not read back are refused by the append that receives them.
TEST(WriterProtocol, UnwritableItemsAreRefused)
{
    struct Case {
        const char* what;
        tag_item_info item;
    };
    // Command takes no user string or other kind, so these records are changed after they are
    // made.
    tag_item_info quotedUserString = Command(kCopy);
    quotedUserString.user_string = "say \"hi\"";
    tag_item_info noKind = Command(kCopy);
    noKind.kind = static_cast<e_item_kind_t>(0);
    tag_item_info kindSix = Command(kCopy);
    kindSix.kind = static_cast<e_item_kind_t>(6);
    // The text rows put a quote, which would end the quoted text early, in each text field. The
    // key 0x141 has the low byte 0x41, the letter A, so cutting it to one byte before checking
    // would let it through. The name ~25 is one past ~24, which the writer accepts.
    const Case cases[] = {
        {"quote in a caption", Command(kCopy, "a\"b")},
        {"quote in a script caption", Script("\"", "S")},
        {"quote in a script name", Script("Run", "x\"y")},
        {"quote in a user string", quotedUserString},
        {"no command id", Command(0)},
        {"unknown command id", Command(202)},
        {"no kind", noKind},
        {"unknown kind", kindSix},
        {"quote as key", WithShortcut(Command(kCopy), 1, '"')},
        {"DEL as key", WithShortcut(Command(kCopy), 1, 0x7F)},
        {"key beyond one byte", WithShortcut(Command(kCopy), 1, 0x141)},
        {"key name beyond F12", WithShortcut(Script("Run", "S"), 1, ~25)},
    };
    for (const Case& c : cases) {
        Builder menu(mbuilder_create_context_menu_builder(false));
        EXPECT_FALSE(mbuilder_menu_append_item(menu.get(), &c.item)) << c.what;
        // A refused item must leave no part of a line behind, and the root must still be current,
        // or there would be no text to compare.
        EXPECT_EQ(SyntaxOf(menu.get()), Lines({"FM_CONTEXTMENU ( )", "{", "}"})) << c.what;
    }
}

// One record fails by its caption and the other by its id. Both are tried as a submenu, where the
// begin call fails, and as the root of a hierarchical menu, where the record is checked at
// creation and the result is null.
TEST(WriterProtocol, UnwritableMenusAreRefused)
{
    const tag_menu_info quoted = Menu("a\"b");
    const tag_menu_info unknownHostMenu = Menu(nullptr, 34);
    for (const tag_menu_info* info : {&quoted, &unknownHostMenu}) {
        Builder menu(mbuilder_create_context_menu_builder(false));
        EXPECT_FALSE(mbuilder_begin_menu(menu.get(), info)) << info->caption;
        EXPECT_EQ(mbuilder_create_hier_menu_builder(info, false), nullptr);
    }
    // The application menu's caption comes as a plain argument instead of a record, so its check
    // needs a case of its own.
    Builder bar = OpenBar();
    EXPECT_FALSE(mbuilder_begin_apple_menu(bar.get(), "F\"M"));
}

// What an item's kind does not write cannot refuse it.
TEST(WriterProtocol, FieldsAnItemDoesNotWriteAreIgnored)
{
    // Each field that a separator does not write gets a quote, which would be refused if it were
    // checked. The Mac platform is needed for the item to fit the application menu.
    tag_item_info separator = WithShortcut(Separator(mb_platform_mac), 1, '"');
    separator.caption = "\"";
    separator.user_string = "\"";
    // Caption and script name are valid here, because Quit does write them; only its shortcut and
    // user string hold a quote.
    tag_item_info quit = WithShortcut(MacItem(mb_item_kind_macquit, "Quit", "S"), 1, '"');
    quit.user_string = "\"";
    Builder bar = OpenBar();
    ASSERT_TRUE(mbuilder_begin_apple_menu(bar.get(), "FM"));
    EXPECT_TRUE(mbuilder_menu_append_item(bar.get(), &separator));
    EXPECT_TRUE(mbuilder_menu_append_item(bar.get(), &quit));
}

namespace {

// Opens `count` nested custom menus at the current node; false at the first refused one.
bool OpenMenus(tag_opaque_mbuilder* builder, int count, e_platform_value_t platform)
{
    // The platform has to suit the place where nesting starts, as each menu is also the parent of
    // the next.
    const tag_menu_info menu = Menu("m", 0, platform);
    for (int i = 0; i < count; ++i)
        if (!mbuilder_begin_menu(builder, &menu))
            return false;
    return true;
}

// Closes the innermost menu first. False means that fewer than count menus could be ended.
bool CloseMenus(tag_opaque_mbuilder* builder, int count)
{
    for (int i = 0; i < count; ++i)
        if (!mbuilder_end_menu(builder))
            return false;
    return true;
}

}  // namespace

// The reader refuses menus nested deeper than kMaxMenuNesting (a bar's menus, the application
// menu and the root of a menu writer being the first level), so the writer refuses them too.
TEST(WriterProtocol, MenusNestNoDeeperThanTheReaderReads)
{
    // Must outlive the case table, whose hierarchical entry captures it by reference and reads it
    // each time a builder is started.
    const tag_menu_info hierRoot = Menu("root");
    // Each case gives a way to start a writer, the room left there, and how to finish and read
    // back the text, so one loop can test every kind of writer on both sides of the limit.
    struct Case {
        const char* what;
        std::function<Builder()> start;       // the writer, opened down to where menus nest
        int room;                             // menus that may still nest there
        e_platform_value_t platform;          // of the nested menus
        std::function<bool(tag_opaque_mbuilder*)> finish;
        std::function<bool(const std::string&)> reads;
    };
    // A bar itself is no level, so it has room for the full limit; the others have already used
    // one. With a limit of 10, a bar would take 10 nested menus and the others 9. Bars must be
    // ended before they give text, while menu writers must keep their root open, so their finish
    // step does nothing.
    const Case cases[] = {
        {"bar", [] { return OpenBar(); }, kMaxMenuNesting, mb_platform_all,
         [](auto* b) { return mbuilder_end_mbar(b); },
         [](const std::string& text) { return ReadBar(text).has_value(); }},
        {"application menu",
         [] {
             // The application menu stays open here, so the nested menus go into it; the finish
             // step ends it and then the bar.
             Builder bar = OpenBar();
             EXPECT_TRUE(mbuilder_begin_apple_menu(bar.get(), "FM"));
             return bar;
         },
         kMaxMenuNesting - 1, mb_platform_mac,
         [](auto* b) { return mbuilder_end_apple_menu(b) && mbuilder_end_mbar(b); },
         [](const std::string& text) { return ReadBar(text).has_value(); }},
        {"context menu", [] { return Builder(mbuilder_create_context_menu_builder(false)); }, kMaxMenuNesting - 1,
         mb_platform_all, [](auto*) { return true; },
         [](const std::string& text) { return ReadContextMenu(text).has_value(); }},
        {"pop-up menu", [] { return Builder(mbuilder_create_popup_menu_builder(false)); }, kMaxMenuNesting - 1,
         mb_platform_all, [](auto*) { return true; },
         [](const std::string& text) { return ReadPopupMenu(text).has_value(); }},
        {"hierarchical menu", [&] { return Builder(mbuilder_create_hier_menu_builder(&hierRoot, false)); },
         kMaxMenuNesting - 1, mb_platform_all, [](auto*) { return true; },
         [](const std::string& text) { return ReadSingleMenu(text).has_value(); }},
    };
    for (const Case& c : cases) {
        // Exactly at the limit: the writer must accept every menu, and the reader must accept the
        // resulting text. This shows that the writer's limit is not stricter than it need be.
        Builder deepest = c.start();
        ASSERT_TRUE(OpenMenus(deepest.get(), c.room, c.platform)) << c.what;
        ASSERT_TRUE(CloseMenus(deepest.get(), c.room) && c.finish(deepest.get())) << c.what;
        const auto text = SyntaxOf(deepest.get());
        // Stops here if there is no text, because the next line dereferences it.
        ASSERT_TRUE(text) << c.what;
        EXPECT_TRUE(c.reads(*text)) << c.what;

        // A second writer is filled to the same depth, so the single menu added next is the first
        // one past the limit and its refusal cannot come from anything else.
        Builder tooDeep = c.start();
        ASSERT_TRUE(OpenMenus(tooDeep.get(), c.room, c.platform)) << c.what;
        EXPECT_FALSE(OpenMenus(tooDeep.get(), 1, c.platform)) << c.what;
        EXPECT_FALSE(mbuilder_end_menu(tooDeep.get())) << c.what << ": no current menu after the refusal";
        // The depth is refused at the begin call itself, and the open menus can no longer be
        // closed, so no text with the extra menu missing can be taken.
        EXPECT_EQ(SyntaxOf(tooDeep.get()), std::nullopt) << c.what;
    }
}
