/*
 * Runs the Assistant, a window of six panels that ends in a request to the application for a
 * document. Panel 1 leads to a host menu set (2), an open database (3), a template (4), a file (5)
 * or a kind of menu (6); panel 3 also leads on to 6. Controls and lists report to ListenToMessage,
 * and Continue gathers the outcome in mResultKind with mMenuCode or mFile, which FinishWizard
 * turns into a command. Work with the host goes through one replaceable HostLink. After Close()
 * the object must not be used.
 */
#include "FM_Wizard.h"

#include "FM_ComposerApp.h"
#include "FM_FileChooser.h"
#include "FM_SmallPanes.h"
#include "FM_Preferences.h"
#include "FM_TemplateReader.h"
#include "TR_GrabberClient.h"
#include "UFM_DialogHandler.h"
#include "kstd/auto_buffer.h"
#include "kstd/mac/app_utils.h"
#include "pp/LControl.h"
#include "pp/LWindow.h"

#include <mac/Files.h>

#include <cctype>
#include <cstring>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Ids repeat: 1 is the Cancel button, the path field and the version popup. Panes inside a panel
// must therefore be looked up with GetPanelPane, which searches the current panel only.
enum : PaneIDT { kCancelButton = 1, kGoBackButton = 2, kContinueButton = 3, kPanels = 4 };
// Panes within the panels.
enum : PaneIDT { kPathField = 1, kVersionPopup = 1, kModeGroup = 2, kKindGroup = 5, kDatabaseList = 10, kTemplateList = 11 };
// The line under the database list that says why it is empty.
constexpr PaneIDT kDatabaseNote = 21;
enum : PaneIDT { kBrowseRadio = 3, kFindRadio = 4 };
// Printing one copy: the Assistant has nothing to print.
constexpr CommandT kPrintOne = 17;

constexpr const char* kCanNotOpen = "Can not open document";
constexpr const char* kHostNotResponding =
    "FileMaker can not be found or is not responding. Check that the file is open in FileMaker and all modal "
    "FileMaker dialogs such as ScriptMaker are closed";
// The file extensions that hosts 7 or later leave out of their windows' titles.
constexpr const char* kNewHostExtensions[] = {".fp7", ".fmp12"};
constexpr const char* kNoTemplates = "The \"Templates\" folder could not be found.";
constexpr const char* kInstallHint = "Ensure that Loomwright is installed correctly.";
constexpr const char* kSkipQuestion = "Would you like to skip the Loomwright Assistant?";
// These answers follow the order of the button texts that Skip() passes to the alert.
enum : short { kSkipThisTime = 1, kSkipCancel = 2, kSkipAlways = 3 };

// An FSRef can be made only for something that exists, so a path with nothing there gives no
// value; the callers turn that into fnfErr or, when launching, into 0.
std::optional<FSSpec> SpecOfPath(const fs::path& file)
{
    FSRef ref;
    FSSpec spec;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr) != noErr ||
        FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) != noErr)
        return std::nullopt;
    return spec;
}

FM_Wizard::HostLink DefaultHostLink()
{
    FM_Wizard::HostLink link;
    // No value means the host did not answer, while an empty text means it answered with no
    // databases. Panel 3 shows its note only in the first case.
    link.getDatabases = [](long hostVersion) -> std::optional<std::string> {
        kstd::auto_buffer<char, 1024> names;
        if (TR_GrabberClient::GetFMDatabases(names, hostVersion) != noErr)
            return std::nullopt;
        return std::string(names.data(), names.size());
    };
    link.makeDatabaseActive = [](long hostVersion, const std::string& windowName) {
        return TR_GrabberClient::MakeDatabaseActive(hostVersion, windowName);
    };
    link.activateHost = [](long hostVersion) { return TR_GrabberClient::ActivateFM(hostVersion); };
    link.openDatabase = [](long hostVersion, const fs::path& file) -> long {
        const std::optional<FSSpec> spec = SpecOfPath(file);
        return spec ? TR_GrabberClient::OpenDatabase(hostVersion, *spec) : long(fnfErr);
    };
    link.openWithApplication = [](const fs::path& file) -> long {
        const std::optional<FSSpec> spec = SpecOfPath(file);
        return spec ? long(OpenFile(&*spec)) : long(fnfErr);
    };
    link.launchHostFor = [](const fs::path& file) -> long {
        const std::optional<FSSpec> spec = SpecOfPath(file);
        FSSpec application;
        if (!spec || FindApplication(&*spec, &application) != noErr || RunApplication(&application) != noErr)
            return 0;
        // Launching does not tell which host generation came up, so each is asked for in turn and
        // 1 wins if both run. The answer 0 covers a failed launch as well as a host that is not
        // found.
        ProcessSerialNumber psn;
        if (TR_GrabberClient::GetFMPSN(&psn, 1) == noErr)
            return 1;
        if (TR_GrabberClient::GetFMPSN(&psn, 2) == noErr)
            return 2;
        return 0;
    };
    return link;
}

