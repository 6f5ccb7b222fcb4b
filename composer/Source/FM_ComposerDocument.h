// A composer document: one menu bar, context menu or pop-up menu, shown in its window as an
// outline or as menu code in the code panel, and stored as that menu code in a file.
#pragma once

#include "FM_CodeCommands.h"
#include "FM_OutlineCode.h"
#include "FM_OutlineEditor.h"
#include "pp/LDocument.h"
#include "pp/LListener.h"
#include "pp/UException.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class FM_ComposerItemData;
class FM_ComposerSourceView;
class FM_ComposerTreeView;
class LMultiPanelView;
class LTabsControl;

// Commands of the document window and its menu.
enum : CommandT {
    cmd_SaveAsTemplate = 'SATP',
    msg_SwitchPanel = 'SWTB',
};

class FM_ComposerDocument : public LSingleDoc, public LListener {
public:
    ~FM_ComposerDocument() override;

    // The open document bound to the file (by any of its paths); null when there is none.
    static FM_ComposerDocument* FindDocumentOfFile(const std::filesystem::path& file);

    // The three ways a document comes to be; each throws LException when it cannot.
    // A new, untitled document.
    template <class Kind>
    static Kind* MakeNew(LCommander* super);
    // A document of the file, whose whole content is `code`; throws err_AssertFailed when it is
    // no code of the kind.
    template <class Kind>
    static Kind* MakeFromFile(LCommander* super, const std::filesystem::path& file, const std::string& code);
    // A new document holding the code; throws err_AssertFailed when it is no code of the kind.
    template <class Kind>
    static Kind* MakeFromCode(LCommander* super, const std::string& code);

    // --- what each kind supplies
    virtual FM_DocumentKind GetKind() const = 0;
    virtual OSType GetFileType() const = 0;
    virtual const char* GetExtension() const = 0;          // with the dot
    virtual const char* GetDocumentTypeString() const = 0;  // shown in the title
    virtual int GetUntitledResourceIndex() const = 0;       // string 1000/n: the first untitled name
    virtual int GetUntitledResourceIndexX() const = 0;      // string 1000/n: the others, numbered
    virtual ResIDT GetLayoutID() const = 0;
    virtual bool CanBeAppleMenu() const { return false; }
    virtual bool CanInsertMenuItemOnTopLevel() const { return true; }
    virtual bool HasWinSubitems() const { return false; }
    short GetScriptDlgID() const { return FM_ScriptDlgID(GetKind()); }
    short GetAppleScriptDlgID() const { return 212; }
    short GetMenuItemDlgID() const { return FM_MenuItemDlgID(GetKind()); }
    static OSType GetTemplateFileType() { return 'TRTP'; }

    // --- the window's parts
    FM_ComposerTreeView* GetOutline() const { return mOutline; }
    FM_OutlineEditor* GetOutlineEditor() const { return mEditor.get(); }
    FM_ComposerSourceView* GetCodePanel() const { return mCodePanel; }
    bool IsCodePanelShown() const;
    // The row data of the selected row; null without a selection.
    FM_ComposerItemData* GetSelectedData() const;

    // --- menu code
    // The outline as menu code; nothing when the writer refuses a row.
    std::optional<std::string> GetSyntaxFromTreeView(bool calcForm) const;
    // Reads code into the outline; on failure the outline is unchanged.
    FM_ReadResult SetSyntaxToTreeView(const std::string& code, FM_PassedOver passedOver = FM_PassedOver::kTakeRows);
    // When the code panel shows text the user edited, reads it back into the outline; when it
    // does not read, or the user keeps text it would leave out, alerts and answers false (the
    // panel stays).
    bool ReadBackCodePanel();

    // --- names and files
    void SetDescriptor(const std::string& name) override;
    // The name with the kind's extension, unless it ends in it already (in any case).
    std::string AppendExtention(const std::string& extension) const;
    void SetModified(bool modified) override;
    bool IsReadOnly() const { return mReadOnly; }

    // --- saving
    void DoSave() override;
    bool AskSaveAs() override;
    bool AskSaveAsTemplate();
    // Writes the document's code to the file and binds the document to it; throws on failure
    // after alerting, leaving any file there as it was.
    void DoAESave(const std::filesystem::path& file);

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;
    void ListenToMessage(MessageT message, void* ioParam) override;

protected:
    explicit FM_ComposerDocument(LCommander* super);

private:
    void CreateViews();
    void NameNewDoc();
    void OpenFile(const std::filesystem::path& file, const std::string& code);
    // Says so when reading left out statements for Windows alone, and marks the document: saving
    // would remove them from the file.
    void ReportDroppedRows(const FM_ReadResult& result);
    // Says so when the file holds code that reads as nothing, and marks the document: saving
    // would remove that code from the file.
    void ReportPassedOver(const FM_ReadResult& result);
    // Says where the whole copies are that saves of the file left when they were killed while
    // writing it in place: the file may hold part of such a save.
    void ReportUnfinishedSaves();
    void SwitchPanel();
    void ShowCodePanel();
    void ShowOutlinePanel();
    // Shows the panel and its tab without the tab telling the document.
    void ShowPanelQuietly(SInt32 panel);
    // Reads the code panel's text into the outline when the user edited it; false when it does
    // not read or the user keeps the text reading would leave out, after saying so.
    bool ReadCodePanelText(bool* read);
    void AfterReadFromCode();
    // The commander that carries out a command of the outline or of its code; null for others.
    LCommander* CommandsFor(CommandT command) const;
    void UpdateModifiedMark();
    // The code to store, read back to prove that it will open again; alerts and throws otherwise.
    std::string CodeToSave();

