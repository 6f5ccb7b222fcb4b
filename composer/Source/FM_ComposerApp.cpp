/*
 * Turns start-up, menu choices and dialog answers into documents and windows. Commands arrive in
 * ObeyCommand, which first takes the items of the recent and Help menus, then the application's
 * own commands, and leaves the rest to LDocApplication. Code from a file, a template or a caller
 * is tried as a menu bar, a context menu and a pop-up menu in turn, and an alert tells when none
 * fits. The recent files live in one shared list: the menu is rebuilt from it at each menu update,
 * and Run saves it once the event loop has ended.
 */
#include "FM_ComposerApp.h"

#include "FMRecentFilesList.h"
#include "FM_ComposerDocument.h"
#include "FM_FileChooser.h"
#include "FM_Preferences.h"
#include "FM_PreferencesWindow.h"
#include "FM_SmallPanes.h"
#include "FM_TemplateReader.h"
#include "FM_Wizard.h"
#include "UFM_DialogHandler.h"
#include "pp/LFile.h"
#include "pp/UException.h"

#include <optional>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// POSIX leaves this declaration to the program. The opener gets the same environment, and with it
// the variables of the desktop session.
extern char** environ;

namespace {

constexpr const char* kCanNotOpen = "Can not open document";
constexpr const char* kManualName = "Loomwright 2 Manual.pdf";
constexpr const char* kNoManual = "The Loomwright manual could not be found.";
constexpr const char* kWebPage = "https://www.kestro.com/loomwright/";
constexpr const char* kNoVersion = "2.0";

// How long the desktop's opener may take to say whether it could open something; one that runs
// the viewer itself is left to it after that.
constexpr int kOpenerAnswerMilliseconds = 3000;

// Hands a file or an address to the desktop's opener, without a shell in between. Answers why
// it could not be opened; nothing when it was handed on.
std::optional<std::string> OpenWithDesktop(const std::string& target)
{
    char opener[] = "xdg-open";
    // The argument array takes writable strings, hence the local copies. The target travels as one
    // argument, so blanks and quotes in a path need no escaping.
    std::string argument = target;
    char* argv[] = {opener, argument.data(), nullptr};
    pid_t pid = 0;
    // The call returns its error number instead of setting errno, and it looks the program up in
    // PATH.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        return std::string("The program xdg-open, which hands it to the desktop, is not installed (it comes with "
                           "xdg-utils). Open it yourself: ") + target;
    int status = 0;
    // Checks up to 300 times, 10 ms apart. The caller waits meanwhile, so the interface stands
    // still for about 3 seconds at most.
    for (int waited = 0; waited < kOpenerAnswerMilliseconds; waited += 10) {
        // With WNOHANG the call gives 0 while the child runs and its pid once it has ended. That
        // also reaps the child, so the returns below leave no zombie.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return std::nullopt;
            // An end by a signal is reported the way shells do, as 128 plus the signal: signal 15
            // gives 143.
            return "The desktop has no program to open it (xdg-open ended with status " +
                   std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                   "). Open it yourself: " + target;
        }
        usleep(10 * 1000);
    }
    // Still running: it shows the file itself. Reaped whenever it ends.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return std::nullopt;
}

// Tries the kinds in order; the first whose construction succeeds keeps the document. The
// framework's exception means "not this kind"; anything else goes to the caller.
template <class Make>
FM_ComposerDocument* FirstKindThatReads(Make make)
{
    try {
        // The null pointer carries nothing but the document type, which the callable takes from
        // its parameter. The callable may run three times with the same input, so it must not use
        // that input up.
        return make(static_cast<FM_ComposerMenuBarDocument*>(nullptr));
    } catch (const LException&) {
    }
    try {
        return make(static_cast<FM_ComposerContextMenuDocument*>(nullptr));
    } catch (const LException&) {
    }
    try {
        return make(static_cast<FM_ComposerPopupMenuDocument*>(nullptr));
    } catch (const LException&) {
    }
    // All three kinds refused; the callers turn this into an alert.
    return nullptr;
}

// The system's texts come without a full stop.
std::string WithFullStop(std::string text)
{
    // "Is a directory" gains a full stop, text that already ends in one stays as it is, and empty
    // text stays empty.
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

// "Can not open document", with the file's name and the reason as the detail.
void CanNotOpenAlert(const fs::path& file, const std::string& reason)
{
    UFM_Alert::ShowAlert(kAlertStopAlert, kCanNotOpen, "\"" + file.filename().string() + "\": " + reason);
}

}  // namespace

