// Every result code of the flat entries with the line they report, callback failures, missing
// members, exceptions and the nesting cap.
#include "ParseHelpers.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase {
    const char* name;
    Entry entry;
    const char* text;
    int code;
    int line;
    bool noScripts = false;
};

class ResultCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ResultCodeTest, CodeAndLine)
{
    const CodeCase& c = GetParam();
    Parsed parsed = Parse(c.entry, c.text, mb_platform_all, c.noScripts);
    EXPECT_EQ(parsed.code, c.code);
    EXPECT_EQ(parsed.line, c.line);
    EXPECT_EQ(parsed.ownership, "");
    if (c.code != 0) {
        EXPECT_EQ(parsed.tree, "");
    }
}

const CodeCase kCodes[] = {
    {"Success", Entry::kMenuBar, "FM_MENUBAR()\n{\n}\n", 0, 3},
    {"SuccessEndingAtTheLastByte", Entry::kMenuBar, "FM_MENUBAR()\n{\n}", 0, 4},
    {"NoTopKeyword", Entry::kMenuBar, "\n\nFM_MENU(\"x\"){}", 1, 1},
    {"MissingOpeningBraceOfBar", Entry::kMenuBar, "FM_MENUBAR()\n\nFM_MENU(\"x\"){}", 8, 2},
    {"MissingClosingBraceOfBar", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){}\nFM_MENUITEM(FM_COPY)\n}", 1, 3},
    {"MissingClosingBraceAtEnd", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){}\n", 1, 3},
    {"MissingParenthesis", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){\nFM_MENUITEM(FM_COPY\n}\n}", 1, 3},
    {"UnterminatedCaption", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){\nFM_MENUITEM(\"Copy, FM_COPY)\n}}",
     2, 3},
    {"UnterminatedBarCaption", Entry::kMenuBar, "FM_MENUBAR(\"x){}", 8, 1},
    {"EndIfOutsideBlock", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){}\n#END_IF\n}", 3, 3},
    {"EndIfBeforeTheBarExists", Entry::kMenuBar, "FM_MENUBAR(){\n#END_IF\n}", 8, 2},
    {"BlockInsideBlock", Entry::kContextMenu, "FM_CONTEXTMENU(){\n#IF_MAC\n#IF_WIN\n}", 4, 3},
    {"BlockOpenAtEnd", Entry::kPopupMenu, "FM_POPUPMENU(){\n#IF_MAC\nFM_MENUITEM(FM_COPY)\n}", 2, 5},
    {"EmptyText", Entry::kMenuBar, "", 7, 1},
    {"NoneAfterModifier", Entry::kContextMenu, "FM_CONTEXTMENU(){\nFM_MENUITEM(FM_COPY,\nCTRL+NONE)}", 8, 3},
    {"HeaderOfContextMenuNotEmpty", Entry::kContextMenu, "FM_CONTEXTMENU(\"x\"){}", 8, 1},
    {"BadKeyName", Entry::kContextMenu, "FM_CONTEXTMENU(){\r\n\r\nFM_MENUITEM(FM_COPY, \"F13\")}", 13, 2},
    {"ScriptsNotAllowed", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){\nFM_MENUSCRIPTITEM(\"a\", \"b\")}}", 15, 3,
     true},
    {"ScriptsAllowed", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(\"x\"){\nFM_MENUSCRIPTITEM(\"a\", \"b\")}}", 0, 4},
    {"UnknownCommand", Entry::kMenuBar, "FM_MENUBAR(){\rFM_MENU(\"x\"){\rFM_MENUITEM(FM_COFFEE)}}", 16, 3},
    {"UnknownMenu", Entry::kMenuBar, "FM_MENUBAR(){\nFM_MENU(FM_MENU_COFFEE){}}", 17, 2},
    {"PopupGivenToMenuBar", Entry::kMenuBar, "\n\nFM_POPUPMENU(){}", 18, 1},
    {"MenuBarGivenToContextMenu", Entry::kContextMenu, "FM_MENUBAR(){}", 18, 1},
    {"ContextGivenToPopupMenu", Entry::kPopupMenu, "FM_CONTEXTMENU(){}", 18, 1},
    {"PopupGivenToContextMenu", Entry::kContextMenu, "FM_POPUPMENU(){}", 18, 1},
};

INSTANTIATE_TEST_SUITE_P(Entries, ResultCodeTest, testing::ValuesIn(kCodes),
                         [](const testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.name); });

// CR, LF and CR LF each end one line, and blank lines are not counted.
TEST(ErrorLine, SameForEveryLineEnd)
{
    const std::string text = "FM_MENUBAR(){@@FM_MENU(\"x\"){@@@FM_MENUITEM(FM_COFFEE)@}}";
    for (const char* lineEnd : {"\n", "\r", "\r\n", "\n\r"}) {
        std::string withEnds;
        for (char c : text)
            withEnds += c == '@' ? std::string(lineEnd) : std::string(1, c);
        Parsed parsed = ParseBar(withEnds);
        EXPECT_EQ(parsed.code, mb_parse_unknown_command);
        EXPECT_EQ(parsed.line, 3) << "line end " << static_cast<int>(lineEnd[0]);
    }
}

TEST(ErrorLine, NullTextAndNullOutputs)
{
    Recorder recorder;
    menu_callbacks_t callbacks = recorder.Callbacks();
    int line = -1;
    tag_opaque_mbar* bar = reinterpret_cast<tag_opaque_mbar*>(1);
    EXPECT_EQ(mbar_create(&callbacks, nullptr, 10, mb_platform_all, false, &bar, &line), mb_parse_no_text);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(bar, nullptr);

    // A result that nobody takes is given back.
    const char text[] = "FM_MENUBAR(){FM_MENU(\"x\"){}}";
    EXPECT_EQ(mbar_create(&callbacks, text, sizeof(text) - 1, mb_platform_all, false, nullptr, nullptr), 0);
    EXPECT_EQ(recorder.OwnershipErrors(nullptr), "");
}

// The length bounds the text: nothing past it is read.
TEST(ErrorLine, LengthBoundsTheText)
{
    const char text[] = "FM_MENUBAR(){}";
    Recorder recorder;
    menu_callbacks_t callbacks = recorder.Callbacks();
    tag_opaque_mbar* bar = nullptr;
    int line = 0;
    EXPECT_EQ(mbar_create(&callbacks, text, sizeof(text) - 2, mb_platform_all, false, &bar, &line),
              mb_parse_missing_token);
    EXPECT_EQ(recorder.OwnershipErrors(bar), "");
}

struct MissingCase {
    Member member;
    int menuBar;  // code of mbar_create
    int context;  // code of context_menu_create and popup_menu_create
};

class MissingMemberTest : public testing::TestWithParam<MissingCase> {};

TEST_P(MissingMemberTest, Code)
{
    const MissingCase& c = GetParam();
    Recorder recorder;
    menu_callbacks_t callbacks = recorder.Callbacks();
    void (**members)() = reinterpret_cast<void (**)()>(&callbacks);
    members[static_cast<int>(c.member)] = nullptr;
    EXPECT_EQ(Parse(recorder, callbacks, Entry::kMenuBar, "FM_MENUBAR(){}").code, c.menuBar) << MemberName(c.member);
    EXPECT_EQ(Parse(recorder, callbacks, Entry::kContextMenu, "FM_CONTEXTMENU(){}").code, c.context)
        << MemberName(c.member);
    EXPECT_EQ(Parse(recorder, callbacks, Entry::kPopupMenu, "FM_POPUPMENU(){}").code, c.context)
        << MemberName(c.member);
}

const MissingCase kMissing[] = {
    {Member::kMbarCreate, 10, 0},           {Member::kMbarDelete, 10, 0},
    {Member::kMbarAppendMenu, 10, 0},       {Member::kMenuCreate, 10, 10},
    {Member::kMenuDelete, 10, 10},          {Member::kMenuAppendItem, 10, 10},
    {Member::kMenuAppendMenu, 10, 10},      {Member::kMenuCreateAppleMenu, 10, 10},
    {Member::kMbarAppendAppleMenu, 10, 10}, {Member::kMenuInsertItem, 0, 0},
    {Member::kMenuInsertMenu, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Entries, MissingMemberTest, testing::ValuesIn(kMissing));

TEST(MissingMember, NullTable)
{
    int line = 0;
    tag_opaque_menu* menu = nullptr;
    const char text[] = "FM_CONTEXTMENU(){}";
    EXPECT_EQ(context_menu_create(nullptr, text, sizeof(text) - 1, mb_platform_all, &menu, &line),
              mb_parse_missing_callback);
    EXPECT_EQ(line, 1);
}

// A text that reaches every member of a bar parse.
const char* const kEveryMember =
    "FM_MENUBAR(){\n"
    "FM_APPMENU(\"App\"){FM_MACQUITITEM(\"Q\", \"s\") FM_MENU(\"AppSub\"){FM_MENUITEM(FM_ABOUT)}}\n"
    "FM_MENU(\"A\"){\n"
    "FM_MENUITEM(FM_COPY)\n"
    "FM_MENU(\"B\"){FM_MENUITEM(FM_CUT) FM_MENU(\"C\"){FM_MENUITEMSEPARATOR()}}\n"
    "FM_MENUSCRIPTITEM(\"x\", \"y\")\n"
    "}\n"
    "FM_MENU(\"D\"){FM_MENUITEM(FM_PASTE)}\n"
    "}\n";

// Code of a bar parse of kEveryMember whose k-th call of a member failed.
int ExpectedCodeWhenFailing(Member member, int k)
{
    if (member == Member::kMbarCreate)
        return mb_parse_misplaced_keyword;  // no bar resulted
    // Inside the application menu a failing statement counts as no match: the Quit item, the
    // submenu's item and the submenu's append fail quietly and the parse goes on.
    if ((member == Member::kMenuAppendItem && k <= 2) || (member == Member::kMenuAppendMenu && k == 1))
        return mb_parse_ok;
    // The submenu that could not be created leaves its body unread, where no closing brace stands.
    if (member == Member::kMenuCreate && k == 1)
        return mb_parse_missing_token;
    return mb_parse_callback_failed;
}

// Fails every call of every member in turn: the parse reports it and every handle created before
// is still attached or deleted, never lost or deleted twice.
TEST(CallbackFailure, EveryCallOfEveryMember)
{
    Recorder counting;
    ASSERT_EQ(Parse(counting, counting.Callbacks(), Entry::kMenuBar, kEveryMember).code, 0);
    for (int m = 0; m < static_cast<int>(Member::kCount); ++m) {
        Member member = static_cast<Member>(m);
        for (int k = 1; k <= counting.Calls(member); ++k) {
            for (Recorder::Failure how : {Recorder::Failure::kFail, Recorder::Failure::kThrow}) {
                Recorder recorder;
                recorder.FailCall(member, k, how);
                Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kMenuBar, kEveryMember);
                SCOPED_TRACE(std::string(MemberName(member)) + " call " + std::to_string(k) +
                             (how == Recorder::Failure::kThrow ? " throws" : " fails"));
                EXPECT_EQ(parsed.ownership, "");
                if (how == Recorder::Failure::kThrow) {
                    EXPECT_EQ(parsed.code, mb_parse_callback_failed);
                    EXPECT_EQ(parsed.line, 0);  // no line after an exception
                    continue;
                }
                EXPECT_EQ(parsed.code, ExpectedCodeWhenFailing(member, k));
            }
        }
    }
}

// Delete members that throw while the parse gives back what it made: the parse still answers.
TEST(CallbackFailure, DeleteMembersThatThrowAreContained)
{
    for (Recorder::Failure how : {Recorder::Failure::kFail, Recorder::Failure::kThrow}) {
        Recorder recorder;
        recorder.FailCall(Member::kMenuAppendItem, 3, how);
        recorder.ThrowFromDeletes();
        Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kMenuBar, kEveryMember);
        SCOPED_TRACE(how == Recorder::Failure::kThrow ? "append throws" : "append fails");
        EXPECT_EQ(parsed.code, mb_parse_callback_failed);
        EXPECT_EQ(parsed.ownership, "");
        EXPECT_GT(recorder.Calls(Member::kMenuDelete) + recorder.Calls(Member::kMbarDelete), 0);
    }
}

