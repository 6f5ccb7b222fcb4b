// Composer documents and the application: kinds, names and titles, files saved and opened, the
// code panel, save failures that keep the old file, and the application's commands.
#include "DocumentFixture.h"
#include "FM_ComposerItemData.h"
#include "FM_ComposerSourceView.h"
#include "FM_ComposerTreeView.h"
#include "FM_Preferences.h"
#include "UFM_DialogHandler.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each kind saved, reopened and saved again gives the same bytes, which are the golden file.
TEST_F(Documents, EachKindSavesReopensAndSavesAgainByteForByte)
{
    // The code is held by reference because the three texts are named constants that outlive the
    // table; the other tables mix in texts built on the spot and hold strings by value.
    struct Case {
        const std::string& code;
        const char* golden;
        const char* typeString;
    };
    const Case cases[] = {{kBar, "bar.trmb", "Main Menu"},
                          {kContext, "context.trmn", "Context Menu"},
                          {kPopup, "popup.trmn", "Popup Menu"}};
    for (const Case& c : cases) {
        FM_ComposerDocument* document = FromCode(c.code);
        ASSERT_NE(document, nullptr) << c.golden;
        EXPECT_TRUE(document->IsModified());
        const fs::path file = mFolder / c.golden;
        ASSERT_TRUE(SaveAs(*document, file)) << c.golden;
        const std::string saved = ReadFile(file);
        const fs::path golden = fs::path(COMPOSER_GOLDEN_DIR) / c.golden;
        // With KST_UPDATE_GOLDEN set, the golden file is replaced by what was just saved, so the
        // comparison below holds by construction in such a run. The new golden file has to be
        // checked by eye; the reopen half of the test still does its work.
        if (std::getenv("KST_UPDATE_GOLDEN") != nullptr)
            WriteFile(golden, saved);
        EXPECT_EQ(saved, ReadFile(golden)) << c.golden;
        EXPECT_EQ(saved.find('\0'), std::string::npos);
        // The test texts are written with line feeds and pass through CR(), so a line feed in the
        // saved file would come from the writer.
        EXPECT_EQ(saved.find('\n'), std::string::npos) << "lines end in CR";
        // The title is the file name, a dash and the type, so the first case gives "bar.trmb -
        // Main Menu".
        EXPECT_EQ(document->GetWindow()->GetDescriptor(), std::string(c.golden) + " - " + c.typeString);
        EXPECT_FALSE(document->IsModified());
        // The document has to be closed first: opening a file that is already open only brings its
        // document to the front, and the saved bytes would not be read.
        document->Close();

        mApp->OpenDocument(file);
        FM_ComposerDocument* reopened = Front();
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetDocumentTypeString(), std::string(c.typeString));
        EXPECT_FALSE(reopened->GetWindow()->GetModifiedMark());
        // Nothing was edited, so the mark is set by hand. The second save then writes from the
        // outline that was read from the file, which shows that reading lost nothing.
        reopened->SetModified(true);
        ASSERT_TRUE(reopened->Save());
        EXPECT_EQ(ReadFile(file), saved) << c.golden;
        reopened->Close();
    }
}

TEST_F(Documents, NewDocumentsAreNumberedByKindAndTitledWithTheirType)
{
    // The documents stay open from step to step, and each kind counts for itself: the first has no
    // number, the second gets 2. The last step comes after two context menus and a popup and still
    // gives 3, because only menu bars count towards it.
    const std::pair<CommandT, const char*> steps[] = {
        {cmd_NewMenuBar, "Untitled Menu Bar - Main Menu"},
        {cmd_NewMenuBar, "Untitled Menu Bar 2 - Main Menu"},
        {cmd_NewContextMenu, "Untitled Context Menu - Context Menu"},
        {cmd_NewContextMenu, "Untitled Context Menu 2 - Context Menu"},
        {cmd_NewPopupMenu, "Untitled Popup Menu - Popup Menu"},
        {cmd_NewMenuBar, "Untitled Menu Bar 3 - Main Menu"},
    };
    for (const auto& [command, title] : steps) {
        mApp->ObeyCommand(command, nullptr);
        EXPECT_EQ(Front()->GetWindow()->GetDescriptor(), title);
        // The window's mark and IsModified differ on purpose here: a document without a file shows
        // the mark, while IsModified stays false until something is edited.
        EXPECT_TRUE(Front()->GetWindow()->GetModifiedMark()) << "never saved";
        EXPECT_FALSE(Front()->IsModified());
    }
}

