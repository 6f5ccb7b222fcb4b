/*
 * Keeps the list of live documents and runs their save and close commands. Closing asks about
 * unsaved changes first, saves if told to, and deletes the document only when neither the user nor
 * a failed save stops it. LSingleDoc adds a window, whose name follows the document's and whose
 * modified mark also counts as unsaved changes.
 */
#include "pp/LDocument.h"

#include "pp/UModalAlerts.h"

#include <algorithm>

LDocument::LDocument(LCommander* super) : LCommander(super)
{
    sDocuments.push_back(this);
}

LDocument::~LDocument()
{
    sDocuments.erase(std::remove(sDocuments.begin(), sDocuments.end(), this), sDocuments.end());
}

bool LDocument::Save()
{
    // A document without a file yet goes through AskSaveAs, whose result becomes the result of the
    // save.
    if (!IsSpecified())
        return AskSaveAs();
    try {
        DoSave();
    } catch (const std::exception&) {
        return false;  // the document said why
    }
    return true;
}

bool LDocument::AttemptClose()
{
    if (AsksToSaveBeforeClosing()) {
        enum { kSave = 1, kDontSave = 2, kCancel = 3 };
        const int answer = UModalAlerts::Alert(
            {UModalAlerts::AlertKind::kCaution, "Do you want to save the changes you made in \"" + GetDescriptor() + "\"?",
             {"Save", "Don't Save", "Cancel"}, "Your changes will be lost if you don't save them.", kSave, kCancel});
        // Don't Save falls through to Close. A save that returns false keeps the document open, so
        // the changes are not lost.
        if (answer == kCancel || (answer == kSave && !Save()))
            return false;
    }
    Close();
    return true;
}

void LDocument::Close()
{
    // Documents must be created with new, and nothing may touch the object after this.
    delete this;
}

Boolean LDocument::ObeyCommand(CommandT command, void* ioParam)
{
    switch (command) {
    case cmd_Save:
        Save();
        return true;
    case cmd_Close:
        // The document may be deleted by now, so only a constant is returned. True means the
        // command was taken, not that the close went through.
        AttemptClose();
        return true;
    case cmd_SaveAs:
        AskSaveAs();
        return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
}

void LDocument::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    switch (command) {
    case cmd_Save:
        status.enabled = IsModified() || !IsSpecified();
        return;
    case cmd_SaveAs:
    case cmd_Close:
        status.enabled = true;
        return;
    }
    LCommander::FindCommandStatus(command, status);
}

LSingleDoc::~LSingleDoc()
{
    // The window is a sub-commander of the document and goes first.
    mWindow.reset();
}

void LSingleDoc::SetDescriptor(const std::string& name)
{
    LDocument::SetDescriptor(name);
    if (mWindow != nullptr)
        mWindow->SetDescriptor(name);
}

bool LSingleDoc::AttemptClose()
{
    if (AsksToSaveBeforeClosing() && mWindow != nullptr && mWindow->IsVisible())
        mWindow->Select();
    return LDocument::AttemptClose();
}

bool LSingleDoc::AsksToSaveBeforeClosing()
{
    return LDocument::AsksToSaveBeforeClosing() || (mWindow != nullptr && mWindow->GetModifiedMark());
}
