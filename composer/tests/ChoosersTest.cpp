// The script chooser over the host's script names and the host menu chooser over the host's
// standard menu sets.
#include "FM_Preferences.h"
#include "FM_SmallPanes.h"
#include "FM_TemplateReader.h"
#include "SettingsFixture.h"
#include "UFM_ScriptListDialog.h"
#include "pp/StDialogHandler.h"
#include "pp/URegistrar.h"

#include <deque>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using UModalDialogs::ClickPane;
using UModalDialogs::QueueAction;

// The host is replaced by a queue: each time the chooser asks for script names it gets the next
// entry of answers, and empty text once the queue has run out. The dialogs are modal, so a test
// queues the clicks first with QueueAction and then calls RunModalDialog.
class Choosers : public SettingsFixture {
protected:
    // MenuChooser inherits this, so googletest runs the registration once for each of the two
    // suites.
    static void SetUpTestSuite()
    {
        RegisterPowerPlantClasses();
        RegisterComposerResources();
        RegisterComposerClasses();
    }
    void SetUp() override
    {
        SettingsFixture::SetUp();
        home = mConfig / "home";
        fs::create_directories(home / kFMMenuTemplatesFolder);
        // The last argument overwrites a value already set in the environment, so the templates
        // come from the test's own folder.
        setenv("LOOMWRIGHT_HOME", home.c_str(), 1);
        // The lambda holds this fixture's pointer, which is why TearDown must take the source away
        // again before the fixture is destroyed.
        UFM_ScriptListDialog::SetScriptSource([this](kstd::basic_buffer<char>& names) {
            // Copied before pop_front, which destroys the front element.
            const std::string text = answers.empty() ? "" : answers.front();
            if (!answers.empty())
                answers.pop_front();
            ++asked;
            names.resize(text.size());
            // Empty text leaves a buffer of size 0, and there is nothing to copy into it.
            if (!text.empty())
                std::memcpy(names.data(), text.data(), text.size());
        });
    }
    void TearDown() override
    {
        UFM_ScriptListDialog::SetScriptSource(nullptr);
        // An action a test queued but never used would otherwise run on the first dialog of a
        // later test.
        UModalDialogs::ClearQueuedActions();
        unsetenv("LOOMWRIGHT_HOME");
        SettingsFixture::TearDown();
    }
    // Tests write code with line feeds for legibility; the file gets a carriage return for each.
    // The name has the form "version,mode", such as "FileMaker Pro 6,Browse", and the extension is
    // added here.
    void WriteTemplate(const std::string& name, const std::string& code)
    {
        std::string text = code;
        for (char& c : text)
            if (c == '\n')
                c = '\r';
        std::ofstream(home / kFMMenuTemplatesFolder / (name + kTemplateExtention)) << text;
    }
    // Table rows count from 1. A dialog without the list gives no rows, so the caller's comparison
    // fails instead of the test crashing.
    static std::vector<std::string> Rows(const LWindow& dialog)
    {
        auto* list = dynamic_cast<UFM_ScriptListDialog::ListBox*>(const_cast<LWindow&>(dialog).FindPaneByID(10));
        std::vector<std::string> rows;
        for (TableIndexT row = 1; list != nullptr && row <= list->GetWideOpenRowCount(); ++row)
            rows.push_back(list->GetRowData(row)->GetName());
        return rows;
    }

    fs::path home;
    std::deque<std::string> answers;
    // Counts requests to the script source, including those answered with empty text.
    int asked = 0;
};