TEST_F(Documents, TheSuggestedNameGetsTheExtensionUnlessItEndsInIt)
{
    struct Case {
        CommandT kind;
        const char* name;
        const char* suggested;
    };
    // The comparison ignores case, so "Bar.TRMB" stays as typed. The extension of another kind
    // counts as part of the name and is not replaced: a menu bar named "x.trmn" becomes
    // "x.trmn.trmb".
    const Case cases[] = {{cmd_NewMenuBar, "Bar", "Bar.trmb"},
                          {cmd_NewMenuBar, "Bar.TRMB", "Bar.TRMB"},
                          {cmd_NewMenuBar, "x.trmn", "x.trmn.trmb"},
                          {cmd_NewContextMenu, "Ctx", "Ctx.trmn"},
                          {cmd_NewPopupMenu, "P.Trmn", "P.Trmn"}};
    for (const Case& c : cases) {
        mApp->ObeyCommand(c.kind, nullptr);
        Front()->SetDescriptor(c.name);
        EXPECT_EQ(Front()->AppendExtention(Front()->GetExtension()), c.suggested);
    }
}

// The first statement decides the kind, not the extension; a file open already comes to the
// front; what is no menu code opens nothing and says so.
TEST_F(Documents, FilesOpenAsTheKindTheirCodeIs)
{
    struct Case {
        const char* name;
        std::string code;
        const char* typeString;  // null: not opened
    };
    const Case cases[] = {
        {"bar.trmn", kBar, "Main Menu"},
        {"popup.trmb", kPopup, "Popup Menu"},
        {"context.txt", kContext, "Context Menu"},
        {"empty.trmb", "", nullptr},
        {"text.trmb", "Dear reader,\r", nullptr},
        {"broken.trmb", CR("FM_MENUBAR()\n{\nFM_MENU(\"A\")\n{\nFM_MENUITEM(FM_NO_SUCH_COMMAND)\n}\n}\n"), nullptr},
    };
    for (const Case& c : cases) {
        WriteFile(mFolder / c.name, c.code);
        UModalAlerts::ClearAlertsShown();
        // Documents from earlier cases stay open, so the count is compared with the one before
        // this file and not with a fixed number.
        const size_t before = DocumentCount();
        mApp->OpenDocument(mFolder / c.name);
        if (c.typeString == nullptr) {
            EXPECT_EQ(DocumentCount(), before) << c.name << " opened as " << Front()->GetDocumentTypeString();
            EXPECT_EQ(LastAlert(), "Can not open document") << c.name;
            continue;
        }
        // This has to stop the test on failure: without a new document, Front() below would be one
        // from an earlier case, or none.
        ASSERT_EQ(DocumentCount(), before + 1) << c.name;
        EXPECT_EQ(Front()->GetDocumentTypeString(), std::string(c.typeString)) << c.name;
        EXPECT_EQ(Front()->GetDescriptor(), c.name);
    }
    FM_ComposerDocument* bar = FM_ComposerApp::FindDocumentOfFile(mFolder / "bar.trmn");
    ASSERT_NE(bar, nullptr);
    const size_t open = DocumentCount();
    // The "." makes a different spelling of the same path, so the match can not be a plain
    // comparison of the text. The popup and context documents were opened later and lie in front,
    // so the last check shows that this one really moved forward.
    mApp->OpenDocument(mFolder / "." / "bar.trmn");
    EXPECT_EQ(DocumentCount(), open);
    EXPECT_EQ(LWindow::GetWindowList().front(), bar->GetWindow());
}