    FM_ComposerTreeView* mOutline = nullptr;
    std::unique_ptr<FM_OutlineEditor> mEditor;
    std::unique_ptr<FM_CodeCommands> mCodeCommands;
    FM_ComposerSourceView* mCodePanel = nullptr;
    LTabsControl* mTabs = nullptr;
    LMultiPanelView* mPanels = nullptr;
    bool mCodeEdited = false;  // the code panel holds text the outline has not read yet
    bool mReadOnly = false;    // the file may be read but not replaced
};

class FM_ComposerMenuBarDocument : public FM_ComposerDocument {
public:
    explicit FM_ComposerMenuBarDocument(LCommander* super) : FM_ComposerDocument(super) {}
    FM_DocumentKind GetKind() const override { return FM_DocumentKind::kMenuBar; }
    OSType GetFileType() const override { return 'TRMB'; }
    const char* GetExtension() const override { return ".trmb"; }
    const char* GetDocumentTypeString() const override { return "Main Menu"; }
    int GetUntitledResourceIndex() const override { return 1; }
    int GetUntitledResourceIndexX() const override { return 2; }
    ResIDT GetLayoutID() const override { return 1000; }
    bool CanBeAppleMenu() const override;
    bool CanInsertMenuItemOnTopLevel() const override { return false; }
    bool HasWinSubitems() const override;
};

// The kinds that hold one menu: their top menu is not a row, its items are.
class FM_ComposerMenuDocument : public FM_ComposerDocument {
public:
    const char* GetExtension() const override { return ".trmn"; }
    OSType GetFileType() const override { return 'TRMN'; }
    ResIDT GetLayoutID() const override { return 1001; }

protected:
    using FM_ComposerDocument::FM_ComposerDocument;
};

class FM_ComposerContextMenuDocument : public FM_ComposerMenuDocument {
public:
    explicit FM_ComposerContextMenuDocument(LCommander* super) : FM_ComposerMenuDocument(super) {}
    FM_DocumentKind GetKind() const override { return FM_DocumentKind::kContextMenu; }
    const char* GetDocumentTypeString() const override { return "Context Menu"; }
    int GetUntitledResourceIndex() const override { return 3; }
    int GetUntitledResourceIndexX() const override { return 4; }
};

class FM_ComposerPopupMenuDocument : public FM_ComposerMenuDocument {
public:
    explicit FM_ComposerPopupMenuDocument(LCommander* super) : FM_ComposerMenuDocument(super) {}
    FM_DocumentKind GetKind() const override { return FM_DocumentKind::kPopupMenu; }
    const char* GetDocumentTypeString() const override { return "Popup Menu"; }
    int GetUntitledResourceIndex() const override { return 5; }
    int GetUntitledResourceIndexX() const override { return 6; }
};

// --- construction, shared by the kinds

template <class Kind>
Kind* FM_ComposerDocument::MakeNew(LCommander* super)
{
    auto document = std::make_unique<Kind>(super);
    document->CreateViews();
    document->NameNewDoc();
    document->UpdateModifiedMark();
    document->GetWindow()->Show();
    document->GetWindow()->Select();
    return document.release();  // documents end themselves when closed
}

template <class Kind>
Kind* FM_ComposerDocument::MakeFromFile(LCommander* super, const std::filesystem::path& file, const std::string& code)
{
    auto document = std::make_unique<Kind>(super);
    document->CreateViews();
    document->OpenFile(file, code);
    document->UpdateModifiedMark();
    document->GetWindow()->Show();
    return document.release();
}

template <class Kind>
Kind* FM_ComposerDocument::MakeFromCode(LCommander* super, const std::string& code)
{
    auto document = std::make_unique<Kind>(super);
    document->CreateViews();
    const FM_ReadResult result = document->SetSyntaxToTreeView(code);
    if (result.code != 0)
        throw LException(err_AssertFailed, "the code is no menu of this kind");
    document->NameNewDoc();
    document->SetModified(true);
    document->ReportDroppedRows(result);
    document->AfterReadFromCode();
    document->GetWindow()->Show();
    document->GetWindow()->Select();
    return document.release();
}
