#include "pp/LDocument.h"

Boolean LDocument::ObeyCommand(CommandT command, void* ioParam)
{
    switch (command) {
    case cmd_Save:
        if (IsSpecified())
            DoSave();
        else
            AskSaveAs();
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
