// The composer's dialogs and alerts on the framework, and the open dialog's filter.
#include "FM_FileChooser.h"
#include "FM_SmallPanes.h"
#include "LayoutPanes.h"
#include "UFM_DialogHandler.h"
#include "pp/UModalAlerts.h"
#include "pp/UNavServices.h"
#include "pp/UResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the composer's dialogs, alerts and open-file filter without a user, and checks what they
// answer and show. A test queues clicks or answers first, then makes the call that would otherwise
// wait for input, and compares the result. The queues and the list of alerts shown are static
// state shared by the whole process, so the order of queueing matters and the fixture empties them
// after its tests. The file chooser tests stand outside the fixture and register the resources
// they need themselves.
class Dialogs : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the layouts and the pane classes they name
    // are registered before a window is created from them.
    static void SetUpTestSuite()
    {
        RegisterComposerResources();
        RegisterComposerClasses();
    }
    // Runs after a failed test too, so an action it queued but never used cannot click in the next
    // test's dialog, and its alerts do not count in the next test's list.
    void TearDown() override
    {
        UModalDialogs::ClearQueuedActions();
        UModalAlerts::ClearAlertsShown();
        LCommander::SwitchTarget(nullptr);
    }
};

TEST_F(Dialogs, LayoutsHoldThePanesTheCodeNames)
{
    // Each entry is a layout, a pane ID and the class that pane must have. Layouts 400 and 401
    // must agree on panes 2, 4 and 5.
    ExpectLayoutPanes({
        {211, 1, 'push'}, {211, 2, 'push'}, {211, 5, 'rgpv'}, {211, 6, 'rdbt'}, {211, 7, 'rdbt'}, {211, 8, 'rdbt'},
        {400, 2, 'AICN'}, {400, 4, 'stxt'}, {400, 5, 'chbx'}, {401, 2, 'AICN'}, {401, 4, 'stxt'}, {401, 5, 'chbx'},
        {1011, 10, 'rgpv'}, {1011, 1, 'rdbt'}, {1011, 2, 'rdbt'}, {1011, 3, 'chbx'}, {1011, 4, 'chbx'},
        {1010, 3, 'stxt'},
    });
    for (ResIDT layout : {ResIDT(1000), ResIDT(1001)}) {
        const ClassIDT documentPanes[][2] = {{1, 'tabs'}, {2, 'FMVW'}, {3, 'FMTE'}, {4, 'mpvw'}};
        auto window = LWindow::CreateWindow(layout, nullptr);
        ASSERT_NE(window, nullptr) << layout;
        EXPECT_EQ(window->GetClassID(), ClassIDT('FMDC'));
        for (const auto& [id, classID] : documentPanes)
            EXPECT_EQ(window->FindPaneByID(PaneIDT(id))->GetClassID(), classID) << layout << " pane " << id;
        for (PaneIDT button = 101; button <= 111; ++button) {
            // The cast gives null both for a missing pane and for a pane that is no control, so
            // the one assertion below covers both before the pointer is used.
            auto* control = dynamic_cast<LControl*>(window->FindPaneByID(button));
            ASSERT_NE(control, nullptr) << layout << " button " << button;
            EXPECT_TRUE(control->IsCommandButton());
        }
    }
}