TEST_F(Documents, EditsInTheCodePanelMarkTheDocumentAndReadBackWhenSwitching)
{
    mApp->ObeyCommand(cmd_NewMenuBar, nullptr);
    FM_ComposerDocument& document = *Front();
    // Tab 2 is the code panel and tab 1 the outline. Showing the code must not count as an edit,
    // which is checked before the text is touched.
    SwitchTab(document, 2);
    ASSERT_TRUE(document.IsCodePanelShown());
    EXPECT_FALSE(document.IsModified());
    document.GetCodePanel()->UserEditedText("FM_MENUBAR()\n{\nFM_MENU(\"Added\")\n{\nFM_MENUITEM(FM_COPY)\n}\n}\n");
    EXPECT_TRUE(document.IsModified());
    SwitchTab(document, 1);
    EXPECT_FALSE(document.IsCodePanelShown());
    EXPECT_EQ(DumpRows(*document.GetOutline()), "Added\n  Copy\n");
    EXPECT_TRUE(document.IsModified()) << "the edit is still unsaved";
}

// Code of another kind, or code that does not read, keeps the code panel and says why.
TEST_F(Documents, CodeThatDoesNotReadKeepsTheCodePanel)
{
    struct Case {
        std::string code;
        std::string alert;
    };
    const Case cases[] = {
        {kPopup, "Menu type can not be changed. Create a new menu document to change the menu type."},
        {CR("FM_MENUBAR()\n{\nFM_MENU(\"A\")\n{\nFM_MENUITEM(FM_NO_SUCH_COMMAND)\n}\n}\n"), "Syntax incorrect in line 5"},
    };
    for (const Case& c : cases) {
        mApp->ObeyCommand(cmd_NewMenuBar, nullptr);
        FM_ComposerDocument& document = *Front();
        SwitchTab(document, 2);
        document.GetCodePanel()->UserEditedText(c.code);
        UModalAlerts::ClearAlertsShown();
        SwitchTab(document, 1);
        EXPECT_TRUE(document.IsCodePanelShown()) << c.alert;
        // The tab control has already taken the value 1 from the click, so a refused switch must
        // set it back to 2; otherwise the tab would name the outline while the code is shown.
        EXPECT_EQ(document.GetWindow()->FindPaneByID(1)->GetValue(), 2);
        EXPECT_EQ(LastAlert(), c.alert);
        // A new menu bar has no rows. In the second case the menu "A" reads before the faulty
        // line, so a count of 0 also shows that no half-read result gets into the outline.
        EXPECT_EQ(document.GetOutline()->GetWideOpenRowCount(), 0u) << "the outline is unchanged";
    }
}

// Saving while the code panel shows the user's edits stores those edits; edits that do not read
// are refused and the file keeps what it had.
TEST_F(Documents, SavingFromTheCodePanelReadsItsTextFirst)
{
    WriteFile(mFolder / "doc.trmb", kBar);
    mApp->OpenDocument(mFolder / "doc.trmb");
    FM_ComposerDocument& document = *Front();
    SwitchTab(document, 2);
    document.GetCodePanel()->UserEditedText("FM_MENUBAR()\n{\nFM_MENU(\"Edited\")\n{\nFM_MENUITEM(FM_COPY)\n}\n}\n");
    // The tab is not switched back before the save, so the save itself has to read the panel's
    // text into the document.
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(mFolder / "doc.trmb"), kEdited);

    document.GetCodePanel()->UserEditedText("FM_MENUBAR(\r");
    UModalAlerts::ClearAlertsShown();
    EXPECT_FALSE(document.Save());
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the alert and leaves the line number open.
    EXPECT_EQ(LastAlert().rfind("Syntax incorrect in line ", 0), 0u) << LastAlert();
    // The file holds the edit saved above and not the text it was opened with, so the refused save
    // neither emptied it nor took it back.
    EXPECT_EQ(ReadFile(mFolder / "doc.trmb"), kEdited);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(Documents, ClosingAModifiedDocumentAsksFirst)
{
    WriteFile(mFolder / "doc.trmb", kBar);
    mApp->OpenDocument(mFolder / "doc.trmb");
    FM_ComposerDocument* document = Front();
    SwitchTab(*document, 2);
    document->GetCodePanel()->UserEditedText(CR("FM_MENUBAR()\n{\nFM_MENU(\"Kept\")\n{\n}\n}\n"));
    // The answer is queued before the call because the question comes up inside AttemptClose,
    // which returns only once it is answered.
    UModalAlerts::QueueAnswer(3);  // Cancel
    EXPECT_FALSE(document->AttemptClose());
    EXPECT_EQ(DocumentCount(), 1u);
    UModalAlerts::QueueAnswer(1);  // Save
    // After this the document is gone from the list, so the pointer is not used again; the checks
    // below go to the file and the recent list.
    EXPECT_TRUE(document->AttemptClose());
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_EQ(ReadFile(mFolder / "doc.trmb"), kKept);
    EXPECT_EQ(FMRecentFilesList::Instance().CountItems(), 1u) << "a closed document is a recent one";
}