FM_ComposerApp::FM_ComposerApp()
{
    RegisterComposerResources();
    RegisterComposerClasses();
    MakeMenuBar();
    LCommander::SwitchTarget(this);  // commands reach the application while no window is open
}

FM_ComposerApp::~FM_ComposerApp()
{
    // Both windows have close handlers that refer to this object, so they go while it is still
    // whole.
    mAboutBox.reset();
    mPreferences.reset();
    // The front is read anew each time because closing takes a document off the list. A Close that
    // left its document listed would keep this loop running for ever.
    while (!LDocument::GetDocumentList().empty())
        LDocument::GetDocumentList().front()->Close();
}

int FM_ComposerApp::Run()
{
    const int exitCode = LDocApplication::Run();
    // Changes to the list reach the settings here, after the event loop; an exception out of the
    // base Run would pass this by.
    FMRecentFilesList::Instance().SavePreferences();
    return exitCode;
}

void FM_ComposerApp::StartUp()
{
    if (GetFMShowWizardOnStartup())
        RunWizard();
    else
        SelectDocumentType();
}

void FM_ComposerApp::DoReopenApp()
{
    // One visible window is enough to do nothing; hidden windows do not count.
    for (LWindow* window : LWindow::GetWindowList())
        if (window->IsVisible())
            return;
    ObeyCommand(cmd_SelectDocType, nullptr);
}

void FM_ComposerApp::RunWizard()
{
    FM_Wizard::RunWizard(this);
}

void FM_ComposerApp::SelectDocumentType()
{
    long command = 0;
    // OK without a chosen type leaves the command at 0, and then nothing is made, just as after
    // Cancel.
    if (UFM_SelectDocTypeDialog::RunModalDialog(this, command) == msg_OK && command != 0)
        ObeyCommand(CommandT(command), nullptr);
}

void FM_ComposerApp::MakeNewDocument()
{
    FM_ComposerDocument::MakeNew<FM_ComposerMenuBarDocument>(this);
}

void FM_ComposerApp::MakeNewContextMenuDocument()
{
    FM_ComposerDocument::MakeNew<FM_ComposerContextMenuDocument>(this);
}

void FM_ComposerApp::MakeNewPopupMenuDocument()
{
    FM_ComposerDocument::MakeNew<FM_ComposerPopupMenuDocument>(this);
}

FM_ComposerDocument* FM_ComposerApp::MakeNewDocumentFromCode(const std::string& code)
{
    // The lambda is instantiated once for each kind. The stated return type turns the three
    // document pointers into the common base pointer that FirstKindThatReads returns.
    return FirstKindThatReads([&](auto* kind) -> FM_ComposerDocument* {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return FM_ComposerDocument::MakeFromCode<Kind>(this, code);
    });
}

FM_ComposerDocument* FM_ComposerApp::FindDocumentOfFile(const fs::path& file)
{
    return FM_ComposerDocument::FindDocumentOfFile(file);
}

void FM_ComposerApp::OpenDocument(const fs::path& file)
{
    // A file that is already open comes to the front, so no second document edits the same file.
    if (FM_ComposerDocument* open = FindDocumentOfFile(file)) {
        open->GetWindow()->Select();
        return;
    }
    std::string code;
    // The file is read once, before the kinds are tried, so a read error is reported as such and
    // not as code that does not fit.
    if (const std::error_code error = LFile(file).ReadAll(&code)) {
        CanNotOpenAlert(file, WithFullStop(error.message()));
        return;
    }
    FM_ComposerDocument* document = FirstKindThatReads([&](auto* kind) -> FM_ComposerDocument* {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        return FM_ComposerDocument::MakeFromFile<Kind>(this, file, code);
    });
    // The reason is worked out only after every kind has refused; if none is found, the alert
    // shows just the file's name.
    if (document == nullptr)
        CanNotOpenAlert(file, FM_WhyCodeWouldNotOpen(std::nullopt, code).value_or(""));
    else
        document->GetWindow()->Select();
}

// Documents print nothing; the request opens the file as a menu bar.
void FM_ComposerApp::PrintDocument(const fs::path& file)
{
    std::string code;
    // A failure is thrown here rather than shown, so the caller has to handle it. The same goes
    // for an exception from code that is not a menu bar.
    if (const std::error_code error = LFile(file).ReadAll(&code))
        throw LException(err_AssertFailed, error.message());
    FM_ComposerDocument::MakeFromFile<FM_ComposerMenuBarDocument>(this, file, code);
}

