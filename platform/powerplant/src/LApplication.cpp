#include "pp/LApplication.h"

#include "pp/LDocument.h"

namespace {

std::function<int()>& EventLoop()
{
    static std::function<int()> run;
    return run;
}

std::function<void(int)>& QuitEventLoop()
{
    static std::function<void(int)> quit;
    return quit;
}

}  // namespace

LApplication::LApplication() : LCommander(nullptr)
{
    sApplication = this;
}

LApplication::~LApplication()
{
    if (sApplication == this)
        sApplication = nullptr;
}

void LApplication::SetEventLoop(std::function<int()> run, std::function<void(int)> quit)
{
    EventLoop() = std::move(run);
    QuitEventLoop() = std::move(quit);
}

int LApplication::Run()
{
    return EventLoop() ? EventLoop()() : 0;
}

bool LApplication::AttemptQuit()
{
    // Closing a document removes it from the list: take the front one each time.
    while (!LDocument::GetDocumentList().empty()) {
        LDocument* document = LDocument::GetDocumentList().front();
        if (!document->AttemptClose())
            return false;
    }
    if (QuitEventLoop())
        QuitEventLoop()(0);
    return true;
}

void LApplication::MakeMenuBar()
{
    mMenuBar = LMenuBar::FromResource(128);
}

void LApplication::UpdateMenus()
{
    mMenuBar.UpdateMenus();
}

Boolean LApplication::ObeyCommand(CommandT command, void* ioParam)
{
    switch (command) {
    case cmd_About:
        ShowAboutBox();
        return true;
    case cmd_Preferences:
        DoPreferences();
        return true;
    case cmd_Quit:
        AttemptQuit();
        return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
}

void LApplication::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    switch (command) {
    case cmd_About:
    case cmd_Preferences:
    case cmd_Quit:
        status.enabled = true;
        return;
    }
    LCommander::FindCommandStatus(command, status);
}

Boolean LDocApplication::ObeyCommand(CommandT command, void* ioParam)
{
    switch (command) {
    case cmd_New:
        MakeNewDocument();
        return true;
    case cmd_Open:
        ChooseDocument();
        return true;
    }
    return LApplication::ObeyCommand(command, ioParam);
}

void LDocApplication::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    switch (command) {
    case cmd_New:
    case cmd_Open:
        status.enabled = true;
        return;
    }
    LApplication::FindCommandStatus(command, status);
}