// A row the writer cannot write (a host command item without a command) is not saved as
// something else: the save is refused and the old file stays.
TEST_F(Documents, RowsTheWriterRefusesAreNotSaved)
{
    WriteFile(mFolder / "doc.trmb", kBar);
    mApp->OpenDocument(mFolder / "doc.trmb");
    FM_ComposerDocument& document = *Front();
    // A host command item without a command.
    document.GetOutline()->AddLastChildData(
        1, std::make_unique<FM_ComposerMenuItemData>(207, "", mb_platform_all, 0, mb_item_kind_menuitem, e_modifier_t(0), 0,
                                                     true, false, "", 0, ""),
        false);
    document.SetModified(true);
    UModalAlerts::ClearAlertsShown();
    EXPECT_FALSE(document.Save());
    EXPECT_FALSE(LastAlert().empty());
    EXPECT_EQ(ReadFile(mFolder / "doc.trmb"), kBar);
    // Save As over another file leaves that file too.
    WriteFile(mFolder / "other.trmb", "old");
    // The new file may be bound only after a successful write. If it were bound earlier, the next
    // save would go to other.trmb.
    EXPECT_FALSE(SaveAs(document, mFolder / "other.trmb"));
    EXPECT_EQ(ReadFile(mFolder / "other.trmb"), "old");
    EXPECT_EQ(document.GetFile()->GetPath(), mFolder / "doc.trmb") << "still bound to its own file";
}