FM_Wizard::HostLink& TheHostLink()
{
    // Built on first use and then kept for the whole run; SetHostLink replaces its content in
    // place, so later calls to Link() see the new functions.
    static FM_Wizard::HostLink link = DefaultHostLink();
    return link;
}

const FM_Wizard::HostLink& Link()
{
    return TheHostLink();
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

// Turns the radio of that id on, or every radio off when the group has none of that id.
void SetRadio(LRadioGroupView& group, PaneIDT radioID)
{
    for (const auto& pane : group.GetSubPanes())
        if (auto* radio = dynamic_cast<LRadioButton*>(pane.get()); radio != nullptr && radio->GetPaneID() != radioID)
            radio->SetValue(0);
    group.SetCurrentRadioID(radioID);
}

void FillList(FM_Wizard::ListBox& list, const std::vector<std::string>& names)
{
    // Adjustment is held back while the rows change, so the list settles once at the end instead
    // of after each name.
    list.SetDeferAdjustment(true);
    list.RemoveAllRows();
    for (const std::string& name : names)
        list.InsertSiblingRow(list.GetWideOpenRowCount(), new FM_Wizard::FMStringListData(name), false);
    list.SetDeferAdjustment(false);
    list.Refresh();
}

std::vector<std::string> SplitAtLineFeeds(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces are left out: "a\n\nb\n" gives "a" and "b". A last line without a line feed
        // still counts.
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace

// The message goes out before the click is handled, so the wizard has noted the path field's text
// by the time the selection changes; PathFieldIsTarget compares against that text.
void FM_Wizard::ListBox::ClickSelf(const SMouseDown& click)
{
    BroadcastMessage(msg_WizardListClicked);
    FM_ComposerTreeViewBase::ClickSelf(click);
}

// Sends what the Continue button sends, so a double-click runs HandleContinueButton. As that can
// close the Assistant, nothing may follow the broadcast here.
void FM_Wizard::ListBox::DoubleClickCell(TableIndexT)
{
    BroadcastMessage(msg_WizardContinue);
}

void FM_Wizard::SetHostLink(HostLink link)
{
    // What the caller leaves out stays with the host link and the system.
    const HostLink defaults = DefaultHostLink();
    // Calling an empty std::function throws, and the wizard calls these without testing them, so
    // each gap is filled before the link is stored.
    if (!link.getDatabases)
        link.getDatabases = defaults.getDatabases;
    if (!link.makeDatabaseActive)
        link.makeDatabaseActive = defaults.makeDatabaseActive;
    if (!link.activateHost)
        link.activateHost = defaults.activateHost;
    if (!link.openDatabase)
        link.openDatabase = defaults.openDatabase;
    if (!link.openWithApplication)
        link.openWithApplication = defaults.openWithApplication;
    if (!link.launchHostFor)
        link.launchHostFor = defaults.launchHostFor;
    TheHostLink() = std::move(link);
}

void FM_Wizard::RunWizard(LCommander* super)
{
    // The constructor stores the new object in sSharedWizard itself. If its window could not be
    // made, deleting it clears the pointer again and a later call can retry. An Assistant that is
    // already open is only brought forward, and super is then not used.
    if (sSharedWizard == nullptr) {
        auto* wizard = new FM_Wizard(super);
        if (wizard->GetWindow() == nullptr) {
            delete wizard;
            return;
        }
    }
    sSharedWizard->GetWindow()->Show();
    sSharedWizard->GetWindow()->Select();
}

FM_Wizard::FM_Wizard(LCommander* super) : LSingleDoc(super)
{
    sSharedWizard = this;
    std::unique_ptr<LWindow> window = LWindow::CreateWindow(kWizardWindowID, this);
    if (window == nullptr)
        return;
    window->SetCloseHandler([this] { AttemptClose(); });
    SetWindow(std::move(window));
    GetWindow()->LinkListenerToControls(this);
    if (LMultiPanelView* panels = GetDialogMultiPanelView()) {
        // All panels are walked, not just the visible one, so that the lists and path fields of
        // later panels are connected before they are first shown.
        for (const auto& panel : panels->GetSubPanes()) {
            auto& view = static_cast<LView&>(*panel);
            for (PaneIDT id : {kDatabaseList, kTemplateList})
                if (auto* list = dynamic_cast<ListBox*>(view.FindPaneByID(id)))
                    list->AddListener(this);
            // Continue follows what is typed into a path field.
            if (auto* field = dynamic_cast<LEditText*>(view.FindPaneByID(kPathField)))
                field->AddAttachment(std::make_unique<FM_UpdateCommandStatusAttachment>());
        }
        panels->SwitchToPanel(1);
    }
    // A missing set of host menus is only reported; the window stays open, as the other panels do
    // not need those files.
    if (FM_FMMenuTemplateReader().GetCount() == 0)
        UFM_Alert::ShowAlert(kAlertCautionAlert, kNoTemplates, kInstallHint);
    UpdateButtons();
}

FM_Wizard::~FM_Wizard()
{
    if (sSharedWizard == this)
        sSharedWizard = nullptr;
}

LPane* FM_Wizard::GetDialogPane(PaneIDT id) const
{
    return GetWindow() != nullptr ? GetWindow()->FindPaneByID(id) : nullptr;
}

LMultiPanelView* FM_Wizard::GetDialogMultiPanelView() const
{
    return dynamic_cast<LMultiPanelView*>(GetDialogPane(kPanels));
}

unsigned short FM_Wizard::GetCurrentPanel() const
{
    const LMultiPanelView* panels = GetDialogMultiPanelView();
    return panels != nullptr ? static_cast<unsigned short>(panels->GetCurrentPanel()) : 0;
}

LPane* FM_Wizard::GetPanelPane(PaneIDT id) const
{
    const LMultiPanelView* panels = GetDialogMultiPanelView();
    const unsigned short panel = GetCurrentPanel();
    // Panels count from 1 and the sub-panes from 0, hence the range test and the - 1.
    // GetCurrentPanel gives 0 when there is no panel view, which ends here too.
    if (panels == nullptr || panel < 1 || panel > panels->GetSubPanes().size())
        return nullptr;
    return static_cast<LView&>(*panels->GetSubPanes()[panel - 1]).FindPaneByID(id);
}

LRadioGroupView* FM_Wizard::GetDialogRadioGroupView() const
{
    // Panel 2 has the mode radios in a group of its own id; other panels are searched for the kind
    // group, which panels 1 and 6 use.
    return dynamic_cast<LRadioGroupView*>(GetPanelPane(GetCurrentPanel() == 2 ? kModeGroup : kKindGroup));
}

FM_Wizard::ListBox* FM_Wizard::GetDialogListBox() const
{
    // Both ids are tried in the current panel, so the caller need not know which list it holds; on
    // a panel with neither the result is null.
    if (auto* list = dynamic_cast<ListBox*>(GetPanelPane(kDatabaseList)))
        return list;
    return dynamic_cast<ListBox*>(GetPanelPane(kTemplateList));
}

std::string FM_Wizard::PathFieldText() const
{
    const auto* field = dynamic_cast<LEditText*>(GetPanelPane(kPathField));
    return field != nullptr ? field->GetDescriptor() : std::string();
}

// The database list counts as the keyboard target while it is one and has a row selected,
// unless a path was typed since the list was clicked; otherwise the path field does.
bool FM_Wizard::PathFieldIsTarget() const
{
    // With the field empty at the click, mPathAtListClick is "" and the row counts. Typing "/a"
    // afterwards makes the texts differ, and the field counts although the row is still selected.
    const ListBox* list = GetDialogListBox();
    return list == nullptr || !list->IsTarget() || list->GetSelectedWideOpenRow() == 0 ||
           PathFieldText() != mPathAtListClick;
}

void FM_Wizard::ListenToMessage(MessageT message, void*)
{
    switch (message) {
    case msg_WizardContinue: HandleContinueButton(); break;
    case msg_WizardGoBack: HandleGoBackButton(); break;
    case msg_WizardChooseDocument: ChooseFile(128, false); break;
    // The second argument is true here because on panel 3 the chosen path competes with a selected
    // row of the list; panel 5 reads only its field.
    case msg_WizardChooseDatabase: ChooseFile(129, true); break;
    case msg_OK:
        if (FinishWizard() == Finish::kDone)
            Close();  // the Assistant is gone: nothing may follow
        break;
    case msg_Cancel: Skip(); break;
    case msg_WizardListClicked: mPathAtListClick = PathFieldText(); break;
    default: UpdateButtons(); break;  // radios and the like
    }
}

void FM_Wizard::ChooseFile(ResIDT typeListID, bool makeFieldTarget)
{
    const FM_FileTypeList types(typeListID);
    FM_FileChooser chooser(&types);
    // Without a chosen file the field, the selection and the buttons stay as they were.
    const std::optional<fs::path> file = chooser.AskOpenFile();
    if (!file)
        return;
    if (LPane* field = GetPanelPane(kPathField))
        field->SetDescriptor(file->string());
    // The field becomes the target: the list lets go of its row.
    if (makeFieldTarget) {
        // Row 0 means no selection. With that, PathFieldIsTarget answers true, and Continue opens
        // the chosen file rather than the database selected before.
        if (ListBox* list = GetDialogListBox())
            list->SelectCell(0);
        LCommander::SwitchTarget(GetWindow());
    }
    UpdateButtons();
}

void FM_Wizard::HandleContinueButton()
{
    const unsigned short panel = GetCurrentPanel();
    // Noted before any switch: Go Back on panel 6 returns to this panel, and SwitchingToPanel
    // refuses to switch unless it is in range.
    mPreviousPanel = panel;
    unsigned short next = panel;
    bool finish = false;
    switch (panel) {
    case 1:
        // Radios 1 to 5 lead to panels 2 to 6, so radio 3 opens panel 4, the templates. With no
        // radio on, next stays 1.
        if (const LRadioGroupView* group = GetDialogRadioGroupView())
            if (const PaneIDT radio = group->GetCurrentRadioID(); radio >= 1 && radio <= 5)
                next = static_cast<unsigned short>(radio + 1);
        break;
    case 2: {
        const auto* version = dynamic_cast<LPopupButton*>(GetPanelPane(kVersionPopup));
        const LRadioGroupView* mode = GetDialogRadioGroupView();
        if (version == nullptr || mode == nullptr)
            break;
        // The popup's text is the version part of a file name: "FileMaker Pro 5.5" with the Browse
        // radio on becomes "FileMaker Pro 5.5,Browse", and ReadTemplate adds the extension.
        const std::string versionName = version->GetMenuItemText(version->GetValue());
        std::string name = versionName;
        if (mode->GetCurrentRadioID() == kBrowseRadio)
            name += ",Browse";
        else if (mode->GetCurrentRadioID() == kFindRadio)
            name += ",Find";
        mMenuCode = FM_FMMenuTemplateReader().ReadTemplate(name, true);
        mResultKind = 0;
        // Stored before finishing, because if no document results, panel 2 is set up again and
        // takes its popup value and radio from these defaults.
        SetDefaultFMVersion(versionName);
        SetDefaultFMMode(mode->GetCurrentRadioID());
        finish = true;
        break;
    }
    // Only a database that was brought to the front or opened leads on to panel 6; otherwise the
    // same panel is set up again and the host is asked anew for its list.
    case 3:
        if (ContinueFromDatabasePanel())
            next = 6;
        break;
    case 4: {
        const ListBox* list = GetDialogListBox();
        const TableIndexT row = list != nullptr ? list->GetSelectedWideOpenRow() : 0;
        if (row == 0)
            break;
        // The rows hold whole file names, extension included, so none is added here.
        mMenuCode = FM_MenuTemplateReader().ReadTemplate(list->GetRowData(row)->GetName(), false);
        mResultKind = 0;
        finish = true;
        break;
    }
    case 5: mFile = PathFieldText(); mResultKind = 1; finish = true; break;
    case 6:
        if (const LRadioGroupView* group = GetDialogRadioGroupView()) {
            // The radio ids are not the result kinds: radio 1, the menu bar, becomes kind 4, while
            // 2 and 3 keep their numbers for the context and popup menus.
            switch (group->GetCurrentRadioID()) {
            case 1: mResultKind = 4; finish = true; break;
            case 2: mResultKind = 2; finish = true; break;
            case 3: mResultKind = 3; finish = true; break;
            }
        }
        break;
    }
    if (finish && FinishWizard() == Finish::kDone) {
        Close();  // the Assistant is gone: nothing may follow
        return;
    }
    // Also reached when next is still the current panel, after a failed finish or an incomplete
    // choice; the panel is then filled afresh.
    SwitchPanel(next, true);
}

bool FM_Wizard::ContinueFromDatabasePanel()
{
    // When this holds, PathFieldIsTarget has already established that the list exists and has a
    // row selected, so neither is tested again below.
    if (!PathFieldIsTarget()) {
        const ListBox* list = GetDialogListBox();
        return ActivateDatabase(list->GetRowData(list->GetSelectedWideOpenRow())->GetName());
    }
    const std::string path = PathFieldText();
    if (path.empty())
        return false;
    // The path may have been typed: only a file that is there goes to the host.
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        UFM_Alert::ShowAlert(kAlertStopAlert, kCanNotOpen, "");
        return false;
    }
    return OpenDatabaseFile(path);
}

bool FM_Wizard::ActivateDatabase(const std::string& fileName)
{
    std::string windowName = fileName;
    // The host is asked by window title, which can differ from the file name; GetFMWindowName
    // makes the change in place, on a copy.
    GetFMWindowName(windowName);
    if (Link().makeDatabaseActive(FMGetFileMakerVersion(), windowName) == 0)
        return true;
    UFM_Alert::ShowAlert(kAlertStopAlert, kHostNotResponding, "");
    return false;
}

bool FM_Wizard::OpenDatabaseFile(const fs::path& file)
{
    const HostLink& link = Link();
    const std::string name = file.filename().string();
    long hostVersion = FMGetFileMakerVersion();
    // The result is not looked at: whether the host can be reached shows in the openDatabase call
    // that follows.
    link.activateHost(hostVersion);
    if (link.openDatabase(hostVersion, file) == 0)
        return ActivateDatabase(name);
    // Before Mac OS X the system is asked to open the file with its application, and the database
    // is then activated under the host version already set.
    if (!AreWeOnOSX()) {
        if (link.openWithApplication(file) == 0)
            return ActivateDatabase(name);
        UFM_Alert::ShowAlert(kAlertStopAlert, kHostNotResponding, "");
        return false;
    }
    // Start the file's own application, then talk to whichever host generation came up.
    hostVersion = link.launchHostFor(file);
    if (hostVersion == 0)
        return false;
    // Must come before ActivateDatabase, which reads the stored version both to choose the host
    // and to form the window's title. The setting stays changed even if opening then fails.
    FMSetFileMakerVersion(hostVersion);
    link.activateHost(hostVersion);
    if (link.openDatabase(hostVersion, file) == 0)
        return ActivateDatabase(name);
    UFM_Alert::ShowAlert(kAlertStopAlert, kHostNotResponding, "");
    return false;
}

// Asks the application for the document; a template or file that gives none keeps the
// Assistant open, the application having said why.
FM_Wizard::Finish FM_Wizard::FinishWizard()
{
    LCommander* application = GetSuperCommander();
    if (application == nullptr)
        return Finish::kStay;
    // For menu code, success is judged by the number of open documents: if it has not grown after
    // the command, none was made.
    const size_t documentsBefore = LDocument::GetDocumentList().size();
    switch (mResultKind) {
    case 0:
        application->ObeyCommand(cmd_NewFromCode, &mMenuCode);
        return LDocument::GetDocumentList().size() > documentsBefore ? Finish::kDone : Finish::kStay;
    case 1: {
        std::error_code error;
        if (!fs::is_regular_file(mFile, error)) {
            UFM_Alert::ShowAlert(kAlertStopAlert, kCanNotOpen, "");
            return Finish::kStay;
        }
        application->ObeyCommand(cmd_NewFromFile, &mFile);
        // Looked up by file rather than by count, so a file whose document was already open also
        // counts as done, although the list need not grow.
        return FM_ComposerApp::FindDocumentOfFile(mFile) != nullptr ? Finish::kDone : Finish::kStay;
    }
    // Kinds 2, 3 and 4 start from nothing that could fail to load, so their outcome is not checked
    // and the Assistant closes.
    case 2: application->ObeyCommand(cmd_NewContextMenu, nullptr); break;
    case 3: application->ObeyCommand(cmd_NewPopupMenu, nullptr); break;
    default: application->ObeyCommand(cmd_NewMenuBar, nullptr); break;
    }
    return Finish::kDone;
}

void FM_Wizard::Skip()
{
    const short answer = UFM_Alert::ShowAlert(kAlertNoteAlert, kSkipQuestion, "", "This Time", "Cancel", "Always");
    // An answer other than the two ways to skip, Cancel included, leaves the Assistant open and
    // the startup setting untouched.
    if (answer != kSkipThisTime && answer != kSkipAlways)
        return;
    if (answer == kSkipAlways)
        SetFMShowWizardOnStartup(false);
    // Fetched before Close(), since this object may not be asked for it afterwards; the command is
    // sent through the local pointer.
    LCommander* application = GetSuperCommander();
    Close();
    if (application != nullptr)
        application->ObeyCommand(cmd_SelectDocType, nullptr);
}

void FM_Wizard::HandleGoBackButton()
{
    const unsigned short panel = GetCurrentPanel();
    unsigned short back = panel;
    // Panels 2 to 5 are entered from panel 1, so that is where they return. Panel 6 can follow
    // panel 1 or panel 3, so it needs mPreviousPanel.
    if (panel >= 2 && panel <= 5)
        back = 1;
    else if (panel == 6)
        back = mPreviousPanel;
    SwitchPanel(back, false);
}

bool FM_Wizard::SwitchingToPanel(unsigned short)
{
    LCommander::SetUpdateCommandStatus(true);
    const LMultiPanelView* panels = GetDialogMultiPanelView();
    return panels != nullptr && mPreviousPanel >= 1 && mPreviousPanel <= 6 && mPreviousPanel <= panels->CountPanels();
}

// The view switches first, because SwitchedToPanel finds its panes through the current panel and
// would otherwise fill the one being left. The buttons come last, as they depend on what was
// filled in.
void FM_Wizard::SwitchPanel(unsigned short panel, bool linkControls)
{
    if (!SwitchingToPanel(panel))
        return;
    GetDialogMultiPanelView()->SwitchToPanel(panel);
    if (linkControls)
        GetWindow()->LinkListenerToControls(this);
    SwitchedToPanel(panel);
    UpdateButtons();
}

void FM_Wizard::SwitchedToPanel(unsigned short panel)
{
    switch (panel) {
    case 2: {
        if (LRadioGroupView* mode = GetDialogRadioGroupView())
            SetRadio(*mode, PaneIDT(GetDefaultFMMode()));
        auto* version = dynamic_cast<LPopupButton*>(GetPanelPane(kVersionPopup));
        if (version == nullptr)
            break;
        std::string wanted;
        GetDefaultFMVersion(wanted);
        // Refilling the popup changes its value; with broadcasting off, these steps do not reach
        // ListenToMessage as if the user had chosen something.
        version->StopBroadcasting();
        version->DeleteAllMenuItems();
        SInt32 chosen = 0;
        for (const std::string& name : FM_FMMenuTemplateReader().GetVersionNames()) {
            version->AppendMenuItem(name);
            if (name == wanted)
                chosen = version->CountMenuItems();
        }
        // Items count from 1 and 0 means not found. With "5.5", "6" and "10" in the popup, a
        // wanted "6" gives 2, an unknown name falls back to 1, and an empty popup gets 0.
        version->SetValue(chosen != 0 ? chosen : version->CountMenuItems() > 0 ? 1 : 0);
        version->StartBroadcasting();
        break;
    }
    case 3:
        if (ListBox* list = GetDialogListBox()) {
            const long hostVersion = FMGetFileMakerVersion();
            const std::optional<std::string> names = Link().getDatabases(hostVersion);
            // A host that does not answer is treated as an empty list, which also clears rows left
            // from an earlier visit; the note below then gives the reason.
            FillList(*list, SplitAtLineFeeds(names.value_or("")));
            if (LPane* note = GetPanelPane(kDatabaseNote))
                note->SetDescriptor(names ? "" : FMNoHostAnsweredNote(hostVersion));
            LCommander::SwitchTarget(list);
        }
        break;
    case 4:
        if (ListBox* list = GetDialogListBox()) {
            const FM_MenuTemplateReader templates;
            std::vector<std::string> names;
            for (unsigned long i = 0; i < templates.GetCount(); ++i)
                names.push_back(templates.GetFileNameAtIndex(i));
            FillList(*list, names);
            LCommander::SwitchTarget(list);
        }
        break;
    }
}

void FM_Wizard::GetFMWindowName(std::string& name)
{
    // Only for host setting 1 are titles taken to lack the extension; for any other the file name
    // is used unchanged.
    if (FMGetFileMakerVersion() != 1)
        return;
    for (const char* extension : kNewHostExtensions) {
        const size_t length = std::strlen(extension);
        // "Sales.fp7" becomes "Sales". The name must be longer than the extension, so a file
        // called just ".fp7" keeps its name rather than ending up empty.
        if (name.size() > length && EndsWithIgnoringCase(name, extension)) {
            name.resize(name.size() - length);
            return;
        }
    }
}

void FM_Wizard::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    switch (command) {
    // The Assistant counts as a document to the framework but has nothing to save, print or close
    // by menu, so these are switched off before the base class can enable them.
    case cmd_Close:
    case cmd_Save:
    case cmd_SaveAs:
    case cmd_PageSetup:
    case cmd_Print:
    case kPrintOne:
        status.enabled = false;
        break;
    // The window's own buttons.
    case msg_Cancel: status.enabled = true; break;
    case msg_WizardGoBack: status.enabled = CanGoBack(); break;
    case msg_WizardContinue: status.enabled = CanContinue(); break;
    default: LSingleDoc::FindCommandStatus(command, status); break;
    }
    // Typing in a path field asks for a command-status update, and through this call the Continue
    // button follows the text.
    UpdateButtons();
}

