// The Assistant: its panels and what each makes, the skip alert and what the next start shows,
// and paths, templates and hosts that fail.
#include "FM_ComposerApp.h"
#include "FM_ComposerDocument.h"
#include "FM_Preferences.h"
#include "FM_TemplateReader.h"
#include "FM_Wizard.h"
#include "OutlineFixture.h"
#include "SettingsFixture.h"
#include "pp/StDialogHandler.h"
#include "pp/UModalAlerts.h"
#include "pp/UNavServices.h"

#include <mac/Gestalt.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the Assistant as a user would: a test starts it through the application, clicks buttons
// and radios, types paths, and then checks the panel, the alerts, the front document and what the
// fake host was asked. The fake records into `calls` and answers from fields of the fixture, so a
// test sets those before the click that reaches the host. Answers to alerts and dialogs are
// likewise queued before the click that raises them. The Assistant is one shared object that goes
// away once a document is made, so the helpers look it up afresh on each call.
const std::string kBar = CR("FM_MENUBAR ()\n{\n\tFM_MENU ( \"Standard\" )\n\t{\n\t\tFM_MENUITEM ( FM_COPY )\n\t}\n}\n");
// It reads as another kind than kBar, so the type of the resulting document tells which template
// was used.
const std::string kPopup = CR("FM_POPUPMENU ( )\n{\n\tFM_MENUSCRIPTITEM ( \"Print\", \"Print it\" )\n}\n");

// What the fake host was asked.
struct HostCalls {
    std::vector<std::string> activated;   // window names
    // An entry is the version, a space and the path, as in "2 /x/Sales.fp7", or "system" and the
    // path when no version was involved.
    std::vector<std::string> opened;      // database files, with the host version
    int databaseLists = 0;
    int launches = 0;
    int hostActivations = 0;
};

