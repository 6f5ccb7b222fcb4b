// Check syntax, copy code and copy as calculation text: their status, their alerts, the clipboard
// and the "do not show again" setting.
#include "FM_CodeCommands.h"
#include "FM_Preferences.h"
#include "FM_SmallPanes.h"
#include "OutlineFixture.h"
#include "SettingsFixture.h"
#include "pp/UModalAlerts.h"
#include "pp/URegistrar.h"
#include "pp/UScrap.h"
#include "pp/StDialogHandler.h"

namespace {

using Kind = FM_DocumentKind;

// The item's text holds an "ä" as two UTF-8 bytes, so the copy tests also show that text beyond
// ASCII gets through unchanged.
const char* const kMenu = "FM_CONTEXTMENU()\n{\nFM_MENUSCRIPTITEM(\"Say hi \xC3\xA4\", \"Greet\")\n"
                          "FM_MENUITEMSEPARATOR()\n}\n";

// The commands work on the fixture's tree and ask the fixture, through two callbacks, which panel
// is shown and what the code panel holds. A test sets outlineShown and codePanel, obeys a command,
// and then looks at the alerts, the rows and the clipboard.
class CodeCommands : public SettingsFixture {
protected:
    static void SetUpTestSuite()
    {
        RegisterPowerPlantClasses();
        RegisterComposerResources();
        RegisterComposerClasses();
    }
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // CR turns the line feeds of the literal into carriage returns. If the read fails, the
        // fatal check ends SetUp and googletest skips the test body.
        ASSERT_EQ(Read(tree, Kind::kContextMenu, CR(kMenu)).code, 0);
        // Reads the member at each call, so a test switches panels by plain assignment.
        commands.SetOutlineShownQuery([this] { return outlineShown; });
        // The optional has a value even when the text is empty, so the commands see an empty
        // panel, not a missing one.
        commands.SetCodePanelText([this] { return std::optional(codePanel); });
        UScrap::SetText("");
    }
    void TearDown() override
    {
        UModalAlerts::ClearAlertsShown();
        UModalDialogs::ClearQueuedActions();
        // Replaces the refusing clipboard that one test installs, which would otherwise stay in
        // force for the tests after it.
        UScrap::SetBackend({});
        SettingsFixture::TearDown();
    }
    // The texts stand in the order the alerts were shown. Comparing the whole list also catches an
    // alert too many.
    std::vector<std::string> AlertTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& alert : UModalAlerts::AlertsShown())
            texts.push_back(alert.text);
        return texts;
    }

    // Declared before the commands, which are built from it, so it is constructed first and
    // destroyed last.
    FM_ComposerTreeView tree;
    FM_CodeCommands commands{tree, Kind::kContextMenu};
    bool outlineShown = true;
    std::string codePanel;
};

TEST_F(CodeCommands, StatusFollowsRowsAndPanels)
{
    struct Case {
        bool rows;
        bool outlineShown;
        const char* enabled;  // preview, copy code, copy as calculation, check syntax
    };
    // The cases without rows must come last, since the tree is emptied and never filled again.
    // With rows, both copy commands work in either panel, while preview needs the outline and the
    // syntax check needs the code panel. The code panel's text is empty throughout, so the copy
    // commands follow the outline's rows and not that text.
    const Case cases[] = {{true, true, "1110"}, {true, false, "0111"}, {false, true, "0000"}, {false, false, "0001"}};
    for (const Case& c : cases) {
        if (!c.rows)
            tree.RemoveAllRows();
        outlineShown = c.outlineShown;
        std::string enabled;
        // Same order as the digits of the expected string: "0111" means that preview alone is
        // disabled.
        for (CommandT command : {cmd_Preview, cmd_CopyCode, cmd_CopyCodeString, cmd_CheckSyntax}) {
            SCommandStatus status;
            commands.FindCommandStatus(command, status);
            enabled += status.enabled ? '1' : '0';
        }
        EXPECT_EQ(enabled, c.enabled) << c.rows << c.outlineShown;
    }
}