void FM_Wizard::UpdateButtons()
{
    LPane* cancel = GetDialogPane(kCancelButton);
    LPane* goBack = GetDialogPane(kGoBackButton);
    LPane* next = GetDialogPane(kContinueButton);
    // Without a window each lookup gives null, so the method can be called at any stage; the
    // buttons change together or not at all.
    if (cancel == nullptr || goBack == nullptr || next == nullptr)
        return;
    cancel->Enable();
    CanGoBack() ? goBack->Enable() : goBack->Disable();
    CanContinue() ? next->Enable() : next->Disable();
}

bool FM_Wizard::CanGoBack() const
{
    return GetCurrentPanel() != 1;
}

bool FM_Wizard::CanContinue() const
{
    const ListBox* list = GetDialogListBox();
    switch (GetCurrentPanel()) {
    case 1: {
        const LRadioGroupView* group = GetDialogRadioGroupView();
        return group != nullptr && group->GetCurrentRadioID() != 0;
    }
    // Either a selected row that counts or some text in the path field is enough; whether the file
    // exists is tested only on Continue.
    case 3: return !PathFieldIsTarget() || !PathFieldText().empty();
    case 4: return list != nullptr && list->GetSelectedWideOpenRow() != 0;
    case 5: return !PathFieldText().empty();
    }
    // Panels 2 and 6 end up here, so Continue stays enabled on them. With no radio on in panel 6,
    // HandleContinueButton sets up the same panel again.
    return true;
}
