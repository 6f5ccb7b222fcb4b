// What a person types stays: texts menu code can not hold are refused where they are typed, the
// code panel never shows code that is not the outline's, and code the outline would leave out is
// told before the outline takes it.
#include "DocumentFixture.h"
#include "FM_ComposerItemData.h"
#include "FM_ComposerSourceView.h"
#include "FM_ComposerTreeView.h"

#include <gtest/gtest.h>

namespace {

using UModalDialogs::ClickPane;
using UModalDialogs::QueueAction;

constexpr SInt32 kOutlineTab = 1;
constexpr SInt32 kCodeTab = 2;

UModalDialogs::Action SetText(PaneIDT pane, const std::string& text)
{
    return [pane, text](LWindow& dialog) { dialog.FindPaneByID(pane)->SetDescriptor(text); };
}

class DocumentTexts : public Documents {
protected:
    FM_ComposerDocument& NewBar()
    {
        mApp->ObeyCommand(cmd_NewMenuBar, nullptr);
        return *Front();
    }
    // Add Menu with the caption typed into the dialog; a caption the dialog refuses is then
    // cancelled.
    static void AddMenu(FM_ComposerDocument& document, const std::string& caption)
    {
        QueueAction(SetText(10, caption));
        QueueAction(ClickPane(1));
        QueueAction(ClickPane(2));
        document.ListenToMessage(cmd_AddMenu, nullptr);
        UModalDialogs::ClearQueuedActions();
    }
    static void SelectRow(FM_ComposerDocument& document, TableIndexT row)
    {
        document.GetOutline()->SelectCell(document.GetOutline()->GetExposedIndex(row));
    }
    static SInt32 Tab(FM_ComposerDocument& document) { return document.GetWindow()->FindPaneByID(1)->GetValue(); }
    static const UModalAlerts::SAlert* Alert()
    {
        const auto& shown = UModalAlerts::AlertsShown();
        return shown.empty() ? nullptr : &shown.back();
    }
};

// The steps of a person who adds menus between looks at the code: a caption menu code can not
// hold is refused in the dialog, every row stays, and the code panel shows the outline's code.
TEST_F(DocumentTexts, ARefusedCaptionLosesNoRowAndTheCodeIsTheOutlines)
{
    using namespace std::string_literals;
    for (const std::string& refused : {"Say \"Hi\""s, "Say\rHi"s, "Say\nHi"s, "Say\xE2\x80\xA8Hi"s, "Say\0Hi"s}) {
        SCOPED_TRACE(refused);
        FM_ComposerDocument& document = NewBar();
        AddMenu(document, "Alpha");
        SwitchTab(document, kCodeTab);
        SwitchTab(document, kOutlineTab);
        SelectRow(document, 1);
        AddMenu(document, "Beta");
        SelectRow(document, 1);
        AddMenu(document, refused);
        EXPECT_EQ(DumpRows(*document.GetOutline()), "Alpha\n  Beta\n");

        SwitchTab(document, kCodeTab);
        ASSERT_TRUE(document.IsCodePanelShown());
        EXPECT_EQ(document.GetCodePanel()->GetTextString(), document.GetSyntaxFromTreeView(false).value_or("none"));
        SwitchTab(document, kOutlineTab);
        EXPECT_EQ(DumpRows(*document.GetOutline()), "Alpha\n  Beta\n");
    }
}

// A row the code can not hold (a caption with a quote put in by hand, as nothing the person types
// can; one with a line break, as a hand-written file can hold) keeps the outline shown and is
// named with its reason; Save names it too and leaves the file.
TEST_F(DocumentTexts, ARowTheCodeCanNotHoldIsNamedAndKeepsTheOutline)
{
    const std::string file = CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Orders\" )\n\t{\n\t}\n}\n");
    const struct {
        std::string caption;
        std::string why;
    } cases[] = {
        {"Say \"Hi\"", "Its caption holds a double quote (\"), which menu code can not hold."},
        {"Say\nHi", "Its caption holds a line break, which menu code can not hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        WriteFile(mFolder / "orders.trmb", file);
        mApp->OpenDocument(mFolder / "orders.trmb");
        FM_ComposerDocument& document = *Front();
        SwitchTab(document, kCodeTab);
        SwitchTab(document, kOutlineTab);
        const std::string oldCode = document.GetCodePanel()->GetTextString();
        document.GetOutline()->AddLastChildData(
            1, std::make_unique<FM_ComposerMenuItemData>(203, c.caption, mb_platform_all, 1, mb_item_kind_script,
                                                         mb_modifier_none, 0, true, false, "Greet", 0, ""),
            false);
        document.SetModified(true);
        const std::string message = "A row of the menu can not be written as menu code: Orders > " + c.caption + ".";

        UModalAlerts::ClearAlertsShown();
        SwitchTab(document, kCodeTab);
        EXPECT_FALSE(document.IsCodePanelShown());
        EXPECT_EQ(Tab(document), kOutlineTab);
        ASSERT_NE(Alert(), nullptr);
        EXPECT_EQ(Alert()->text, message);
        EXPECT_EQ(Alert()->explanation, c.why);
        EXPECT_EQ(document.GetCodePanel()->GetTextString(), oldCode) << "no other code took the outline's place";
        EXPECT_EQ(DumpRows(*document.GetOutline()), "Orders\n  " + c.caption + "\n");

        UModalAlerts::ClearAlertsShown();
        EXPECT_FALSE(document.Save());
        ASSERT_NE(Alert(), nullptr);
        EXPECT_EQ(Alert()->explanation, message + " " + c.why);
        EXPECT_EQ(ReadFile(mFolder / "orders.trmb"), file);
        document.SetModified(false);
        document.AttemptClose();
    }
}

// The switch back takes the code panel's text only when the person edited it: unedited text is
// the outline's own code, and the outline may have changed since it was shown.
TEST_F(DocumentTexts, TheSwitchBackReadsTheCodeOnlyWhenItWasEdited)
{
    FM_ComposerDocument& document = NewBar();
    AddMenu(document, "Alpha");
    SwitchTab(document, kCodeTab);
    document.GetOutline()->InsertSiblingData(
        1, std::make_unique<FM_ComposerMenuData>(201, "Beta", 0, mb_platform_all, 1), true);
    SwitchTab(document, kOutlineTab);
    EXPECT_EQ(DumpRows(*document.GetOutline()), "Alpha\nBeta\n");

    SwitchTab(document, kCodeTab);
    document.GetCodePanel()->UserEditedText(CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Gamma\" )\n\t{\n\t}\n}\n"));
    SwitchTab(document, kOutlineTab);
    EXPECT_EQ(DumpRows(*document.GetOutline()), "Gamma\n");
}