// Return clicks a layout's default button and Escape its cancel button: each is a push button
// of the layout, and Escape answers Cancel unless the only button is also the default.
TEST_F(Dialogs, EveryLayoutsDefaultAndCancelPanesArePushButtons)
{
    std::vector<ResIDT> layouts;
    for (const auto& entry : std::filesystem::directory_iterator(COMPOSER_RESOURCES_DIR)) {
        const std::string name = entry.path().filename().string();
        // The search from position 0 makes this a test of how the name starts. The prefix has five
        // characters and the number ends at the first non-digit, so "PPob_211.json" gives 211.
        if (name.rfind("PPob_", 0) == 0 && entry.path().extension() == ".json")
            layouts.push_back(ResIDT(std::stoi(name.substr(5))));
    }
    // Without this floor an empty folder would let the loop below pass with nothing checked. It is
    // a minimum, so adding layouts does not break it.
    ASSERT_GE(layouts.size(), 19u);
    for (ResIDT id : layouts) {
        SCOPED_TRACE("layout " + std::to_string(id));
        auto window = LWindow::CreateWindow(id, nullptr);
        ASSERT_NE(window, nullptr);
        const PaneIDT defaultButton = window->GetDefaultButton();
        const PaneIDT cancelButton = window->GetCancelButton();
        // Only a window of exactly this class must have both buttons. For others 0 is accepted as
        // having none, and the loop below skips it.
        if (window->GetClassID() == LDialogBox::class_ID) {
            EXPECT_NE(defaultButton, 0) << "a dialog answers Return";
            EXPECT_NE(cancelButton, 0) << "a dialog answers Escape";
        }
        for (const PaneIDT button : {defaultButton, cancelButton}) {
            if (button == 0)
                continue;
            const LPane* pane = window->FindPaneByID(button);
            ASSERT_NE(pane, nullptr) << "pane " << button;
            EXPECT_EQ(pane->GetClassID(), ClassIDT('push')) << "pane " << button << " is no push button";
        }
        const auto* cancel =
            cancelButton != 0 ? dynamic_cast<const LControl*>(window->FindPaneByID(cancelButton)) : nullptr;
        if (cancel != nullptr && cancelButton != defaultButton) {
            EXPECT_EQ(cancel->GetValueMessage(), MessageT(msg_Cancel));
        }
    }
}

TEST_F(Dialogs, DocumentKindDialogAnswersTheCommandOfTheRadioChosen)
{
    struct Case {
        PaneIDT radio;  // 0: leave the default
        PaneIDT button;
        MessageT answer;
        long command;
    };
    const Case cases[] = {{0, 1, msg_OK, 'NWMB'}, {7, 1, msg_OK, 'NWMN'}, {8, 1, msg_OK, 'NWPP'}, {8, 2, msg_Cancel, -1}};
    for (const Case& c : cases) {
        // Actions run in the order queued, so the radio must come before the button that ends the
        // dialog.
        if (c.radio != 0)
            UModalDialogs::QueueAction(UModalDialogs::ClickPane(c.radio));
        UModalDialogs::QueueAction(UModalDialogs::ClickPane(c.button));
        // No case with OK expects -1, so it marks that no command was chosen. The last case picks
        // radio 8, then cancels, and must still end with -1 and not 'NWPP'.
        long command = -1;
        EXPECT_EQ(UFM_SelectDocTypeDialog::RunModalDialog(nullptr, command), c.answer) << c.radio;
        EXPECT_EQ(command, c.command) << c.radio;
    }
}