// A refused append stops the parse on the line of the statement that was refused.
TEST(CallbackFailure, LineOfTheRefusedStatement)
{
    Recorder recorder;
    recorder.FailCall(Member::kMenuAppendItem, 2);
    Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kPopupMenu,
                          "FM_POPUPMENU()\n{\nFM_MENUITEM(FM_COPY)\n\nFM_MENUITEM(FM_CUT)\nFM_MENUITEM(FM_PASTE)\n}");
    EXPECT_EQ(parsed.code, mb_parse_callback_failed);
    EXPECT_EQ(parsed.line, 4);
    EXPECT_EQ(parsed.ownership, "");
}

TEST(CallbackFailure, ContextMenuRootNotCreated)
{
    Recorder recorder;
    recorder.FailCall(Member::kMenuCreate, 1);
    Parsed parsed = Parse(recorder, recorder.Callbacks(), Entry::kContextMenu, "FM_CONTEXTMENU(){}");
    EXPECT_EQ(parsed.code, mb_parse_misplaced_keyword);
}

// Menus nest at most kMaxMenuNesting deep: deeper code is refused with its own code, whatever the
// depth, without exhausting the stack.
std::string Nested(int depth, const char* top)
{
    std::string text = top;
    text += "{\n";
    for (int i = 0; i < depth; ++i)
        text += "FM_MENU(\"m\"){\n";
    text += std::string(depth, '}') + "\n}";
    return text;
}

