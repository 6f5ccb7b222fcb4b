// Documents: a commander with a modified flag, a name, and (once saved or opened) a file. A
// single-window document also owns its window.
#pragma once

#include "pp/LCommander.h"
#include "pp/LFile.h"
#include "pp/LWindow.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LDocument : public LCommander {
public:
    explicit LDocument(LCommander* super);
    ~LDocument() override;

    // The open documents, oldest first.
    static const std::vector<LDocument*>& GetDocumentList() { return sDocuments; }

    virtual bool IsModified() { return mIsModified; }
    virtual void SetModified(bool modified) { mIsModified = modified; }
    // Whether the document has a file of its own.
    bool IsSpecified() const { return mIsSpecified; }
    void SetSpecified(bool specified) { mIsSpecified = specified; }
    virtual std::string GetDescriptor() const { return mDescriptor; }
    virtual void SetDescriptor(const std::string& name) { mDescriptor = name; }

    const LFile* GetFile() const { return mFile.get(); }
    void SetFile(std::unique_ptr<LFile> file) { mFile = std::move(file); }

    // Writes the document to its file; the base has nothing to write. Throws when it fails.
    virtual void DoSave() {}
    // Asks where to save and saves there; false when the user cancelled or the save failed.
    virtual bool AskSaveAs() { return false; }
    // Saves to the document's file, or asks for one; false when nothing was saved.
    virtual bool Save();
    // Closes the document, first asking whether to save it when it asks to; false when the user
    // cancelled or the save failed, and the document then stays open.
    virtual bool AttemptClose();
    // Whether closing asks to save first: when the document is modified.
    virtual bool AsksToSaveBeforeClosing() { return IsModified(); }
    // Ends the document (and its window) without asking.
    virtual void Close();

    Boolean ObeyCommand(CommandT command, void* ioParam) override;
    void FindCommandStatus(CommandT command, SCommandStatus& status) override;

private:
    static inline std::vector<LDocument*> sDocuments;
    bool mIsModified = false;
    bool mIsSpecified = false;
    std::string mDescriptor;
    std::unique_ptr<LFile> mFile;
};

class LSingleDoc : public LDocument {
public:
    using LDocument::LDocument;
    ~LSingleDoc() override;

    LWindow* GetWindow() const { return mWindow.get(); }
    void SetWindow(std::unique_ptr<LWindow> window) { mWindow = std::move(window); }
    // The window title follows the descriptor.
    void SetDescriptor(const std::string& name) override;
    // The question about saving is about the window: it comes forward first.
    bool AttemptClose() override;
    // Closing asks whenever the window shows the mark of unsaved changes.
    bool AsksToSaveBeforeClosing() override;

private:
    std::unique_ptr<LWindow> mWindow;
};