TEST_F(Dialogs, CustomAlertSetsTheFlagOnlyOnOk)
{
    struct Case {
        ResIDT layout;
        bool tickBox;
        PaneIDT button;
        MessageT answer;
        unsigned char flag;
    };
    // The copy-code alert offers OK alone; an alert of the same panes with a Cancel button shows
    // the handler's cancel.
    static const char kWithCancel[] =
        R"({"class": "dlog", "title": "Loomwright", "frame": [0, 0, 380, 150], "default": 1, "cancel": 3, "panes": [)"
        R"({"id": 2, "class": "AICN", "frame": [16, 16, 48, 48]}, {"id": 4, "class": "stxt", "title": "", "frame": [80, 16, 280, 50]},)"
        R"({"id": 5, "class": "chbx", "title": "Do not show this message again", "frame": [80, 76, 280, 22]},)"
        R"({"id": 3, "class": "push", "title": "Cancel", "message": 901, "frame": [190, 110, 80, 26]},)"
        R"({"id": 1, "class": "push", "title": "OK", "message": 900, "frame": [280, 110, 80, 26]}]})";
    const ResIDT withCancel = 9400;
    // The size leaves out the null that ends the string literal, so the resource holds the JSON
    // text alone.
    const SResource resource{ResType_Layout, withCancel, kWithCancel, sizeof kWithCancel - 1};
    RegisterResources(&resource, 1);
    const Case cases[] = {{400, true, 1, msg_OK, 1}, {400, false, 1, msg_OK, 0}, {withCancel, true, 3, msg_Cancel, 7}};
    for (const Case& c : cases) {
        // This runs while ShowCustomAlert below has the dialog open, within the same pass of the
        // loop, so the captured case is still alive. It is queued ahead of the button's click
        // because the box must be ticked before the dialog ends.
        UModalDialogs::QueueAction([&](LWindow& dialog) {
            EXPECT_EQ(dialog.FindPaneByID(4)->GetDescriptor(), "The menu code can now be pasted into a FileMaker field.");
            EXPECT_EQ(dialog.FindPaneByID(2)->GetValue(), kAlertCautionAlert);
            if (c.tickBox)
                static_cast<LControl*>(dialog.FindPaneByID(5))->SimulateHotSpotClick();
        });
        UModalDialogs::QueueAction(UModalDialogs::ClickPane(c.button));
        // The start value 7 is neither of the values OK gives. A ticked box with OK gives 1, an
        // unticked one 0, and a ticked box with Cancel must leave 7.
        unsigned char flag = 7;
        EXPECT_EQ(UFM_Alert::ShowCustomAlert(c.layout, kAlertCautionAlert,
                                             "The menu code can now be pasted into a FileMaker field.", "", flag),
                  c.answer);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(Dialogs, StandardAlerts)
{
    // Return presses the default button. The answer 2 is the second of "Delete" and "Cancel", so a
    // stray Return does not delete.
    UModalAlerts::QueueAnswer(UModalAlerts::kPressReturn);
    EXPECT_EQ(UFM_Alert::ShowDeleteAlert("Delete the selected menu item and ALL of its sub items?", ""), 2);
    UFM_Alert::ShowAlert(kAlertStopAlert, "Can not open document", "");
    const auto& shown = UModalAlerts::AlertsShown();
    // Stops the test before the indexing below if an alert is missing. The list keeps the order in
    // which they were shown.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    EXPECT_EQ(shown[0].kind, UModalAlerts::AlertKind::kCaution);
    EXPECT_EQ(shown[1].kind, UModalAlerts::AlertKind::kStop);
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"OK"}));
}

// Each alert names its cancel button by place, whatever its title, so Escape never answers another.
TEST_F(Dialogs, AlertsNameTheirCancelButton)
{
    struct Case {
        const char *defaultText, *cancelText, *otherText;
        int cancelButton;
    };
    // Button numbers count from 1 over the buttons that have a title. With an empty default title
    // "Stop" moves up from 2 to 1, and "OK" alone gives kCancelTitled in place of a number.
    const Case cases[] = {
        {"This Time", "Cancel", "Always", 2},
        {"Save", "Keep Editing", "Don't Save", 2},
        {"", "Stop", "Go On", 1},
        {"OK", "", "", UModalAlerts::kCancelTitled},
    };
    for (const Case& c : cases) {
        // Emptied on each pass so that entry 0 is the alert of this case and not of the first.
        UModalAlerts::ClearAlertsShown();
        UFM_Alert::ShowAlert(kAlertNoteAlert, "Question", "", c.defaultText, c.cancelText, c.otherText);
        ASSERT_EQ(UModalAlerts::AlertsShown().size(), 1u);
        EXPECT_EQ(UModalAlerts::AlertsShown()[0].cancelButton, c.cancelButton) << c.cancelText;
    }
    UModalAlerts::ClearAlertsShown();
    UFM_Alert::ShowDeleteAlert("Delete?", "");
    ASSERT_EQ(UModalAlerts::AlertsShown().size(), 1u);
    EXPECT_EQ(UModalAlerts::AlertsShown()[0].cancelButton, 2);
}