void FM_ComposerApp::ChooseDocument()
{
    const FM_FileTypeList types(128);
    FM_FileChooser chooser(&types);
    // A cancelled chooser gives no file, and nothing happens.
    if (const std::optional<fs::path> file = chooser.AskOpenFile())
        OpenDocument(*file);
}

void FM_ComposerApp::ChooseTemplate()
{
    const FM_FileTypeList types(130);
    FM_FileChooser chooser(&types);
    fs::path folder;
    // If the program's folder is unknown, the path stays empty and the chooser is still shown.
    if (FM_TemplateReader::GetApplicationFolder(folder))
        folder /= kTemplatesFolder;
    if (const std::optional<fs::path> file = chooser.AskOpenFile(folder))
        OpenTemplate(*file);
}

// A template that cannot be read, or whose code no kind reads, is reported rather than
// ignored: otherwise the user sees nothing happen.
void FM_ComposerApp::OpenTemplate(const fs::path& file)
{
    // Only the code is handed on, not the path, so the new document has no tie to the template
    // file.
    std::string code;
    if (const std::error_code error = LFile(file).ReadAll(&code))
        CanNotOpenAlert(file, WithFullStop(error.message()));
    else if (MakeNewDocumentFromCode(code) == nullptr)
        CanNotOpenAlert(file, FM_WhyCodeWouldNotOpen(std::nullopt, code).value_or(""));
}

// Neither Help item may end in silence: what could not be found or opened is said.
void FM_ComposerApp::OpenManual()
{
    fs::path folder;
    if (!FM_TemplateReader::GetApplicationFolder(folder)) {
        UFM_Alert::ShowAlert(kAlertNoteAlert, kNoManual, "The folder of the Loomwright program could not be found.");
        return;
    }
    const fs::path manual = folder / kManualName;
    std::error_code error;
    // A lookup error counts as a missing manual, because the call then gives false instead of
    // throwing.
    if (!fs::is_regular_file(manual, error)) {
        UFM_Alert::ShowAlert(kAlertNoteAlert, kNoManual,
                             "There is no \"" + std::string(kManualName) + "\" in " + folder.string() +
                                 ": this copy of Loomwright was built without its manual.");
        return;
    }
    if (const std::optional<std::string> why = OpenWithDesktop(manual.string()))
        UFM_Alert::ShowAlert(kAlertNoteAlert, "The Loomwright manual could not be opened.", *why);
}

void FM_ComposerApp::OpenWebPage()
{
    if (const std::optional<std::string> why = OpenWithDesktop(kWebPage))
        UFM_Alert::ShowAlert(kAlertNoteAlert, "The Loomwright web page could not be opened.", *why);
}

void FM_ComposerApp::ShowAboutBox()
{
    if (mAboutBox == nullptr) {
        mAboutBox = LWindow::CreateWindow(kAboutBoxID, this);
        if (mAboutBox == nullptr)
            return;
        // Closing destroys the window and empties the pointer, so the next request builds a new
        // one. Until then a repeated request brings the existing window forward.
        mAboutBox->SetCloseHandler([this] { mAboutBox.reset(); });
        if (LPane* version = mAboutBox->FindPaneByID(3))
            version->SetDescriptor(kNoVersion);
    }
    mAboutBox->Show();
    mAboutBox->Select();
}

void FM_ComposerApp::DoPreferences()
{
    if (mPreferences == nullptr) {
        mPreferences = LWindow::CreateWindow(FM_PreferencesWindow::kLayoutID, this);
        if (mPreferences == nullptr)
            return;
        // Closing stores the settings: the window does it as it ends.
        mPreferences->SetCloseHandler([this] { mPreferences.reset(); });
    }
    mPreferences->Show();
    mPreferences->Select();
}

void FM_ComposerApp::MakeMenuBar()
{
    LDocApplication::MakeMenuBar();
    // Looks the recent menu up in mMenuBar, so it has to follow the base call that makes the bar.
    RebuildRecentMenu();
    AddWindowMenu();
}

void FM_ComposerApp::UpdateMenus()
{
    // Done before the base's update, so that the base works on the new items.
    RebuildRecentMenu();
    LDocApplication::UpdateMenus();
}