// An application whose Assistant talks to a fake host, with the host's menu sets and the
// user's templates in a folder of the test's own.
class Wizard : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        home = mConfig / "home";
        fs::create_directories(home / kFMMenuTemplatesFolder);
        setenv("LOOMWRIGHT_HOME", home.c_str(), 1);
        // Three files for two versions, so a list of versions has to drop a duplicate. The Find
        // set of version 6 holds a pop-up rather than a bar, which lets a test see from the
        // document that the mode picked the file.
        WriteFile(home / kFMMenuTemplatesFolder / "FileMaker Pro 6,Browse.kstf", kBar);
        WriteFile(home / kFMMenuTemplatesFolder / "FileMaker Pro 6,Find.kstf", kPopup);
        WriteFile(home / kFMMenuTemplatesFolder / "FileMaker Pro 7,Browse.kstf", kBar);
        FM_Wizard::HostLink link;
        // The answer is one string with a database name on each line. The functions capture the
        // fixture, so they must not outlive it; TearDown takes them out again.
        link.getDatabases = [this](long) {
            ++calls.databaseLists;
            return databases;
        };
        link.makeDatabaseActive = [this](long, const std::string& name) {
            calls.activated.push_back(name);
            return activateResult;
        };
        link.activateHost = [this](long) {
            ++calls.hostActivations;
            return 0L;
        };
        link.openDatabase = [this](long version, const fs::path& file) {
            calls.opened.push_back(std::to_string(version) + " " + file.string());
            // Results are used up from the front, and an empty list means success. With {-600} the
            // first open fails and the second succeeds.
            return openResults.empty() ? 0L : TakeFront(openResults);
        };
        link.openWithApplication = [this](const fs::path& file) {
            calls.opened.push_back("system " + file.string());
            return 0L;
        };
        link.launchHostFor = [this](const fs::path&) {
            ++calls.launches;
            // The launched host is given as a version setting, 1 or 2, and the retry then uses it.
            return launchedHost;
        };
        FM_Wizard::SetHostLink(link);
        // The application comes last, so it never runs without the test's folder and the fake host
        // in place.
        mApp = std::make_unique<FM_ComposerApp>();
    }
    void TearDown() override
    {
        // The application goes first, while the link it may use is still there. The link goes
        // next, since its functions point into this fixture, and the base is torn down last
        // because `home` lies in its folder.
        mApp.reset();
        FM_Wizard::SetHostLink({});
        UModalAlerts::ClearAlertsShown();
        UModalDialogs::ClearQueuedActions();
        unsetenv("LOOMWRIGHT_HOME");
        SettingsFixture::TearDown();
    }

    // The list must not be empty; the caller checks that first.
    static long TakeFront(std::vector<long>& values)
    {
        const long value = values.front();
        values.erase(values.begin());
        return value;
    }
    static void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // The reference is good only while the Assistant is open. After a step that may close it, ask
    // Shared() again.
    FM_Wizard& Start()
    {
        mApp->RunWizard();
        EXPECT_NE(FM_Wizard::GetSharedWizard(), nullptr);
        return *FM_Wizard::GetSharedWizard();
    }
    static FM_Wizard* Shared() { return FM_Wizard::GetSharedWizard(); }
    // On the dialog itself, 1 leaves the Assistant, 2 goes back and 3 continues. The cast is
    // unchecked, so the id must be that of a control. Panes reached through GetPanelPane have ids
    // of their own: 1 there is a pop-up on panel 2 and a path field on panels 3 and 5.
    static LControl& Button(PaneIDT id) { return static_cast<LControl&>(*Shared()->GetDialogPane(id)); }
    static bool ContinueEnabled() { return Button(3).IsEnabled(); }
    static void Continue() { Button(3).SimulateHotSpotClick(); }
    static void GoBack() { Button(2).SimulateHotSpotClick(); }
    // Chooses the start on panel 1 and continues to its panel.
    static void StartFrom(PaneIDT radio)
    {
        // Radio n leads to panel n + 1: 1 to the host's menus on panel 2, up to 5 for an empty
        // document on panel 6.
        ClickRadio(radio);
        Continue();
    }
    // Radio ids repeat the group's own id, so the radio is looked for among its buttons.
    static void ClickRadio(PaneIDT radio)
    {
        // An id that no radio has clicks nothing and reports nothing; it shows only later, as a
        // wrong panel or document.
        for (const auto& pane : Shared()->GetDialogRadioGroupView()->GetSubPanes())
            if (pane->GetPaneID() == radio)
                static_cast<LControl&>(*pane).SimulateHotSpotClick();
    }
    // Types into the path field; the next status pass sees it.
    static void TypePath(const std::string& path)
    {
        Shared()->GetPanelPane(1)->SetDescriptor(path);
        UpdateStatus();
    }
    static void UpdateStatus()
    {
        // The status itself is thrown away. The call is made for its side effect: the Assistant
        // looks at its fields and list again and turns Continue on or off.
        SCommandStatus status;
        Shared()->FindCommandStatus(cmd_Nothing, status);
    }
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        const FM_Wizard::ListBox* list = Shared()->GetDialogListBox();
        // Rows count from 1. A panel without a list gives no rows instead of failing.
        for (TableIndexT row = 1; list != nullptr && row <= list->GetWideOpenRowCount(); ++row)
            rows.push_back(list->GetRowData(row)->GetName());
        return rows;
    }
    static std::vector<std::string> AlertTexts()
    {
        // Alerts pile up until they are cleared, so a test that loops over cases clears them
        // before each one.
        std::vector<std::string> texts;
        for (const UModalAlerts::SAlert& alert : UModalAlerts::AlertsShown())
            texts.push_back(alert.text);
        return texts;
    }
    static FM_ComposerDocument* FrontDocument()
    {
        // The search runs from the back of the list and passes over documents of other classes. It
        // gives null when no composer document is open, which tests use to show that a failed
        // start left none behind.
        for (auto it = LDocument::GetDocumentList().rbegin(); it != LDocument::GetDocumentList().rend(); ++it)
            if (auto* document = dynamic_cast<FM_ComposerDocument*>(*it))
                return document;
        return nullptr;
    }

    fs::path home;
    std::unique_ptr<FM_ComposerApp> mApp;
    HostCalls calls;
    std::string databases;
    long activateResult = 0;
    std::vector<long> openResults;
    long launchedHost = 1;
};