TEST(FileChooser, HasExtension)
{
    struct Case {
        const char* name;
        const char* extension;
        bool has;
    };
    // Case is ignored and the dot is required: "menutrmb" and a bare "trmb" fail, while ".trmb"
    // passes. An empty extension accepts any name, and earlier dots do not matter, as in
    // "a.b.kstf".
    const Case cases[] = {
        {"menu.trmb", "trmb", true}, {"Menu.TRMB", "trmb", true}, {"trmb", "trmb", false},
        {".trmb", "trmb", true},     {"menutrmb", "trmb", false}, {"menu.trmn", "trmb", false},
        {"anything", "", true},      {"a.b.kstf", "kstf", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FM_FileChooser::HasExtension(c.name, c.extension), c.has) << c.name << " " << c.extension;
}

TEST(FileChooser, FilterByListOrByThePopupsType)
{
    // Registered here because this test has no fixture and may be run on its own.
    RegisterComposerResources();
    const FM_FileTypeList documents(128);
    ASSERT_EQ(documents.Count(), 2u);
    // The chooser is given the list's address. Declaring the list first makes it outlive the
    // chooser.
    FM_FileChooser chooser(&documents);
    // With type 0 the name's extension decides. A listed type such as 'TRMB' is enough for a name
    // without one, and the folder passes whatever its name.
    EXPECT_TRUE(chooser.NavObjectFilterProc("bar.trmb", 0, false));
    EXPECT_TRUE(chooser.NavObjectFilterProc("menu.TRMN", 0, false));
    EXPECT_TRUE(chooser.NavObjectFilterProc("no extension", 'TRMB', false));
    EXPECT_FALSE(chooser.NavObjectFilterProc("template.kstf", 0, false));
    EXPECT_TRUE(chooser.NavObjectFilterProc("Folder", 0, true));

    // Types and extensions pair up by position. The last argument makes the popup's type the only
    // one accepted, starting with the first, so "menu.trmn" is refused until 'TRMN' is chosen.
    const FM_FileTypeList byPopup({'TRMB', 'TRMN'}, {"trmb", "trmn"}, true);
    FM_FileChooser popup(&byPopup);
    EXPECT_TRUE(popup.NavObjectFilterProc("bar.trmb", 0, false));
    EXPECT_FALSE(popup.NavObjectFilterProc("menu.trmn", 0, false));
    popup.ChooseTypeInPopup('TRMN');
    EXPECT_TRUE(popup.NavObjectFilterProc("menu.trmn", 0, false));
    popup.ChooseTypeInPopup('TEXT');  // a type outside the list shows no file
    EXPECT_FALSE(popup.NavObjectFilterProc("bar.trmb", 0, false));
    EXPECT_FALSE(popup.NavObjectFilterProc("menu.trmn", 0, false));

    // The queued choice goes through the same filter as the files listed. The test creates neither
    // file, so the names alone tell the two results apart.
    UNavServices::QueueChoice(std::filesystem::path("/tmp/x.kstf"));
    EXPECT_FALSE(chooser.AskOpenFile());  // not offered: as if cancelled
    UNavServices::QueueChoice(std::filesystem::path("/tmp/x.trmb"));
    EXPECT_EQ(chooser.AskOpenFile(), std::filesystem::path("/tmp/x.trmb"));
}

// The dialog's type box names what the dialog shows.
TEST(FileChooser, TheTypeBoxNamesWhatIsShown)
{
    RegisterComposerResources();
    EXPECT_EQ(FM_FileTypeList(128).FilterName(), "Menu documents (*.trmb *.trmn)");
    EXPECT_EQ(FM_FileTypeList(130).FilterName(), "Menu templates (*.kstf)");
    const FM_FileTypeList documents(128);
    FM_FileChooser chooser(&documents);
    std::string shown;
    // The presenter stands in for the open dialog: it notes the type name it was asked to show and
    // returns no path, which AskOpenFile reports as a cancel.
    UNavServices::SetPresenters(
        [&](const UNavServices::SOpenRequest& request) -> std::optional<std::filesystem::path> {
            shown = request.typeName;
            return std::nullopt;
        },
        nullptr);
    EXPECT_FALSE(chooser.AskOpenFile());
    // The presenter refers to a local string, so it must be removed before this test returns, or a
    // later open would write to a string that is gone.
    UNavServices::SetPresenters(nullptr, nullptr);
    EXPECT_EQ(shown, "Menu documents (*.trmb *.trmn)");
}

}  // namespace