TEST_F(Choosers, ScriptsAreListedSortedIgnoringCase)
{
    struct Case {
        const char* names;
        std::vector<std::string> rows;
    };
    // Blank lines make no row, and the last name needs no line feed. ALPHA and alpha are equal
    // without case, yet ALPHA must come first although it was given second. In the last case
    // "Rapport" precedes "Räkning" because the byte 0x61 of a plain "a" is below 0xC3, the first
    // byte of "ä" in UTF-8.
    const Case cases[] = {
        {"b\nA\nc\n", {"A", "b", "c"}},
        {"one\n\ntwo\n\n", {"one", "two"}},
        {"Zed\nalpha\nALPHA\nBeta", {"ALPHA", "alpha", "Beta", "Zed"}},
        {"R\xC3\xA4kning\nRapport \xE2\x80\x93 \xC3\xA5r\n", {"Rapport \xE2\x80\x93 \xC3\xA5r", "R\xC3\xA4kning"}},
    };
    for (const Case& c : cases) {
        answers = {c.names};
        std::vector<std::string> rows;
        QueueAction([&](LWindow& dialog) {
            // The rows are copied while the dialog is still up; the click on the next line ends
            // it.
            rows = Rows(dialog);
            ClickPane(1)(dialog);
        });
        std::string chosen;
        EXPECT_EQ(UFM_ScriptListDialog::RunModalDialog(nullptr, chosen), msg_OK) << c.names;
        EXPECT_EQ(rows, c.rows) << c.names;
        // The action selects nothing itself, so OK can return this name only if the dialog opened
        // with its first row selected.
        EXPECT_EQ(chosen, c.rows.front()) << "the first row is selected";
    }
}

// No button is clicked: the double click alone must end the dialog with OK. Row 2 is used because
// row 1 is selected from the start and would prove nothing.
TEST_F(Choosers, DoubleClickChoosesTheRow)
{
    answers = {"a\nb\n"};
    QueueAction([](LWindow& dialog) {
        auto* list = dynamic_cast<UFM_ScriptListDialog::ListBox*>(dialog.FindPaneByID(10));
        list->SelectCell(2);
        list->DoubleClickCell(2);
    });
    std::string chosen;
    EXPECT_EQ(UFM_ScriptListDialog::RunModalDialog(nullptr, chosen), msg_OK);
    EXPECT_EQ(chosen, "b");
}

TEST_F(Choosers, NoScriptsAsksToTryAgainUntilCancelled)
{
    std::vector<ResIDT> layouts;
    // Makes an action that notes the dialog's layout and then clicks the given button. Layout 206
    // is the retry dialog and 204 the chooser, so layouts records which dialogs came up and in
    // what order.
    auto answer = [&layouts](PaneIDT button) {
        return [&layouts, button](LWindow& dialog) {
            layouts.push_back(dialog.GetLayoutID());
            ClickPane(button)(dialog);
        };
    };
    // Two empty answers bring up the retry dialog twice; the third has a name and opens the
    // chooser. That makes three requests and the layouts 206, 206, 204.
    answers = {"", "", "Found\n"};
    QueueAction(answer(1));  // try again
    QueueAction(answer(1));
    QueueAction(answer(1));  // OK in the chooser
    std::string chosen;
    EXPECT_EQ(UFM_ScriptListDialog::RunModalDialog(nullptr, chosen), msg_OK);
    EXPECT_EQ(chosen, "Found");
    EXPECT_EQ(layouts, (std::vector<ResIDT>{206, 206, 204}));
    EXPECT_EQ(asked, 3);

    layouts.clear();
    answers = {};
    QueueAction(answer(3));  // Cancel: the chooser never opens
    // A cancelled run must leave the caller's string alone, which a string that starts empty could
    // not show.
    chosen = "kept";
    EXPECT_EQ(UFM_ScriptListDialog::RunModalDialog(nullptr, chosen), msg_Cancel);
    EXPECT_EQ(chosen, "kept");
    EXPECT_EQ(layouts, (std::vector<ResIDT>{206}));
}

