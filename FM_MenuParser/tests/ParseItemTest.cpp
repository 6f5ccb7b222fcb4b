// Inserting single statements into an existing menu.
#include "FMSyntaxParser.h"
#include "RecordingCallbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An offset of -1 means ParseItem wrote none, which differs from the 0 it leaves on success.
struct Inserted {
    int code = -1;
    long offset = -1;
    std::string tree;
    std::string ownership;
};

// The host menu is made by the recorder before the parser runs and is dumped whatever the code
// was, so a statement half inserted before an error would show in the tree. The platform is fixed
// to Mac Carbon.
Inserted Insert(Recorder& recorder, const menu_callbacks_t& callbacks, const std::string& text, long position,
                bool insert, bool onlyMenus = false, bool noScripts = false)
{
    tag_opaque_menu* menu = recorder.MakeMenu("Host");
    FMSyntaxParser parser(text.data(), text.size(), mb_platform_maccarbon, noScripts);
    Inserted inserted;
    inserted.code = parser.ParseItem(&inserted.offset, &callbacks, menu, position, insert, onlyMenus);
    inserted.tree = recorder.Dump(menu);
    // ParseItem hands out no new root, so no handle is named here as still held, unlike in Parse.
    inserted.ownership = recorder.OwnershipErrors(nullptr);
    return inserted;
}

Inserted Insert(const std::string& text, long position, bool insert, bool onlyMenus = false, bool noScripts = false)
{
    Recorder recorder;
    return Insert(recorder, recorder.Callbacks(), text, position, insert, onlyMenus, noScripts);
}

TEST(ParseItem, InsertsAnItemAtThePosition)
{
    Inserted inserted = Insert("  FM_MENUITEM(\"x\", FM_COPY, DISABLED)", 3, true);
    EXPECT_EQ(inserted.code, 0);
    // The offset is 0 on success even though the statement begins after two blanks.
    EXPECT_EQ(inserted.offset, 0);
    // The dump shows the position as @3 and adds "insert" only when that flag is true; the next
    // case passes false and gets a bare @0.
    EXPECT_EQ(inserted.tree, "menu \"Host\"\n  cmd 42 \"x\" @3 insert\n");
    EXPECT_EQ(Insert("FM_MENUSCRIPTITEM(\"a\", \"b\")", 0, false).tree, "menu \"Host\"\n  script \"b\" \"a\" @0\n");
}

TEST(ParseItem, InsertsAMenuWithItsBody)
{
    Inserted inserted = Insert("FM_MENU(\"Sub\"){FM_MENUITEM(FM_CUT) FM_MENU(FM_MENU_EDIT){}}", 2, false);
    EXPECT_EQ(inserted.code, 0);
    // Only the inserted menu carries the position. Its own statements are appended in text order,
    // so they have no @ mark.
    EXPECT_EQ(inserted.tree, "menu \"Host\"\n  menu \"Sub\" @2\n    cmd 41\n    menu #5\n");
    EXPECT_EQ(inserted.ownership, "");
}

TEST(ParseItem, NegativePositionAppendsAMenu)
{
    Recorder recorder;
    Inserted inserted = Insert(recorder, recorder.Callbacks(), "FM_MENU(\"Sub\"){}", -1, true);
    EXPECT_EQ(inserted.code, 0);
    // With position -1 the append member is called once and the insert member not at all, although
    // the insert flag is true.
    EXPECT_EQ(recorder.Calls(Member::kMenuAppendMenu), 1);
    EXPECT_EQ(recorder.Calls(Member::kMenuInsertMenu), 0);
}

// The no-scripts flag is not tested for the statement itself, only inside an inserted menu.
TEST(ParseItem, NoScriptsOnlyInsideAMenu)
{
    EXPECT_EQ(Insert("FM_MENUSCRIPTITEM(\"a\", \"b\")", 0, true, false, true).code, 0);
    EXPECT_EQ(Insert("FM_MENU(\"m\"){FM_MENUSCRIPTITEM(\"a\", \"b\")}", 0, true, false, true).code,
              mb_parse_scripts_not_allowed);
}

TEST(ParseItem, OnlyMenus)
{
    // FM_MENU is found as the start of FM_MENUITEM, whose header then fails after those 7 bytes.
    Inserted item = Insert("FM_MENUITEM(FM_COPY)", 0, true, true);
    EXPECT_EQ(item.code, mb_parse_missing_token);
    EXPECT_EQ(item.offset, 7);
    EXPECT_EQ(item.tree, "menu \"Host\"\n");
    EXPECT_EQ(Insert("FM_MENU(\"m\"){}", 0, true, true).code, 0);
}

// The offset counts bytes from the start of the text to where the reader stopped.
struct OffsetCase {
    const char* text;
    int code;
    long offset;
};

class ParseItemOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(ParseItemOffsetTest, CodeAndOffset)
{
    Inserted inserted = Insert(GetParam().text, 1, true);
    EXPECT_EQ(inserted.code, GetParam().code) << GetParam().text;
    EXPECT_EQ(inserted.offset, GetParam().offset) << GetParam().text;
    EXPECT_EQ(inserted.ownership, "");
}

// The offsets can be counted by hand. "FM_MENUITEM(" is 12 bytes, so the unknown name is reported
// at its first letter, 12. The bad key is reported after its closing quote, at 28. The unclosed
// menu fails at the end of its 33 bytes. The missing comma is noticed at the second string, 22,
// after the blank at 21. With no keyword found the offset stays 0.
const OffsetCase kOffsets[] = {
    {"FM_MENUITEM(FM_NOPE)", 16, 12},
    {"\n\nFM_MENUITEM(FM_COPY, \"F99\")", 13, 28},
    {"FM_MENU(\"m\"){FM_MENUITEM(FM_COPY)", 1, 33},
    {"FM_MENUSCRIPTITEM(\"a\" \"b\")", 1, 22},
    {"nothing here", 1, 0},
    {"", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(ParseItem, ParseItemOffsetTest, testing::ValuesIn(kOffsets));

TEST(ParseItem, RefusedInsertionKeepsOffsetZero)
{
    for (const char* text : {"FM_MENUITEM(FM_COPY)", "FM_MENU(\"m\"){FM_MENUITEM(FM_CUT)}"}) {
        Recorder recorder;
        recorder.FailCall(text[7] == '(' ? Member::kMenuInsertMenu : Member::kMenuInsertItem, 1);
        Inserted inserted = Insert(recorder, recorder.Callbacks(), text, 0, true);
        EXPECT_EQ(inserted.code, mb_parse_callback_failed) << text;
        EXPECT_EQ(inserted.offset, 0) << text;
        // For the menu text a handle may already exist when the host refuses it, so the parser has
        // to give it back.
        EXPECT_EQ(inserted.ownership, "") << text;
    }
}

TEST(ParseItem, NeedsTheInsertMembers)
{
    Recorder recorder;
    // The second argument leaves the insert members out of the table, and the parse has to answer
    // with a code instead of calling them.
    Inserted inserted = Insert(recorder, recorder.Callbacks(true, false), "FM_MENUITEM(FM_COPY)", 0, true);
    EXPECT_EQ(inserted.code, mb_parse_missing_callback);
}

}  // namespace
