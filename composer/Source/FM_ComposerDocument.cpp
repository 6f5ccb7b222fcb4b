#include "FM_ComposerDocument.h"

#include "FMRecentFilesList.h"
#include "FM_ComposerSourceView.h"
#include "FM_ComposerTreeView.h"
#include "UFM_PropertiesDialog.h"
#include "FM_TemplateReader.h"
#include "UFM_DialogHandler.h"
#include "pp/LControl.h"
#include "pp/UNavServices.h"
#include "pp/UResources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

enum : PaneIDT { kTabs = 1, kOutline = 2, kCodePanel = 3, kPanels = 4, kFirstButton = 101, kPreviewButton = 108, kLastButton = 111 };
enum : SInt32 { kOutlinePanel = 1, kCodePanelIndex = 2 };
constexpr ResIDT kUntitledNames = 1000;

// The outline's editing commands.
constexpr CommandT kEditingCommands[] = {cmd_AddMenu,    cmd_AddScript,  cmd_AddMenuItem, cmd_AddSeparator,
                                         cmd_Properties, cmd_DeleteItem, cmd_MoveUp,      cmd_MoveDown};
// The commands that check, copy and preview the code.
constexpr CommandT kCodeCommands[] = {cmd_CopyCode, cmd_CopyCodeString, cmd_CheckSyntax, cmd_Preview};