TEST_F(Wizard, FirstStartShowsItAndAlwaysMakesTheNextStartOfferTheDocumentKinds)
{
    mApp->StartUp();
    ASSERT_NE(Shared(), nullptr) << "the setting is on until the user says otherwise";
    EXPECT_TRUE(Shared()->GetWindow()->IsVisible());
    EXPECT_EQ(Shared()->GetCurrentPanel(), 1);
    EXPECT_FALSE(Button(2).IsEnabled()) << "nothing to go back to";
    EXPECT_TRUE(ContinueEnabled());

    UModalAlerts::QueueAnswer(3);  // Always
    std::vector<ResIDT> dialogs;
    // Leaving the Assistant brings up the dialog of document kinds, so its answer has to be
    // waiting before the click below. Pane 2 dismisses it without a choice.
    UModalDialogs::QueueAction([&](LWindow& dialog) {
        dialogs.push_back(dialog.GetLayoutID());
        UModalDialogs::ClickPane(2)(dialog);
    });
    Button(1).SimulateHotSpotClick();
    ASSERT_FALSE(UModalAlerts::AlertsShown().empty());
    const UModalAlerts::SAlert& alert = UModalAlerts::AlertsShown().back();
    EXPECT_EQ(alert.text, "Would you like to skip the Loomwright Assistant?");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"This Time", "Cancel", "Always"}));
    EXPECT_EQ(alert.defaultButton, 1);
    EXPECT_EQ(Shared(), nullptr);
    EXPECT_EQ(dialogs, std::vector<ResIDT>{211});
    EXPECT_FALSE(GetFMShowWizardOnStartup());

    // The next start of the program.
    mApp = std::make_unique<FM_ComposerApp>();
    // The same list keeps collecting, so two entries at the end mean one dialog for each start.
    // This time pane 1 accepts the dialog, and the kind it offers first is a main menu.
    UModalDialogs::QueueAction([&](LWindow& dialog) {
        dialogs.push_back(dialog.GetLayoutID());
        UModalDialogs::ClickPane(1)(dialog);
    });
    mApp->StartUp();
    EXPECT_EQ(Shared(), nullptr);
    EXPECT_EQ(dialogs, (std::vector<ResIDT>{211, 211}));
    ASSERT_NE(FrontDocument(), nullptr);
    EXPECT_EQ(FrontDocument()->GetDocumentTypeString(), std::string("Main Menu"));
}

TEST_F(Wizard, TheSkipAlertsOtherAnswers)
{
    Start();
    UModalAlerts::QueueAnswer(2);  // Cancel
    Button(1).SimulateHotSpotClick();
    ASSERT_NE(Shared(), nullptr) << "Cancel stays in the Assistant";

    // Return presses the default button, which is the first one.
    UModalAlerts::QueueAnswer(UModalAlerts::kPressReturn);  // This Time
    UModalDialogs::QueueAction(UModalDialogs::ClickPane(2));
    Button(1).SimulateHotSpotClick();
    EXPECT_EQ(Shared(), nullptr);
    EXPECT_TRUE(GetFMShowWizardOnStartup()) << "only this time";
}

TEST_F(Wizard, OnlyOneAtATimeAndItsWindowRefusesDocumentCommands)
{
    FM_Wizard& wizard = Start();
    mApp->RunWizard();
    // The second RunWizard must leave the open Assistant alone, so the address is still the same.
    EXPECT_EQ(Shared(), &wizard);
    for (CommandT command : {cmd_Close, cmd_Save, cmd_SaveAs, cmd_PageSetup, cmd_Print}) {
        SCommandStatus status;
        // It starts as enabled, so a window that just ignored the command would fail here; it has
        // to switch the command off itself.
        status.enabled = true;
        wizard.FindCommandStatus(command, status);
        EXPECT_FALSE(status.enabled) << command;
    }
}