// The retry dialog names the kind of host the "FileMaker" setting asked for and the choice of the
// preferences window that asks the other; Escape cancels it.
TEST_F(Choosers, TheRetryDialogSaysWhichHostWasAskedAndWhereToChooseTheOther)
{
    auto preferences = LWindow::CreateWindow(1011, nullptr);
    ASSERT_NE(preferences, nullptr);
    // The captions are read from the preferences window itself, so the message is held to the
    // words the user will find there.
    const std::string newHosts = preferences->FindPaneByID(1)->GetDescriptor();
    const std::string oldHosts = preferences->FindPaneByID(2)->GetDescriptor();
    struct Case {
        long setting;
        std::string asked;
        std::string other;
    };
    // Setting 2 asks for the old hosts, so the message must point to the choice for new ones;
    // setting 1 is the reverse.
    const Case cases[] = {{2, "No FileMaker Pro 5 or 6 answered.", newHosts}, {1, "No FileMaker Pro 7 or later answered.", oldHosts}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        FMSetFileMakerVersion(c.setting);
        answers = {};
        std::string message;
        QueueAction([&message](LWindow& dialog) {
            message = dialog.FindPaneByID(4)->GetDescriptor();
            SKeyEvent escape;
            escape.charCode = char_Escape;
            dialog.HandleKeyPress(escape);
        });
        std::string chosen;
        EXPECT_EQ(UFM_ScriptListDialog::RunModalDialog(nullptr, chosen), msg_Cancel);
        EXPECT_EQ(asked, 1) << "Escape does not try again";
        // The fixture lives through both cases, so the count starts again for the second.
        asked = 0;
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // message begins.
        EXPECT_EQ(message.rfind("FileMaker can not be found or is not responding.", 0), 0u) << message;
        EXPECT_NE(message.find(c.asked), std::string::npos) << message;
        EXPECT_NE(message.find("choose \"" + c.other + "\" in Edit > Preferences."), std::string::npos) << message;
    }
}

// A File menu holding a command, a separator and an Edit submenu with Paste, so a test can pick
// each kind of row and one that is nested.
const char* const kFileMenu = R"(FM_MENUBAR()
{
FM_MENU(FM_MENU_FILE)
{
FM_MENUITEM(FM_COPY)
FM_MENUITEMSEPARATOR()
FM_MENU(FM_MENU_EDIT)
{
FM_MENUITEM(FM_PASTE)
}
}
}
)";

// Three templates for two versions: version 6 has two modes and version 7 has one, so the tests
// can tell when the mode menu follows the version.
class MenuChooser : public Choosers {
protected:
    void SetUp() override
    {
        Choosers::SetUp();
        WriteTemplate("FileMaker Pro 6,Browse", kFileMenu);
        WriteTemplate("FileMaker Pro 6,Layout", kFileMenu);
        WriteTemplate("FileMaker Pro 7,Browse", "FM_MENUBAR()\n{\nFM_MENU(FM_MENU_FILE)\n{\nFM_MENUITEM(FM_COPY)\n}\n}\n");
    }
    // Selects the row with that caption and looks at OK.
    static bool OkAfterSelecting(LWindow& dialog, const std::string& caption)
    {
        auto* tree = dynamic_cast<UFM_MenuListDialog::MenuBox*>(dialog.FindPaneByID(10));
        // The loop runs to the end, so of several rows with the caption the last stays selected.
        // If none matches, the selection is left as it was and the status returned is for that.
        for (TableIndexT row = 1; row <= tree->GetWideOpenRowCount(); ++row)
            if (tree->GetRowData(row)->GetName() == caption) {
                // The row is revealed first because SelectCell takes an exposed index, not the
                // row's number in the whole tree.
                tree->RevealRow(row);
                tree->SelectCell(tree->GetExposedIndex(row));
            }
        SCommandStatus ok;
        static_cast<LCommander*>(dialog.GetSuperCommander())->FindCommandStatus(msg_OK, ok);
        return ok.enabled;
    }
};

TEST_F(MenuChooser, MenusOnlyRefusesSingleCommands)
{
    struct Case {
        bool menusOnly;
        const char* caption;
        bool ok;
    };
    const Case cases[] = {{true, "Copy", false}, {true, "Edit", true}, {true, "-Separator-", false},
                          {false, "Copy", true}, {false, "File", true}};
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so an action that never runs fails the
        // case.
        bool ok = !c.ok;
        QueueAction([&](LWindow& dialog) {
            ok = OkAfterSelecting(dialog, c.caption);
            ClickPane(2)(dialog);
        });
        std::string name, display, code;
        bool isMenu = false;
        EXPECT_EQ(UFM_MenuListDialog::RunModalDialog(nullptr, c.menusOnly, name, display, code, isMenu), msg_Cancel);
        EXPECT_EQ(ok, c.ok) << c.caption << " menus only " << c.menusOnly;
    }
}