template <size_t N>
bool IsOneOf(const CommandT (&commands)[N], CommandT command)
{
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& end)
{
    return name.size() >= end.size() &&
           std::equal(end.begin(), end.end(), name.end() - std::ptrdiff_t(end.size()), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsDocumentNameInUse(const std::string& name)
{
    for (LDocument* document : LDocument::GetDocumentList())
        if (document->GetDescriptor() == name)
            return true;
    return false;
}

// A file nobody may write: its permission bits say so, or the system refuses us.
bool IsReadOnlyFile(const fs::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    return (info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

void SaveFailedAlert(const std::string& name, const std::string& explanation)
{
    UFM_Alert::ShowAlert(kAlertStopAlert, "The document \"" + name + "\" could not be saved.", explanation);
}

// What a file may hold after a save that stopped part way, and where the whole copy it left is.
std::string UnfinishedSaveAdvice(const std::string& name, const fs::path& copy)
{
    return "\"" + name + "\" may hold only part of that save. A whole copy of what it saved is in \"" + copy.string() +
           "\": compare the two, and remove the copy once you no longer need it.";
}

// Why a save failed; when it failed after it began to overwrite the file, the advice too.
std::string SaveFailure(const std::string& name, const std::error_code& error, const fs::path& unfinished)
{
    if (unfinished.empty())
        return error.message();
    return error.message() + ": the save stopped part way. " + UnfinishedSaveAdvice(name, unfinished);
}

}  // namespace

FM_ComposerDocument::FM_ComposerDocument(LCommander* super) : LSingleDoc(super) {}

FM_ComposerDocument::~FM_ComposerDocument()
{
    if (IsTarget())
        LCommander::SwitchTarget(GetSuperCommander());
    if (GetFile() != nullptr)
        FMRecentFilesList::Instance().AddItem(GetFile()->GetPath());
    LCommander::SetUpdateCommandStatus(true);
}

void FM_ComposerDocument::CreateViews()
{
    std::unique_ptr<LWindow> window = LWindow::CreateWindow(GetLayoutID(), this);
    if (window == nullptr)
        throw LException(err_NilPointer, "no document window layout");
    mOutline = dynamic_cast<FM_ComposerTreeView*>(window->FindPaneByID(kOutline));
    mCodePanel = dynamic_cast<FM_ComposerSourceView*>(window->FindPaneByID(kCodePanel));
    mTabs = dynamic_cast<LTabsControl*>(window->FindPaneByID(kTabs));
    mPanels = dynamic_cast<LMultiPanelView*>(window->FindPaneByID(kPanels));
    if (mOutline == nullptr || mCodePanel == nullptr || mTabs == nullptr || mPanels == nullptr)
        throw LException(err_NilPointer, "the document window lacks a pane");
    mOutline->AddListener(this);
    mTabs->AddListener(this);
    for (PaneIDT id = kFirstButton; id <= kLastButton; ++id)
        if (auto* button = dynamic_cast<LControl*>(window->FindPaneByID(id)))
            button->AddListener(this);
    window->SetLatentSub(mOutline);
    // Under the document, so that a dialog of theirs that ends as the target hands it back into
    // the document's chain.
    mEditor = std::make_unique<FM_OutlineEditor>(*mOutline, GetKind(), this);
    mEditor->SetOutlineShownQuery([this] { return !IsCodePanelShown(); });
    mEditor->SetModifiedHandler([this] { SetModified(true); });
    mEditor->SetPropertiesDialog([](FM_ComposerItemData& data, LCommander* super, std::string& menuCode,
                                    bool menusOnly, bool warnOnWinItems) {
        return UFM_PropertiesDialog::RunModalDialog(&data, super, menuCode, menusOnly, warnOnWinItems);
    });
    mCodeCommands = std::make_unique<FM_CodeCommands>(*mOutline, GetKind(), this);
    mCodeCommands->SetOutlineShownQuery([this] { return !IsCodePanelShown(); });
    mCodeCommands->SetCodePanelText([this]() -> std::optional<std::string> { return mCodePanel->GetTextString(); });
    // Context and pop-up previews open at the preview button's bottom-left corner.
    mCodeCommands->SetPreviewAnchor([window = window.get()] {
        const LPane* button = window->FindPaneByID(kPreviewButton);
        const Rect corner = button != nullptr ? button->GetFrame() : Rect{};
        return window->ContentToScreen(Point{corner.bottom, corner.left});
    });
    mPanels->SwitchToPanel(kOutlinePanel);
    mCodePanel->SetEditHandler([this] {
        mCodeEdited = true;
        SetModified(true);
    });
    window->SetCloseHandler([this] { AttemptClose(); });
    SetWindow(std::move(window));
}

void FM_ComposerDocument::NameNewDoc()
{
    std::string name = GetIndString(kUntitledNames, GetUntitledResourceIndex());
    for (int n = 2; IsDocumentNameInUse(name); ++n)
        name = GetIndString(kUntitledNames, GetUntitledResourceIndexX()) + std::to_string(n);
    SetDescriptor(name);
}

void FM_ComposerDocument::SetDescriptor(const std::string& name)
{
    LDocument::SetDescriptor(name);
    if (GetWindow() != nullptr)
        GetWindow()->SetDescriptor(name + " - " + GetDocumentTypeString());
}

std::string FM_ComposerDocument::AppendExtention(const std::string& extension) const
{
    const std::string name = GetDescriptor();
    return EndsWithIgnoringCase(name, extension) ? name : name + extension;
}

void FM_ComposerDocument::SetModified(bool modified)
{
    LSingleDoc::SetModified(modified);
    UpdateModifiedMark();
}

void FM_ComposerDocument::UpdateModifiedMark()
{
    if (GetWindow() != nullptr)
        GetWindow()->SetModifiedMark(LDocument::IsModified() || !IsSpecified());
}

bool FM_ComposerDocument::IsCodePanelShown() const
{
    return mPanels != nullptr && mPanels->GetCurrentPanel() == kCodePanelIndex;
}

FM_ComposerItemData* FM_ComposerDocument::GetSelectedData() const
{
    const TableIndexT row = mOutline->GetSelectedWideOpenRow();
    return row != 0 ? mOutline->GetRowData(row) : nullptr;
}

std::optional<std::string> FM_ComposerDocument::GetSyntaxFromTreeView(bool calcForm) const
{
    return FM_WriteOutline(*mOutline, GetKind(), calcForm);
}

FM_ReadResult FM_ComposerDocument::SetSyntaxToTreeView(const std::string& code, FM_PassedOver passedOver)
{
    return FM_ReadOutline(*mOutline, GetKind(), code.data(), code.size(), passedOver);
}

bool FM_ComposerDocument::ReadBackCodePanel()
{
    bool read = false;
    return !IsCodePanelShown() || ReadCodePanelText(&read);
}

bool FM_ComposerDocument::ReadCodePanelText(bool* read)
{
    *read = false;
    if (!mCodeEdited)
        return true;  // the panel shows the outline's own code
    const bool modified = LDocument::IsModified();  // reading back changes nothing to save
    const std::string& code = mCodePanel->GetTextString();
    FM_ReadResult result = SetSyntaxToTreeView(code, FM_PassedOver::kKeepOutline);
    if (result.code != 0) {
        FM_ShowReadErrorDialog(result);
        return false;
    }
    if (!result.passedOver.empty()) {
        if (FM_AskLeaveOutPassedOver(result) != FM_LeaveOut::kLeaveOut)
            return false;
        result = SetSyntaxToTreeView(code, FM_PassedOver::kTakeRows);
    }
    mCodeEdited = false;
    *read = true;
    SetModified(modified);
    ReportDroppedRows(result);
    return true;
}

void FM_ComposerDocument::AfterReadFromCode()
{
    if (GetKind() != FM_DocumentKind::kMenuBar)
        return;
    mOutline->SetDeferAdjustment(true);
    for (TableIndexT row = 1; row <= mOutline->GetWideOpenRowCount(); ++row)
        if (mOutline->GetNestingLevel(row) == 0)
            mOutline->DeepCollapseRow(row);
    mOutline->SetDeferAdjustment(false);
}

void FM_ComposerDocument::OpenFile(const fs::path& file, const std::string& code)
{
    const FM_ReadResult result = SetSyntaxToTreeView(code);
    if (result.code != 0)
        throw LException(err_AssertFailed, "the file holds no code of this kind");
    mReadOnly = IsReadOnlyFile(file);
    SetFile(std::make_unique<LFile>(file));
    SetSpecified(true);
    SetDescriptor(file.filename().string());
    ReportDroppedRows(result);
    ReportPassedOver(result);
    ReportUnfinishedSaves();
}

void FM_ComposerDocument::ReportDroppedRows(const FM_ReadResult& result)
{
    if (result.droppedRows == 0)
        return;
    SetModified(true);
    UFM_Alert::ShowAlert(kAlertCautionAlert,
                         "The application menu of \"" + GetDescriptor() + "\" holds items for Windows alone.",
                         "The application menu exists on the Mac only, so they are left out here, and saving "
                         "the document removes them from its file.");
}

void FM_ComposerDocument::ReportPassedOver(const FM_ReadResult& result)
{
    if (result.passedOver.empty())
        return;
    SetModified(true);
    UFM_Alert::ShowAlert(kAlertCautionAlert, FM_DescribePassedOver(result),
                         "Saving the document removes that code from its file.");
}

void FM_ComposerDocument::ReportUnfinishedSaves()
{
    for (const fs::path& copy : GetFile()->CopiesOfUnfinishedSaves())
        UFM_Alert::ShowAlert(kAlertCautionAlert, "A save of \"" + GetDescriptor() + "\" did not finish.",
                             UnfinishedSaveAdvice(GetDescriptor(), copy));
}

FM_ComposerDocument* FM_ComposerDocument::FindDocumentOfFile(const fs::path& file)
{
    for (LDocument* document : LDocument::GetDocumentList())
        if (document->GetFile() != nullptr && FMRecentFilesList::CompareFSSpec(document->GetFile()->GetPath(), file))
            return dynamic_cast<FM_ComposerDocument*>(document);
    return nullptr;
}

// --- panels

void FM_ComposerDocument::SwitchPanel()
{
    mPanels->SwitchToPanel(mTabs->GetValue());
    if (IsCodePanelShown())
        ShowCodePanel();
    else
        ShowOutlinePanel();
}

// The code panel shows the outline's own code or nothing: a row the code can not hold keeps the
// outline shown and is named.
void FM_ComposerDocument::ShowCodePanel()
{
    const std::optional<std::string> code = GetSyntaxFromTreeView(false);
    if (!code) {
        ShowPanelQuietly(kOutlinePanel);
        const std::optional<FM_UnwritableRow> row = FM_FindUnwritableRow(*mOutline, GetKind());
        UFM_Alert::ShowAlert(kAlertStopAlert, row ? row->Message() : "The menu can not be written as menu code.",
                             row ? row->why : "");
        return;
    }
    mCodePanel->SetTextPtr(code->data(), code->size());
    mCodeEdited = false;
}

void FM_ComposerDocument::ShowPanelQuietly(SInt32 panel)
{
    mTabs->LPane::SetValue(panel);
    mPanels->SwitchToPanel(panel);
}

void FM_ComposerDocument::ShowOutlinePanel()
{
    bool read = false;
    if (!ReadCodePanelText(&read)) {
        ShowPanelQuietly(kCodePanelIndex);
        return;
    }
    LCommander::SwitchTarget(mOutline);
    if (!read)
        return;
    mOutline->SetDeferAdjustment(true);
    std::vector<TableIndexT> topRows;
    for (TableIndexT row = 1; row <= mOutline->GetWideOpenRowCount(); ++row)
        if (mOutline->GetNestingLevel(row) == 0)
            topRows.push_back(row);
    for (TableIndexT row : topRows)
        mOutline->DeepCollapseRow(row);
    for (auto it = topRows.rbegin(); it != topRows.rend(); ++it)
        mOutline->ExpandRow(*it);
    mOutline->SetDeferAdjustment(false);
}

// --- saving

std::string FM_ComposerDocument::CodeToSave()
{
    if (!ReadBackCodePanel())
        throw LException(err_AssertFailed, "the code panel does not read");
    const std::optional<std::string> code = GetSyntaxFromTreeView(false);
    if (!code) {
        const std::optional<FM_UnwritableRow> row = FM_FindUnwritableRow(*mOutline, GetKind());
        SaveFailedAlert(GetDescriptor(), row ? row->Message() + " " + row->why
                                             : "A row of the menu can not be written as menu code.");
        throw LException(err_NilPointer, "no code");
    }
    // What is stored must open again: code larger than opening reads, or a row the writer writes
    // but the reader refuses, would make the file useless.
    if (const std::optional<std::string> why = FM_WhyCodeWouldNotOpen(GetKind(), *code)) {
        SaveFailedAlert(GetDescriptor(), *why);
        throw LException(err_AssertFailed, "the code would not open again");
    }
    return *code;
}

void FM_ComposerDocument::DoSave()
{
    if (GetFile() == nullptr)
        throw LException(err_NilPointer, "no file");
    if (mReadOnly) {
        SaveFailedAlert(GetDescriptor(), "The file is locked. Use Save As to save the document in another file.");
        throw LException(err_AssertFailed, "read-only file");
    }
    const std::string code = CodeToSave();
    fs::path unfinished;
    if (const std::error_code error = GetFile()->WriteAll(code, &unfinished)) {
        SaveFailedAlert(GetDescriptor(), SaveFailure(GetDescriptor(), error, unfinished));
        throw LException(err_AssertFailed, error.message());
    }
    SetModified(false);
}

void FM_ComposerDocument::DoAESave(const fs::path& file)
{
    // Two documents bound to one file would each overwrite the other's saves.
    if (FM_ComposerDocument* other = FindDocumentOfFile(file); other != nullptr && other != this) {
        SaveFailedAlert(GetDescriptor(), "The file \"" + file.filename().string() +
                                             "\" is open in another window. Close it there first, or choose another name.");
        throw LException(err_AssertFailed, "the file is another document's");
    }
    const std::string code = CodeToSave();
    const LFile target(file);
    fs::path unfinished;
    if (const std::error_code error = target.WriteAll(code, &unfinished)) {
        SaveFailedAlert(file.filename().string(), SaveFailure(file.filename().string(), error, unfinished));
        throw LException(err_AssertFailed, error.message());
    }
    SetFile(std::make_unique<LFile>(file));
    mReadOnly = false;
    SetSpecified(true);
    SetDescriptor(file.filename().string());
    SetModified(false);
}

bool FM_ComposerDocument::AskSaveAs()
{
    UNavServices::SSaveRequest request;
    request.suggestedName = AppendExtention(GetExtension());
    if (GetFile() != nullptr)
        request.startFolder = GetFile()->GetPath().parent_path();
    const std::optional<fs::path> file = UNavServices::AskSaveFile(request);
    if (!file)
        return false;
    try {
        DoAESave(*file);
    } catch (const std::exception&) {
        return false;  // alerted
    }
    return true;
}

bool FM_ComposerDocument::AskSaveAsTemplate()
{
    UNavServices::SSaveRequest request;
    request.suggestedName = GetDescriptor() + kTemplateExtention;
    fs::path application;
    if (FM_TemplateReader::GetApplicationFolder(application))
        request.startFolder = application / kTemplatesFolder;
    const std::optional<fs::path> file = UNavServices::AskSaveFile(request);
    if (!file)
        return false;
    try {
        DoAESave(*file);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// --- commands

LCommander* FM_ComposerDocument::CommandsFor(CommandT command) const
{
    if (IsOneOf(kEditingCommands, command))
        return mEditor.get();  // it marks the document when an edit changed something
    if (IsOneOf(kCodeCommands, command))
        return mCodeCommands.get();
    return nullptr;
}

Boolean FM_ComposerDocument::ObeyCommand(CommandT command, void* ioParam)
{
    if (LCommander* commands = CommandsFor(command))
        return commands->ObeyCommand(command, ioParam);
    if (command == cmd_SaveAsTemplate) {
        AskSaveAsTemplate();
        return true;
    }
    return LSingleDoc::ObeyCommand(command, ioParam);
}

void FM_ComposerDocument::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    if (LCommander* commands = CommandsFor(command)) {
        commands->FindCommandStatus(command, status);
        return;
    }
    switch (command) {
    case cmd_SaveAsTemplate:
    case cmd_SaveAs:
        status.enabled = true;
        return;
    case cmd_Revert:
        status.enabled = false;  // documents have nothing to revert to
        return;
    }
    LSingleDoc::FindCommandStatus(command, status);
}

void FM_ComposerDocument::ListenToMessage(MessageT message, void* ioParam)
{
    if (message == msg_SwitchPanel)
        SwitchPanel();
    else if (LCommander* commands = CommandsFor(message); commands != nullptr && message != cmd_CheckSyntax)
        commands->ObeyCommand(message, ioParam);
    LCommander::SetUpdateCommandStatus(true);
}

bool FM_ComposerMenuBarDocument::CanBeAppleMenu() const
{
    FM_ComposerTreeView* outline = GetOutline();
    for (TableIndexT row = 1; row <= outline->GetWideOpenRowCount(); ++row)
        if (FM_ComposerItemData* data = outline->GetRowData(row); data != nullptr && data->IsAppleMenu())
            return false;
    return true;
}

bool FM_ComposerMenuBarDocument::HasWinSubitems() const
{
    FM_ComposerTreeView* outline = GetOutline();
    const TableIndexT selected = outline->GetSelectedWideOpenRow();
    if (selected == 0)
        return false;
    const TableIndexT last = selected + outline->CountAllDescendents(selected);
    for (TableIndexT row = selected + 1; row <= last; ++row)
        if (FM_ComposerItemData* data = outline->GetRowData(row); data != nullptr && data->GetPlatform() == 1)
            return true;
    return false;
}