void FM_ComposerApp::RebuildRecentMenu()
{
    LMenu* menu = mMenuBar.FindMenu(kRecentMenuID);
    if (menu == nullptr)
        return;
    // Takes items off the top until just the bottom one is left, which stays in the menu for good.
    while (menu->Items().size() > 1)
        menu->RemoveItem(1);
    // A separator goes above that item and the files go above the separator, in list order: files
    // a and b give a, b, separator, bottom item. So menu item n is list entry n - 1, which
    // ObeyCommand relies on.
    menu->InsertItem(0, SMenuItem{"-"});
    FMRecentFilesList& recent = FMRecentFilesList::Instance();
    fs::path file;
    for (unsigned long i = 0; recent.GetItemAtIndex(i, &file); ++i)
        menu->InsertItem(i, SMenuItem{file.filename().string()});
    // Two items mean that no file was added, so the separator has nothing to separate and goes.
    // One file would already make three.
    if (menu->Items().size() == 2)
        menu->RemoveItem(1);
}

void FM_ComposerApp::HelpItem(size_t item)
{
    // Items with other numbers do nothing, but ObeyCommand still counts them as handled. The
    // numbers are positions, so they must change along with the Help menu's layout.
    switch (item) {
    case 1: OpenManual(); break;
    case 2: OpenWebPage(); break;
    case 4: RunWizard(); break;
    }
}

Boolean FM_ComposerApp::ObeyCommand(CommandT command, void* ioParam)
{
    ResIDT menuID = 0;
    size_t item = 0;
    if (LMenu::IsSyntheticCommand(command, &menuID, &item)) {
        if (menuID == kRecentMenuID) {
            fs::path file;
            // Items count from 1 and the list from 0. An item below the files gives an index past
            // the end, and item 0 would wrap to a huge one; both are refused. The path is a copy,
            // so it stays good if opening changes the list.
            if (FMRecentFilesList::Instance().GetItemAtIndex(item - 1, &file))
                OpenDocument(file);
            return true;
        }
        if (menuID == kHelpMenuID) {
            HelpItem(item);
            return true;
        }
    }
    switch (command) {
    case cmd_NewMenuBar: MakeNewDocument(); return true;
    case cmd_NewContextMenu: MakeNewContextMenuDocument(); return true;
    case cmd_NewPopupMenu: MakeNewPopupMenuDocument(); return true;
    // The code comes as a std::string behind ioParam; a null pointer gets the same alert as code
    // that does not read.
    case cmd_NewFromCode:
        // Code that no kind reads is reported, not dropped in silence.
        if (ioParam == nullptr || MakeNewDocumentFromCode(*static_cast<std::string*>(ioParam)) == nullptr)
            UFM_Alert::ShowAlert(kAlertStopAlert, kCanNotOpen, "");
        return true;
    // Here ioParam has to point to a path, not a string, since the cast cannot check it. Null is
    // ignored.
    case cmd_NewFromFile:
        if (ioParam != nullptr)
            OpenDocument(*static_cast<fs::path*>(ioParam));
        return true;
    case cmd_NewFromTemplate: ChooseTemplate(); return true;
    case cmd_SelectDocType: SelectDocumentType(); return true;
    case cmd_ClearRecent:
        FMRecentFilesList::Instance().DeleteAllItems();
        // Asks for a menu update, in which UpdateMenus rebuilds the recent menu from the emptied
        // list.
        LCommander::SetUpdateCommandStatus(true);
        return true;
    // The item itself does nothing; the files under it arrive as synthetic commands and are
    // handled above.
    case cmd_RecentItems: return true;
    }
    return LDocApplication::ObeyCommand(command, ioParam);
}

void FM_ComposerApp::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    ResIDT menuID = 0;
    size_t item = 0;
    // Items of these two menus are enabled without a look at the file or the manual; a missing one
    // is reported when the item is chosen.
    if (LMenu::IsSyntheticCommand(command, &menuID, &item) && (menuID == kRecentMenuID || menuID == kHelpMenuID)) {
        status.enabled = true;
        return;
    }
    switch (command) {
    case cmd_NewMenuBar:
    case cmd_NewContextMenu:
    case cmd_NewPopupMenu:
    case cmd_NewFromTemplate:
    case cmd_RecentItems:
        status.enabled = true;
        return;
    case cmd_ClearRecent:
        status.enabled = FMRecentFilesList::Instance().CountItems() != 0;
        return;
    }
    LDocApplication::FindCommandStatus(command, status);
}