// A save that fails in the system (a full disk; a folder the user may not write) reports
// failure and leaves the old file whole. Each runs in a child process that has the limit.
TEST_F(Documents, SaveFailuresLeaveTheOldFileWhole)
{
    struct Case {
        const char* why;
        // A plain function pointer is enough, as the lambdas capture nothing. They are called only
        // in the child, because neither the lowered hard limit nor the dropped user could be
        // counted on to be undone.
        void (*limit)();
    };
    const Case cases[] = {
        {"full disk", [] {
             // A write past the file size limit raises SIGXFSZ, which ends the process by default.
             // With the signal ignored the write fails with an error instead, and Save gets the
             // chance to report it.
             signal(SIGXFSZ, SIG_IGN);
             // The limit is 16 bytes, both soft and hard. The new menu name alone has 23
             // characters, so the code can not be written in full.
             const rlimit size{16, 16};
             setrlimit(RLIMIT_FSIZE, &size);
         }},
        {"read-only folder", [] {
             // The group has to change first, since a process that has given up its user may no
             // longer change its group. Switching needs a privileged test run; without it the
             // child ends with 3 and the case fails instead of passing untested.
             if (setgid(65534) != 0 || setuid(65534) != 0)
                 _exit(3);
         }},
    };
    for (const Case& c : cases) {
        WriteFile(mFolder / "doc.trmb", kBar);
        // This is mode 0755: the other user can enter the folder and read the file, but can not
        // create, rename or remove anything in it. A folder closed to others would make the save
        // fail for a different reason.
        fs::permissions(mFolder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        mApp->OpenDocument(mFolder / "doc.trmb");
        FM_ComposerDocument& document = *Front();
        SwitchTab(document, 2);
        document.GetCodePanel()->UserEditedText(CR("FM_MENUBAR()\n{\nFM_MENU(\"A much longer menu name\")\n{\n}\n}\n"));
        // The child inherits the open document with its unsaved edit, so it can save at once. The
        // parent keeps its own copy and its own limits.
        const pid_t child = fork();
        if (child == 0) {
            c.limit();
            // The result is turned round: 0 means Save reported the failure, 1 that it claimed
            // success. _exit leaves without running the exit handlers and buffered output
            // inherited from the test program.
            _exit(document.Save() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WIFEXITED comes first because the exit status means nothing for a child ended by a
        // signal; a crash during the save therefore fails the case too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.why << ": the failure is reported";
        EXPECT_EQ(ReadFile(mFolder / "doc.trmb"), kBar) << c.why;
        // The folder holds nothing but doc.trmb in this test, so any other entry was left behind
        // by the save.
        for (const auto& entry : fs::directory_iterator(mFolder))
            EXPECT_EQ(entry.path().filename(), "doc.trmb") << c.why << ": no temporary file is left";
        // The next case opens the same path, and a document still open would only come to the
        // front with this case's edit in it.
        document.Close();
    }
}

// A locked file opens for reading; only saving over it is refused, and Save As still works.
TEST_F(Documents, ALockedFileOpensAndOnlyItsSaveIsRefused)
{
    WriteFile(mFolder / "locked.trmb", kBar);
    fs::permissions(mFolder / "locked.trmb", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    mApp->OpenDocument(mFolder / "locked.trmb");
    ASSERT_EQ(DocumentCount(), 1u);
    FM_ComposerDocument& document = *Front();
    EXPECT_TRUE(document.IsReadOnly());
    document.SetModified(true);
    UModalAlerts::ClearAlertsShown();
    EXPECT_FALSE(document.Save());
    // The alerts were cleared just before, so exactly one means the refusal is told once and not
    // again by an outer step.
    ASSERT_EQ(UModalAlerts::AlertsShown().size(), 1u);
    EXPECT_NE(UModalAlerts::AlertsShown()[0].explanation.find("locked"), std::string::npos);
    EXPECT_EQ(ReadFile(mFolder / "locked.trmb"), kBar);
    EXPECT_TRUE(SaveAs(document, mFolder / "copy.trmb"));
    EXPECT_EQ(ReadFile(mFolder / "copy.trmb"), kBar);
    // The document is now bound to the copy, so the lock of the first file no longer applies to
    // it.
    EXPECT_FALSE(document.IsReadOnly());
}

// Failures that used to end in silence now say "Can not open document".
TEST_F(Documents, CodeAndTemplatesThatOpenNothingSaySo)
{
    WriteFile(mFolder / "prose.kstf", "Not menu code");
    WriteFile(mFolder / "popup.kstf", kPopup);
    struct Case {
        const char* why;
        std::function<void()> act;
        bool opens;
    };
    // The code travels as a pointer to a string in the command's second argument. A null pointer
    // and an empty string are separate cases, and both must end in the alert.
    const Case cases[] = {
        {"empty code", [&] { std::string code; mApp->ObeyCommand(cmd_NewFromCode, &code); }, false},
        {"no code at all", [&] { mApp->ObeyCommand(cmd_NewFromCode, nullptr); }, false},
        {"missing template", [&] { mApp->OpenTemplate(mFolder / "missing.kstf"); }, false},
        {"folder as template", [&] { mApp->OpenTemplate(mFolder); }, false},
        {"template of prose", [&] { mApp->OpenTemplate(mFolder / "prose.kstf"); }, false},
        {"pop-up template", [&] { mApp->OpenTemplate(mFolder / "popup.kstf"); }, true},
    };
    for (const Case& c : cases) {
        UModalAlerts::ClearAlertsShown();
        const size_t before = DocumentCount();
        c.act();
        EXPECT_EQ(DocumentCount(), before + (c.opens ? 1 : 0)) << c.why;
        EXPECT_EQ(LastAlert(), c.opens ? "" : "Can not open document") << c.why;
    }
    // Only the pop-up template opens a document, so Front() is that one. It takes the untitled
    // name of its kind and not the name of the template file.
    EXPECT_TRUE(Front()->IsModified()) << "a document from a template is new";
    EXPECT_EQ(Front()->GetDescriptor(), "Untitled Popup Menu");
}

// Save as Template writes the code as a template and binds the document to it; the suggested
// name is the document's with ".kstf".
TEST_F(Documents, SaveAsTemplateWritesATemplate)
{
    FM_ComposerDocument* document = FromCode(kPopup);
    ASSERT_NE(document, nullptr);
    // The choice is queued first because the command asks for the file while it runs.
    UNavServices::QueueChoice(mFolder / "Mine.kstf");
    document->ObeyCommand(cmd_SaveAsTemplate, nullptr);
    EXPECT_EQ(ReadFile(mFolder / "Mine.kstf"), kPopup);
    EXPECT_EQ(document->GetDescriptor(), "Mine.kstf");
    EXPECT_FALSE(document->IsModified());
    UModalAlerts::ClearAlertsShown();
    mApp->OpenTemplate(mFolder / "Mine.kstf");
    EXPECT_EQ(Front()->GetDocumentTypeString(), std::string("Popup Menu"));
    EXPECT_TRUE(UModalAlerts::AlertsShown().empty());
}

// A menu bar from code shows its menus closed.
TEST_F(Documents, AMenuBarFromCodeShowsItsMenusClosed)
{
    FM_ComposerDocument* document = FromCode(kBar);
    ASSERT_NE(document, nullptr);
    // Only the top-level menu is exposed. The bar has five rows when fully opened, as the count
    // after adding one in a later test shows, so 1 means the other four are hidden.
    EXPECT_EQ(document->GetOutline()->CountExposedRows(), 1u);
}

TEST_F(Documents, CommandsThatChangeNothingLeaveTheDocumentUnmodified)
{
    WriteFile(mFolder / "doc.trmb", kBar);
    mApp->OpenDocument(mFolder / "doc.trmb");
    FM_ComposerDocument& document = *Front();
    // The test has selected no row yet, so each of these commands runs with nothing to work on and
    // must not set the mark.
    for (CommandT command : {CommandT(cmd_Properties), CommandT(cmd_MoveDown), CommandT(cmd_MoveUp), CommandT(cmd_DeleteItem)}) {
        document.ObeyCommand(command, nullptr);
        EXPECT_FALSE(document.IsModified()) << std::hex << command;
    }
    document.GetOutline()->SelectCell(1);  // the File menu: first and last of the top level
    document.ObeyCommand(cmd_MoveDown, nullptr);
    document.ObeyCommand(cmd_MoveUp, nullptr);
    EXPECT_FALSE(document.IsModified());
}

// An item dialog is a commander under the document: when it ends as the target, the target it
// hands back still reaches the document's commands, so Copy Code and Preview stay enabled.
TEST_F(Documents, AfterAnItemDialogEndsTheDocumentsCommandsStillAnswer)
{
    FM_ComposerDocument& document = *FromCode(kBar);
    document.GetOutline()->SelectCell(1);
    // This function takes the place of the real dialog, so the order in which the target changes
    // is fixed by the test. Returning msg_OK accepts the new item as it is.
    document.GetOutlineEditor()->SetPropertiesDialog(
        [](FM_ComposerItemData&, LCommander* super, std::string&, bool, bool) -> MessageT {
            LCommander dialog(super);
            // The local commander is destroyed while it is the target. The target must then pass
            // to a commander whose chain leads to the document, or the status queries below would
            // not reach it.
            LCommander::SwitchTarget(&dialog);
            return msg_OK;  // the dialog ends here, on duty
        });
    document.ListenToMessage(cmd_AddMenu, nullptr);
    // The bar's five rows and the added one: this shows that the replacement dialog ran and was
    // accepted before the commands are asked.
    ASSERT_EQ(document.GetOutline()->GetWideOpenRowCount(), 6u);
    for (CommandT command : {CommandT(cmd_CopyCode), CommandT(cmd_CopyCodeString), CommandT(cmd_Preview),
                             CommandT(cmd_AddMenu)})
        EXPECT_TRUE(LCommander::ProcessCommandStatus(command).enabled) << std::hex << command;
}

// It adds nothing to the fixture and only gives the application's tests a suite name of their own.
class Application : public Documents {};

TEST_F(Application, TheRecentMenuListsTheRecentDocumentsAboveClear)
{
    // The menus are updated before each reading, so the texts follow the recent list as it is now.
    // The test also relies on this when it picks an item further down.
    auto items = [&] {
        mApp->UpdateMenus();
        std::vector<std::string> texts;
        for (const SMenuItem& item : mApp->GetMenuBar().FindMenu(kRecentMenuID)->Items())
            texts.push_back(item.text);
        return texts;
    };
    EXPECT_EQ(items(), std::vector<std::string>{"Clear Menu"});
    EXPECT_FALSE(LCommander::ProcessCommandStatus(cmd_ClearRecent).enabled);

    WriteFile(mFolder / "one.trmb", kBar);
    WriteFile(mFolder / "two.trmn", kPopup);
    FMRecentFilesList::Instance().AddItem(mFolder / "one.trmb");
    FMRecentFilesList::Instance().AddItem(mFolder / "two.trmn");
    // The separator belongs to the files: with an empty list the menu holds only "Clear Menu",
    // without a line above it.
    EXPECT_EQ(items(), (std::vector<std::string>{"one.trmb", "two.trmn", "-", "Clear Menu"}));
    EXPECT_TRUE(mApp->GetMenuBar().FindMenu(kRecentMenuID)->IsSubmenu());

    // Items count from 1, so item 2 is "two.trmn". The two files are of different kinds, so the
    // type checked below tells whether the right one was opened.
    mApp->ObeyCommand(mApp->GetMenuBar().FindMenu(kRecentMenuID)->CommandOfItem(2), nullptr);
    ASSERT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(Front()->GetDocumentTypeString(), std::string("Popup Menu"));

    mApp->ObeyCommand(cmd_ClearRecent, nullptr);
    EXPECT_EQ(items(), std::vector<std::string>{"Clear Menu"});
}

TEST_F(Application, StartingUpOffersTheDocumentKinds)
{
    SetFMShowWizardOnStartup(0);
    UModalDialogs::QueueAction(UModalDialogs::ClickPane(2));  // Cancel
    mApp->StartUp();
    EXPECT_EQ(DocumentCount(), 0u);
    // The actions run in the order queued: pane 7 makes the choice that leads to a context menu,
    // and pane 1 confirms it. No document is open at this point, so the one counted below comes
    // from this dialog.
    UModalDialogs::QueueAction(UModalDialogs::ClickPane(7));
    UModalDialogs::QueueAction(UModalDialogs::ClickPane(1));
    mApp->DoReopenApp();
    ASSERT_EQ(DocumentCount(), 1u);
    EXPECT_EQ(Front()->GetDocumentTypeString(), std::string("Context Menu"));
}

TEST_F(Application, TheAboutBoxAndPreferencesOpenOnce)
{
    mApp->ObeyCommand(cmd_About, nullptr);
    LWindow* about = LWindow::FindWindowByID(kAboutBoxID);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->FindPaneByID(3)->GetDescriptor(), "2.0");
    mApp->ObeyCommand(cmd_Preferences, nullptr);
    // The second command must find the window already open. A single close is sent below, so a
    // second window would still be found by its ID.
    mApp->ObeyCommand(cmd_Preferences, nullptr);
    LWindow* preferences = LWindow::FindWindowByID(1011);
    ASSERT_NE(preferences, nullptr);
    static_cast<LControl*>(preferences->FindPaneByID(1))->SimulateHotSpotClick();
    preferences->ObeyCommand(cmd_Close, nullptr);
    EXPECT_EQ(LWindow::FindWindowByID(1011), nullptr);
    EXPECT_EQ(FMGetFileMakerVersion(), 1) << "closing the window stored its settings";
}


// The Help menu's manual and web page either reach the desktop's opener or say what is missing:
// the manual file, or the opener itself, or a program behind it.
TEST_F(Application, TheManualAndTheWebPageSayWhatIsMissing)
{
    const fs::path program = mFolder / "program";
    const fs::path bin = mFolder / "bin";
    fs::create_directories(program);
    fs::create_directories(bin);
    const fs::path manual = program / "Loomwright 2 Manual.pdf";
    const fs::path opened = mFolder / "opened";
    auto opener = [&](int status) {
        WriteFile(bin / "xdg-open", "#!/bin/sh\necho \"$1\" > '" + opened.string() + "'\nexit " +
                                        std::to_string(status) + "\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    };
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // PATH is replaced and not extended, so an xdg-open installed on the machine can not be found
    // and the cases without an opener really have none.
    setenv("PATH", bin.c_str(), 1);
    setenv("LOOMWRIGHT_HOME", program.c_str(), 1);
    struct Case {
        const char* what;
        size_t item;  // of the Help menu: 1 the manual, 2 the web page
        bool manualThere;
        int opener;  // its exit status; -1: none installed
        const char* alert;
        const char* detail;  // a part of the explanation
        const char* handedOn;
    };
    // In "no manual file" the opener works, so the missing file has to be noticed before anything
    // is handed on. In "no browser" the opener does get the address and fails with 3, and that
    // status must appear in the explanation.
    const Case cases[] = {
        {"the manual", 1, true, 0, "", "", "Loomwright 2 Manual.pdf"},
        {"no manual file", 1, false, 0, "The Loomwright manual could not be found.", "Loomwright 2 Manual.pdf", ""},
        {"no opener", 1, true, -1, "The Loomwright manual could not be opened.", "xdg-open", ""},
        {"the web page", 2, false, 0, "", "", "https://"},
        {"no opener for the web", 2, false, -1, "The Loomwright web page could not be opened.", "xdg-utils", ""},
        {"no browser", 2, false, 3, "The Loomwright web page could not be opened.", "status 3", "https://"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its files anew. An "opened" file from an earlier case would look like a
        // call of the opener, and a script left over would undo the case with none. Removing a
        // file that is not there is no error.
        fs::remove(manual);
        fs::remove(opened);
        fs::remove(bin / "xdg-open");
        if (c.manualThere)
            WriteFile(manual, "%PDF");
        if (c.opener >= 0)
            opener(c.opener);
        UModalAlerts::ClearAlertsShown();
        mApp->ObeyCommand(mApp->GetMenuBar().FindMenu(kHelpMenuID)->CommandOfItem(c.item), nullptr);
        EXPECT_EQ(LastAlert(), c.alert);
        if (*c.alert != '\0') {
            ASSERT_FALSE(UModalAlerts::AlertsShown().empty());
            EXPECT_NE(UModalAlerts::AlertsShown().back().explanation.find(c.detail), std::string::npos)
                << UModalAlerts::AlertsShown().back().explanation;
        }
        // The file is read right after the command, so the command must have waited for the opener
        // to end. When the opener never ran there is no such file, and ReadFile gives an empty
        // text.
        const std::string handedOn = ReadFile(opened);
        if (*c.handedOn != '\0') {
            EXPECT_NE(handedOn.find(c.handedOn), std::string::npos) << handedOn;
        } else {
            EXPECT_EQ(handedOn, "") << "nothing reached the opener";
        }
    }
    // The environment belongs to the whole process, so both variables are put back for the tests
    // that run after this one.
    setenv("PATH", path.c_str(), 1);
    unsetenv("LOOMWRIGHT_HOME");
}
}  // namespace