TEST_F(Wizard, TheHostsMenusOfTheChosenVersionAndModeMakeTheDocument)
{
    struct Case {
        long mode;          // the setting when the panel opens
        SInt32 system;      // the system version
        const char* version;
        const char* kind;   // what the document is; null: none, the Assistant stays
    };
    // Mode 3 stands for Browse and 4 for Find. Version 6 with mode 4 names "FileMaker Pro 6,Find",
    // which holds the pop-up, hence "Popup Menu". In the last case the name is just "FileMaker Pro
    // 6", and there is no such file.
    const Case cases[] = {
        {3, 0x1040, "FileMaker Pro 6", "Main Menu"},
        {4, 0x1040, "FileMaker Pro 6", "Popup Menu"},
        {3, 0x1040, "FileMaker Pro 7", "Main Menu"},
        // Before 10.0 the mode reads 2: no mode is chosen and the version alone names the template.
        {3, 0x0922, "FileMaker Pro 6", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " mode " + std::to_string(c.mode) + " system " + std::to_string(c.system));
        // The system version is written in hexadecimal digits: 0x1040 is 10.4.0 and 0x0922 is
        // 9.2.2.
        mac::testing::SetGestalt(gestaltSystemVersion, c.system);
        // Mode and version are set before the Assistant starts, because the panel takes its first
        // choice from them.
        SetDefaultFMMode(c.mode);
        SetDefaultFMVersion(c.version);
        UModalAlerts::ClearAlertsShown();
        Start();
        StartFrom(1);
        ASSERT_EQ(Shared()->GetCurrentPanel(), 2);
        auto& popup = static_cast<LPopupButton&>(*Shared()->GetPanelPane(1));
        EXPECT_EQ(popup.CountMenuItems(), 2) << "each version once";
        EXPECT_EQ(popup.GetMenuItemText(popup.GetValue()), c.version);
        Continue();
        if (c.kind == nullptr) {
            ASSERT_NE(Shared(), nullptr);
            EXPECT_EQ(Shared()->GetCurrentPanel(), 2);
            EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Can not open document"});
            // Only one Assistant can be open, so one left over from this case would be handed to
            // the next case still on panel 2.
            Shared()->Close();
            continue;
        }
        EXPECT_EQ(Shared(), nullptr);
        ASSERT_NE(FrontDocument(), nullptr);
        EXPECT_EQ(FrontDocument()->GetDocumentTypeString(), std::string(c.kind));
        EXPECT_EQ(GetDefaultFMMode(), c.mode);
        std::string stored;
        GetDefaultFMVersion(stored);
        EXPECT_EQ(stored, c.version);
        // Closed so that the next case cannot mistake this document for its own.
        FrontDocument()->Close();
    }
}

TEST_F(Wizard, MissingHostMenusAreReportedAndTheAssistantStillOpens)
{
    // SetUp has already made the application, so the loss is noticed when the Assistant opens, not
    // before.
    fs::remove_all(home / kFMMenuTemplatesFolder);
    Start();
    ASSERT_EQ(AlertTexts(), std::vector<std::string>{"The \"Templates\" folder could not be found."});
    EXPECT_EQ(UModalAlerts::AlertsShown().back().explanation, "Ensure that Loomwright is installed correctly.");
    StartFrom(1);
    EXPECT_EQ(static_cast<LPopupButton&>(*Shared()->GetPanelPane(1)).CountMenuItems(), 0);
    Continue();
    ASSERT_NE(Shared(), nullptr) << "no template, no document: the user is told and may choose again";
    ASSERT_FALSE(AlertTexts().empty());
    EXPECT_EQ(AlertTexts().back(), "Can not open document");
}