TEST(Nesting, CappedDepth)
{
    Parsed deepest = ParseBar(Nested(kMaxMenuNesting, "FM_MENUBAR()"));
    EXPECT_EQ(deepest.code, 0);
    EXPECT_EQ(deepest.ownership, "");

    Parsed tooDeep = ParseBar(Nested(kMaxMenuNesting + 1, "FM_MENUBAR()"));
    EXPECT_EQ(tooDeep.code, mb_parse_nesting_too_deep);
    EXPECT_EQ(tooDeep.line, kMaxMenuNesting + 2);
    EXPECT_EQ(tooDeep.ownership, "");

    // The root of a context menu is the first level.
    EXPECT_EQ(Parse(Entry::kContextMenu, Nested(kMaxMenuNesting - 1, "FM_CONTEXTMENU()")).code, 0);
    EXPECT_EQ(Parse(Entry::kContextMenu, Nested(kMaxMenuNesting, "FM_CONTEXTMENU()")).code,
              mb_parse_nesting_too_deep);

    EXPECT_EQ(ParseBar(Nested(100000, "FM_MENUBAR()")).code, mb_parse_nesting_too_deep);
}

// The application menu is a level too, and its habit of passing over failing statements does not
// swallow the cap.
TEST(Nesting, InsideTheApplicationMenu)
{
    std::string inner = Nested(kMaxMenuNesting, "FM_APPMENU()");
    Parsed parsed = ParseBar("FM_MENUBAR(){" + inner + "}");
    EXPECT_EQ(parsed.code, mb_parse_nesting_too_deep);
    EXPECT_EQ(parsed.ownership, "");
}

}  // namespace