TEST_F(CodeCommands, CheckSyntaxReportsAndRebuildsTheOutlineOnlyFromGoodCode)
{
    outlineShown = false;
    struct Case {
        const char* code;
        const char* alert;  // nullptr: none
        const char* rows;
    };
    const Case cases[] = {
        {"", nullptr, "Say hi \xC3\xA4\n-Separator-\n"},
        {"FM_CONTEXTMENU()\n{\nFM_MENUSCRIPTITEM(\"One\", \"1\")\n}\n",
         "The Menu Code is correct and can be used with the Trellium plug-in.", "One\n"},
        {"FM_POPUPMENU()\n{\nFM_MENUSCRIPTITEM(\"Two\", \"2\")\n}\n",
         "Menu type can not be changed. Create a new menu document to change the menu type.", "One\n"},
        {"FM_CONTEXTMENU()\n{\nFM_MENUSCRIPTITEM(\"Two\", \"2\")\nFM_MENUSCRIPTITEM(\"Three\" \"3\")\n}\n",
         "Syntax incorrect in line 4", "One\n"},
    };
    for (const Case& c : cases) {
        UModalAlerts::ClearAlertsShown();
        codePanel = CR(c.code);
        commands.ObeyCommand(cmd_CheckSyntax, nullptr);
        EXPECT_EQ(AlertTexts(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{}) << c.code;
        EXPECT_EQ(DumpRows(tree), c.rows) << c.code;
    }
}

// Code that reads but holds text the reader passes over is correct for the plug-in, which passes
// over it too; the alert warns which lines the outline would leave out, and the outline stays.
TEST_F(CodeCommands, CheckSyntaxWarnsOfLinesTheOutlineWouldLeaveOut)
{
    // The check reads the code panel's text, and the command is enabled only while that panel is
    // shown.
    outlineShown = false;
    const struct {
        const char* code;
        const char* warning;
    } cases[] = {
        {"FM_CONTEXTMENU()\n{\nFM_MENUITEM(\"x\", FM_NEW_RECORD, CTRL+\"Q\" }\n",
         "Line 3 of the code reads as nothing: the plug-in passes over it, and the outline leaves it out."},
        {"FM_CONTEXTMENU()\n{\n}\nFM_MENU(\"After\")\n{\n}\n",
         "Lines 4 to 6 of the code read as nothing: the plug-in passes over them, and the outline "
         "leaves them out."},
    };
    for (const auto& c : cases) {
        UModalAlerts::ClearAlertsShown();
        codePanel = CR(c.code);
        commands.ObeyCommand(cmd_CheckSyntax, nullptr);
        // Fatal, because front() on an empty list would be undefined.
        ASSERT_EQ(UModalAlerts::AlertsShown().size(), 1u) << c.code;
        const UModalAlerts::SAlert& alert = UModalAlerts::AlertsShown().front();
        EXPECT_EQ(alert.kind, UModalAlerts::AlertKind::kCaution);
        EXPECT_EQ(alert.text, "The Menu Code is correct and can be used with the Trellium plug-in.");
        EXPECT_EQ(alert.explanation, c.warning);
        EXPECT_EQ(DumpRows(tree), "Say hi \xC3\xA4\n-Separator-\n") << c.code;
    }
}

// The clipboard gets the plain code or its calculation form: quotes doubled inside the text and
// the pilcrow U+00B6 before every CR.
TEST_F(CodeCommands, CopyPutsEitherFormOnTheClipboard)
{
    // With the alert switched off, both copies run without a dialog, so no action has to be
    // queued.
    SetDoNotShowCopyCodeAlert(true);
    commands.ObeyCommand(cmd_CopyCode, nullptr);
    const std::string plain = UScrap::GetText().value_or("");
    EXPECT_EQ(plain, Write(tree, Kind::kContextMenu));
    EXPECT_NE(plain.find("\xC3\xA4"), std::string::npos);

    commands.ObeyCommand(cmd_CopyCodeString, nullptr);
    const std::string calc = UScrap::GetText().value_or("");
    EXPECT_EQ(calc, Write(tree, Kind::kContextMenu, true));
    size_t crs = 0;
    // The pilcrow takes two bytes in UTF-8, C2 B6, so for a CR at index i it must stand at i - 2.
    // The check that i is at least 2 keeps the unsigned subtraction from wrapping.
    for (size_t i = 0; i < calc.size(); ++i)
        if (calc[i] == '\r') {
            ++crs;
            ASSERT_GE(i, 2u);
            EXPECT_EQ(calc.substr(i - 2, 2), "\xC2\xB6") << i;
        }
    // Without this, a text with no CR at all would pass the loop unchecked.
    EXPECT_GT(crs, 0u);
    EXPECT_EQ(calc.find('\xA6'), std::string::npos);  // no Mac Roman pilcrow
    EXPECT_NE(calc.find("\"\"Greet\"\""), std::string::npos);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(CodeCommands, CopyAlertCanBeSwitchedOff)
{
    struct Case {
        CommandT command;
        bool tickBox;
        const char* text;
    };
    // The case that leaves the box alone comes first. Ticking it is remembered in the settings,
    // and the alert would not appear for a case after that.
    const Case cases[] = {
        {cmd_CopyCodeString, false, "The menu code can now be pasted into a FileMaker calculation."},
        {cmd_CopyCode, true, "The menu code can now be pasted into a FileMaker field."},
    };
    for (const Case& c : cases) {
        UModalAlerts::ClearAlertsShown();
        std::string shown;
        ResIDT layout = 0;
        UModalDialogs::QueueAction([&](LWindow& dialog) {
            shown = dialog.FindPaneByID(4)->GetDescriptor();
            layout = dialog.GetLayoutID();
            if (c.tickBox)
                UModalDialogs::ClickPane(5)(dialog);
            UModalDialogs::ClickPane(1)(dialog);
        });
        commands.ObeyCommand(c.command, nullptr);
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(layout, 400);
        EXPECT_EQ(GetDoNotShowCopyCodeAlert(), c.tickBox);
    }
    // Switched off: the code is copied without a word.
    UScrap::SetText("");
    // No action is queued for this copy. The clipboard was emptied just before, so the text found
    // there must come from this command.
    commands.ObeyCommand(cmd_CopyCode, nullptr);
    EXPECT_EQ(UScrap::GetText(), Write(tree, Kind::kContextMenu));
}

TEST_F(CodeCommands, CopyAlertOfAClassicSystemUsesItsOwnLayout)
{
    // Gestalt gives the system version in hexadecimal digits, so 0x0922 is 9.2.2. The alert then
    // uses layout 401 where the test above sees 400.
    mac::testing::SetGestalt(gestaltSystemVersion, 0x0922);
    ResIDT layout = 0;
    UModalDialogs::QueueAction([&](LWindow& dialog) {
        layout = dialog.GetLayoutID();
        UModalDialogs::ClickPane(1)(dialog);
    });
    commands.ObeyCommand(cmd_CopyCode, nullptr);
    EXPECT_EQ(layout, 401);
}

// Picks controls by their class ID, so the tick box is left out and the result lists just the
// buttons that could answer the alert.
std::vector<std::string> PushButtonTitles(LWindow& window)
{
    std::vector<std::string> titles;
    for (const LControl* control : window.GetControls())
        if (control->GetClassID() == ClassIDT('push'))
            titles.push_back(control->GetDescriptor());
    return titles;
}

// The alert comes after the code is on the clipboard and takes nothing back: it offers OK alone,
// and its close box and Escape answer OK, keeping the box's state.
TEST_F(CodeCommands, CopyAlertOffersOnlyOk)
{
    struct Case {
        SInt32 system;  // picks the alert's layout
        const char* name;
        bool closeBox;  // else Escape
    };
    // Each of the two layouts is closed in both ways.
    const Case cases[] = {
        {0x1040, "10.4", true}, {0x1040, "10.4", false}, {0x0922, "9.2.2", true}, {0x0922, "9.2.2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("system ") + c.name + (c.closeBox ? ", close box" : ", Escape"));
        mac::testing::SetGestalt(gestaltSystemVersion, c.system);
        // The case before left the box ticked, which would keep the alert from appearing in this
        // one.
        SetDoNotShowCopyCodeAlert(false);
        // A known text that differs from the menu code, so the check below can see that the copy
        // replaced it.
        UScrap::SetText("before");
        std::vector<std::string> buttons;
        UModalDialogs::QueueAction([&](LWindow& dialog) {
            buttons = PushButtonTitles(dialog);
            // Ticked before closing: the setting checked at the end shows that the close box and
            // Escape keep the tick as OK does. Neither path clicks the OK button itself.
            UModalDialogs::ClickPane(5)(dialog);
            if (c.closeBox)
                dialog.AttemptClose();
            else
                dialog.HandleKeyPress(SKeyEvent{char_Escape});
        });
        commands.ObeyCommand(cmd_CopyCode, nullptr);
        EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(UScrap::GetText(), Write(tree, Kind::kContextMenu));
        EXPECT_TRUE(GetDoNotShowCopyCodeAlert());
    }
}

TEST_F(CodeCommands, ClipboardThatRefusesTheTextIsReportedNotPraised)
{
    // The first function takes text and reports that it was refused; the second answers a read
    // with no text.
    UScrap::SetBackend({[](const std::string&) { return false; }, [] { return std::optional<std::string>(); }});
    commands.ObeyCommand(cmd_CopyCode, nullptr);
    // One alert and no more: the list is compared whole, and no action is queued for the usual
    // dialog about pasting. Being fatal, the check also protects the index on the next line.
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{"The menu code could not be copied to the clipboard."});
    EXPECT_EQ(UModalAlerts::AlertsShown()[0].kind, UModalAlerts::AlertKind::kStop);
}

}  // namespace