TEST_F(Wizard, AnOpenDatabaseIsBroughtForwardUnderItsWindowName)
{
    struct Case {
        long hostVersion;
        const char* database;
        const char* window;
    };
    // Setting 1 is a host of version 7 or later, and only there are .fp7 and .fmp12 cut off, in
    // capitals or small letters. "Sales.FP7" becomes "Sales" under 1, while "Sales.fp7" stays
    // whole under 2. A name that is nothing but the extension is kept, since cutting it would
    // leave an empty window name.
    const Case cases[] = {
        {1, "Sales.fp7", "Sales"},
        {1, "Sales.FP7", "Sales"},
        {1, ".fp7", ".fp7"},
        {2, "Sales.fp7", "Sales.fp7"},
        {1, "Sales.fp5", "Sales.fp5"},
        {1, "Orders.fmp12", "Orders"},
        {1, "Orders.FMP12", "Orders"},
        {1, ".fmp12", ".fmp12"},
        {2, "Orders.fmp12", "Orders.fmp12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        FMSetFileMakerVersion(c.hostVersion);
        // The empty line between the names must not become a row, so the case's database is row 2.
        databases = std::string("Other\n\n") + c.database + "\n";
        calls = {};
        Start();
        StartFrom(2);
        ASSERT_EQ(Shared()->GetCurrentPanel(), 3);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Other", c.database}));
        EXPECT_FALSE(ContinueEnabled()) << "nothing chosen";
        Shared()->GetDialogListBox()->SelectCell(2);
        UpdateStatus();
        EXPECT_TRUE(ContinueEnabled());
        Continue();
        EXPECT_EQ(calls.activated, std::vector<std::string>{c.window});
        EXPECT_EQ(Shared()->GetCurrentPanel(), 6);
        // Back returns to the panel the user came from, here 3. From an empty document it is panel
        // 1.
        GoBack();
        EXPECT_EQ(Shared()->GetCurrentPanel(), 3);
        Shared()->Close();
    }
}

TEST_F(Wizard, AHostThatDoesNotAnswerKeepsTheDatabasePanel)
{
    databases = "Sales\n";
    // The fake host now refuses to bring a window forward; 0 would mean success.
    activateResult = -1728;
    Start();
    StartFrom(2);
    Shared()->GetDialogListBox()->SelectCell(1);
    // A double click does the work of Continue.
    Shared()->GetDialogListBox()->DoubleClickCell(1);
    EXPECT_EQ(Shared()->GetCurrentPanel(), 3);
    ASSERT_FALSE(AlertTexts().empty());
    // Only the beginning of the text is compared, so the rest of the alert may change.
    EXPECT_EQ(AlertTexts().back().rfind("FileMaker can not be found or is not responding.", 0), 0u);
    EXPECT_EQ(calls.databaseLists, 2) << "staying fetches the list again";
}

TEST_F(Wizard, TheDatabasePanelSaysWhenNoHostOfTheChosenKindAnswered)
{
    struct Case {
        long hostVersion;
        // No value means that no host answered, which calls for a note. An empty string means that
        // a host answered and has no database open, so the note stays empty.
        std::optional<std::string> answer;
        const char* note;
    };
    const Case cases[] = {
        {2, std::nullopt,
         "No FileMaker Pro 5 or 6 answered. For FileMaker Pro 7 or later, choose \"FileMaker Pro 7 or later\" in "
         "Edit > Preferences."},
        {1, std::nullopt,
         "No FileMaker Pro 7 or later answered. Check that FileMaker runs with the Trellium plug-in; for FileMaker "
         "Pro 5 or 6, choose \"FileMaker Pro 5 or 6\" in Edit > Preferences."},
        {2, "", ""},
        {1, "Sales\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        FMSetFileMakerVersion(c.hostVersion);
        FM_Wizard::HostLink link;
        // The other functions of this link stay empty. That is enough, because each case closes
        // the Assistant on the database panel.
        link.getDatabases = [&](long) { return c.answer; };
        FM_Wizard::SetHostLink(link);
        Start();
        StartFrom(2);
        ASSERT_EQ(Shared()->GetCurrentPanel(), 3);
        EXPECT_EQ(Shared()->GetPanelPane(21)->GetDescriptor(), c.note);
        EXPECT_TRUE(AlertTexts().empty()) << "said on the panel, not in an alert";
        Shared()->Close();
    }
}

TEST_F(Wizard, ADatabaseFileIsOpenedInTheHostByItsTypedPath)
{
    const fs::path file = mConfig / "Sales.fp7";
    WriteFile(file, "database");
    struct Case {
        const char* name;
        std::string path;
        SInt32 system;
        std::vector<long> openResults;
        std::vector<std::string> opened;
        unsigned short panel;
        const char* window;  // the name brought forward
    };
    // In "launched first" the open under version 1 gives -600, a host is launched and reports 2,
    // and the second open under 2 succeeds. The setting is then 2, so the window keeps its
    // extension: "Sales.fp7", not "Sales". In "by the system" the failed open is followed by
    // handing the file to the system instead of launching a host.
    const Case cases[] = {
        {"no such file", (mConfig / "Gone.fp7").string(), 0x1040, {}, {}, 3, nullptr},
        {"opened", file.string(), 0x1040, {}, {"1 " + file.string()}, 6, "Sales"},
        // The launched host is a 5 or 6, which becomes the setting.
        {"launched first", file.string(), 0x1040, {-600}, {"1 " + file.string(), "2 " + file.string()}, 6, "Sales.fp7"},
        // Before 10.0 the setting reads 2.
        {"by the system", file.string(), 0x0922, {-600}, {"2 " + file.string(), "system " + file.string()}, 6, "Sales.fp7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because "launched first" leaves the setting at 2.
        FMSetFileMakerVersion(1);
        launchedHost = 2;
        mac::testing::SetGestalt(gestaltSystemVersion, c.system);
        openResults = c.openResults;
        calls = {};
        UModalAlerts::ClearAlertsShown();
        Start();
        StartFrom(2);
        TypePath(c.path);
        EXPECT_TRUE(ContinueEnabled()) << "a typed path counts";
        Continue();
        EXPECT_EQ(calls.opened, c.opened);
        EXPECT_EQ(Shared()->GetCurrentPanel(), c.panel);
        if (c.window == nullptr)
            EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Can not open document"});
        else
            EXPECT_EQ(calls.activated, std::vector<std::string>{c.window});
        Shared()->Close();
    }
}

TEST_F(Wizard, APathTypedAfterARowWasClickedIsWhatContinueOpens)
{
    const fs::path file = mConfig / "Sales.fp7";
    WriteFile(file, "database");
    databases = "Other\n";
    Start();
    StartFrom(2);
    FM_Wizard::ListBox& list = *Shared()->GetDialogListBox();
    const Rect row = list.GetCellFrameRect(1);
    // A point a little inside the row, sent through the list's own mouse handling as a real click
    // would be. The next line makes sure it did select the row.
    list.ClickSelf(SMouseDown{SPoint32{row.left + 4, row.top + 2}});
    ASSERT_EQ(list.GetSelectedWideOpenRow(), 1u);
    TypePath(file.string());
    Continue();
    EXPECT_EQ(calls.opened, std::vector<std::string>{"2 " + file.string()});
    // A row is still in the list and was chosen first, but the later action wins.
    EXPECT_TRUE(calls.activated == std::vector<std::string>{"Sales.fp7"}) << "not the row";

    GoBack();
    // The order is now reversed: the path came first and the click last, so the row wins. The
    // calls are cleared so that only this Continue is counted.
    list.ClickSelf(SMouseDown{SPoint32{row.left + 4, row.top + 2}});
    calls = {};
    Continue();
    EXPECT_EQ(calls.activated, std::vector<std::string>{"Other"}) << "clicked after the path was typed";
    Shared()->Close();
}

TEST_F(Wizard, TheChooseButtonFillsThePathThatContinueOpens)
{
    const fs::path file = mConfig / "Sales.fp7";
    WriteFile(file, "database");
    databases = "Other\n";
    Start();
    StartFrom(2);
    // A row is chosen beforehand, so the test can tell whether Continue goes by the file or by the
    // row.
    Shared()->GetDialogListBox()->SelectCell(1);
    UNavServices::QueueChoice(file);
    static_cast<LControl&>(*Shared()->GetPanelPane(6)).SimulateHotSpotClick();
    EXPECT_EQ(Shared()->GetPanelPane(1)->GetDescriptor(), file.string());
    Continue();
    EXPECT_EQ(calls.opened, std::vector<std::string>{"2 " + file.string()}) << "the file, not the list's row";
    Shared()->Close();
}

TEST_F(Wizard, AUserTemplateMakesTheDocumentAndOneThatDoesNotReadKeepsTheAssistant)
{
    WriteFile(home / kTemplatesFolder / "Popup.kstf", kPopup);
    // The parenthesis is never closed, so the code does not read as a document.
    WriteFile(home / kTemplatesFolder / "Broken.kstf", "FM_MENUBAR (\r");
    Start();
    StartFrom(3);
    ASSERT_EQ(Shared()->GetCurrentPanel(), 4);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Broken.kstf", "Popup.kstf"}));
    EXPECT_FALSE(ContinueEnabled());

    Shared()->GetDialogListBox()->SelectCell(1);
    Continue();
    ASSERT_NE(Shared(), nullptr);
    EXPECT_EQ(Shared()->GetCurrentPanel(), 4);
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{"Can not open document"});
    EXPECT_EQ(FrontDocument(), nullptr);

    // The list still shows row 2, so the failure comes from reading the file, and a second alert
    // joins the first.
    fs::remove(home / kTemplatesFolder / "Popup.kstf");  // gone since the list was made
    Shared()->GetDialogListBox()->SelectCell(2);
    Continue();
    ASSERT_NE(Shared(), nullptr);
    EXPECT_EQ(AlertTexts().size(), 2u);

    WriteFile(home / kTemplatesFolder / "Popup.kstf", kPopup);
    // Going back to panel 1 and in again makes the list anew.
    GoBack();
    StartFrom(3);
    Shared()->GetDialogListBox()->SelectCell(2);
    Continue();
    EXPECT_EQ(Shared(), nullptr);
    ASSERT_NE(FrontDocument(), nullptr);
    EXPECT_EQ(FrontDocument()->GetDocumentTypeString(), std::string("Popup Menu"));
}

TEST_F(Wizard, AnExistingDocumentOpensByItsTypedPath)
{
    const fs::path file = mConfig / "mine.trmn";
    WriteFile(file, kPopup);
    Start();
    StartFrom(4);
    ASSERT_EQ(Shared()->GetCurrentPanel(), 5);
    EXPECT_FALSE(ContinueEnabled());
    // One path leads nowhere and the other to a folder. Any typed text turns Continue on; the path
    // is tried only when it is clicked, so each gives its own alert.
    for (const fs::path& wrong : {mConfig / "gone.trmn", mConfig})
    {
        TypePath(wrong.string());
        EXPECT_TRUE(ContinueEnabled());
        Continue();
    }
    ASSERT_NE(Shared(), nullptr);
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"Can not open document", "Can not open document"}));

    TypePath(file.string());
    Continue();
    EXPECT_EQ(Shared(), nullptr);
    ASSERT_NE(FrontDocument(), nullptr);
    EXPECT_EQ(FrontDocument()->GetFile()->GetPath(), file);
}

TEST_F(Wizard, AnEmptyDocumentOfTheChosenKindAndGoingBack)
{
    const std::pair<PaneIDT, const char*> cases[] = {{1, "Main Menu"}, {2, "Context Menu"}, {3, "Popup Menu"}};
    for (const auto& [radio, kind] : cases) {
        Start();
        StartFrom(5);
        ASSERT_EQ(Shared()->GetCurrentPanel(), 6);
        GoBack();
        EXPECT_EQ(Shared()->GetCurrentPanel(), 1) << "went there from panel 1";
        // The start is chosen a second time, to show that going back left the Assistant usable.
        // The radio clicked next belongs to panel 6, where 1 to 3 are the kinds of document.
        StartFrom(5);
        ClickRadio(radio);
        Continue();
        EXPECT_EQ(Shared(), nullptr);
        ASSERT_NE(FrontDocument(), nullptr);
        EXPECT_EQ(FrontDocument()->GetDocumentTypeString(), std::string(kind));
        FrontDocument()->Close();
    }
}

}  // namespace