// Code the reader passes over without an error (the plug-in does too) would vanish from the
// outline: the switch says which lines and keeps the code panel unless the person leaves them
// out; Save asks the same.
TEST_F(DocumentTexts, CodeTheOutlineWouldLeaveOutIsToldFirst)
{
    const struct {
        const char* what;
        std::string code;
        std::string message;
        const char* rows;  // when left out
    } cases[] = {
        {"a statement without its parenthesis",
         CR("FM_MENUBAR ()\n{\nFM_MENU ( \"Alpha\" )\n{\nFM_MENUITEM ( FM_COPY )\n"
            "FM_MENUITEM(\"x\", FM_NEW_RECORD, CTRL+\"Q\" }\n}\n"),
         "Line 6 of the code reads as nothing: the plug-in passes over it, and the outline leaves it out.",
         "Alpha\n  Copy\n"},
        {"menus after the bar's end",
         CR("FM_MENUBAR ()\n{\nFM_MENU ( \"Alpha\" )\n{\n}\n}\nFM_MENU ( \"Late\" )\n{\n}\n\nFM_MENU ( \"Later\" )\n"),
         "Lines 7 to 10 of the code read as nothing: the plug-in passes over them, and the outline "
         "leaves them out.",
         "Alpha\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FM_ComposerDocument& document = NewBar();
        AddMenu(document, "Kept");
        SwitchTab(document, kCodeTab);
        document.GetCodePanel()->UserEditedText(c.code);

        UModalAlerts::ClearAlertsShown();
        UModalAlerts::QueueAnswer(UModalAlerts::kPressReturn);
        SwitchTab(document, kOutlineTab);
        ASSERT_NE(Alert(), nullptr);
        EXPECT_EQ(Alert()->text, c.message);
        EXPECT_EQ(Alert()->buttons, (std::vector<std::string>{"Cancel", "Leave Out"}));
        EXPECT_TRUE(document.IsCodePanelShown());
        EXPECT_EQ(Tab(document), kCodeTab);
        EXPECT_EQ(document.GetCodePanel()->GetTextString(), c.code);
        EXPECT_EQ(DumpRows(*document.GetOutline()), "Kept\n");

        UModalAlerts::QueueAnswer(UModalAlerts::kPressReturn);
        EXPECT_FALSE(SaveAs(document, mFolder / "kept.trmb"));
        EXPECT_FALSE(fs::exists(mFolder / "kept.trmb"));

        UModalAlerts::QueueAnswer(2);
        SwitchTab(document, kOutlineTab);
        EXPECT_FALSE(document.IsCodePanelShown());
        EXPECT_EQ(DumpRows(*document.GetOutline()), c.rows);
    }
}

// A file whose code reads with text the reader passes over opens, says which lines the outline
// leaves out, and counts as changed: saving would remove them.
TEST_F(DocumentTexts, AFileWithCodeThatReadsAsNothingSaysSoWhenItOpens)
{
    const std::string code = CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Orders\" )\n\t{\n\t}\n}\nFM_MENU ( \"Late\" )\n");
    WriteFile(mFolder / "orders.trmb", code);
    UModalAlerts::ClearAlertsShown();
    mApp->OpenDocument(mFolder / "orders.trmb");
    ASSERT_NE(Front(), nullptr);
    EXPECT_EQ(DumpRows(*Front()->GetOutline()), "Orders\n");
    ASSERT_NE(Alert(), nullptr);
    EXPECT_EQ(Alert()->kind, UModalAlerts::AlertKind::kCaution);
    EXPECT_EQ(Alert()->text, "Line 7 of the code reads as nothing: the plug-in passes over it, and the outline "
                             "leaves it out.");
    EXPECT_EQ(Alert()->explanation, "Saving the document removes that code from its file.");
    EXPECT_TRUE(Front()->IsModified());
    EXPECT_EQ(ReadFile(mFolder / "orders.trmb"), code);
}

}  // namespace