TEST_F(MenuChooser, ChosenSubmenuGivesItsPathAndCodeAndTheSettingsRemember)
{
    SetDefaultFMVersion("FileMaker Pro 6");
    SetDefaultFMMode(3);
    QueueAction([](LWindow& dialog) {
        auto* mode = static_cast<LPopupButton*>(dialog.FindPaneByID(4));
        EXPECT_EQ(mode->CountMenuItems(), 2);
        // The second mode of the popup is remembered as 4, as the last check shows; starting from
        // 3 makes the change visible.
        mode->SetValue(2);
        OkAfterSelecting(dialog, "Edit");
        ClickPane(1)(dialog);
    });
    std::string name, display, code;
    bool isMenu = false;
    ASSERT_EQ(UFM_MenuListDialog::RunModalDialog(nullptr, true, name, display, code, isMenu), msg_OK);
    EXPECT_EQ(name, "FM_MENU_EDIT");
    EXPECT_EQ(display, "File>Edit");
    EXPECT_TRUE(isMenu);
    // The returned code is the submenu whole: it opens with FM_MENU and still holds the Paste
    // command inside.
    EXPECT_EQ(code.rfind("FM_MENU", 0), 0u) << code;
    EXPECT_NE(code.find("FM_PASTE"), std::string::npos) << code;
    std::string version;
    GetDefaultFMVersion(version);
    EXPECT_EQ(version, "FileMaker Pro 6");
    EXPECT_EQ(GetDefaultFMMode(), 4);
}

TEST_F(MenuChooser, VersionsOnceEachAndTheGivenNameRevealed)
{
    SetDefaultFMVersion("FileMaker Pro 7");
    QueueAction([](LWindow& dialog) {
        auto* version = static_cast<LPopupButton*>(dialog.FindPaneByID(3));
        ASSERT_EQ(version->CountMenuItems(), 2);
        EXPECT_EQ(version->GetMenuItemText(version->GetValue()), "FileMaker Pro 7");
        // Finds the item by its text, so the test does not depend on the order of the versions.
        version->SetValue(version->GetMenuItemText(1) == "FileMaker Pro 6" ? 1 : 2);
        // Version 7 has one mode, so two items here mean that choosing the other version refilled
        // the mode menu.
        EXPECT_EQ(static_cast<LPopupButton*>(dialog.FindPaneByID(4))->CountMenuItems(), 2);
        ClickPane(2)(dialog);
    });
    // The name goes in as well as out. The second run below relies on it still being FM_PASTE
    // after the Cancel.
    std::string name = "FM_PASTE", display, code;
    bool isMenu = false;
    EXPECT_EQ(UFM_MenuListDialog::RunModalDialog(nullptr, false, name, display, code, isMenu), msg_Cancel);

    // The given name's row is revealed and selected; OK takes it.
    SetDefaultFMVersion("FileMaker Pro 6");
    QueueAction(ClickPane(1));
    ASSERT_EQ(UFM_MenuListDialog::RunModalDialog(nullptr, false, name, display, code, isMenu), msg_OK);
    EXPECT_EQ(name, "FM_PASTE");
    // A single command gives its caption without a path and no code, unlike the submenu chosen as
    // "File>Edit".
    EXPECT_EQ(display, "Paste");
    EXPECT_FALSE(isMenu);
    EXPECT_EQ(code, "");
}

TEST_F(MenuChooser, WithoutTemplatesNothingCanBeChosen)
{
    // SetUp has already written the templates, so the whole folder goes before the dialog opens.
    // No caption can match then, and OK is judged with nothing selected.
    fs::remove_all(home / kFMMenuTemplatesFolder);
    QueueAction([](LWindow& dialog) {
        EXPECT_FALSE(OkAfterSelecting(dialog, "File"));
        ClickPane(2)(dialog);
    });
    std::string name, display, code;
    bool isMenu = false;
    EXPECT_EQ(UFM_MenuListDialog::RunModalDialog(nullptr, false, name, display, code, isMenu), msg_Cancel);
}

}  // namespace
