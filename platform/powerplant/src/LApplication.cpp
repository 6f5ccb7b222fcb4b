/*
 * Starts and ends the program's event loop, answers the application's commands and keeps the
 * Window menu in step with the open windows. ObeyCommand and FindCommandStatus take the same path:
 * each class handles the commands it knows and passes the rest to its base, ending at LCommander.
 * An item of the Window menu arrives as a synthetic command holding a menu ID and an item number,
 * which mMenuWindows turns back into a window. The loop comes from outside through SetEventLoop,
 * which must be called before Run for Run to do anything.
 */
#include "pp/LApplication.h"

#include "pp/LDocument.h"
#include "pp/LWindow.h"

#include <algorithm>

namespace {

constexpr UInt16 kCheckMark = 0x12;

// A static inside a function is built on first use, so it is ready however early SetEventLoop is
// called. It stays empty until then.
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
    // Clears the pointer only if it is still this one: an application made later has taken it over
    // and keeps it.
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

// Stops at the first document that refuses to close and returns false; those closed before it stay
// closed and the loop keeps running.
bool LApplication::AttemptQuit()
{
    // Closing a document removes it from the list: take the front one each time.
    while (!LDocument::GetDocumentList().empty()) {
        LDocument* document = LDocument::GetDocumentList().front();
        if (!document->AttemptClose())
            return false;
    }
    // Without an event loop there is nothing to stop, and quitting still succeeds.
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
    // Comes first, so that the statuses are worked out for the items now in the menu.
    RebuildWindowMenu();
    mMenuBar.UpdateMenus();
}

void LApplication::AddWindowMenu()
{
    if (mMenuBar.FindMenu(kWindowMenuID) != nullptr)
        return;
    LMenu menu(kWindowMenuID, "Window");
    // The order matters: the item constants count these from 1, so an item added or moved here
    // needs its constant changed too.
    for (const char* text : {"Minimize", "Zoom", "-", "Bring All to Front", "-"})
        menu.Items().push_back(SMenuItem{text});
    menu.Items()[kMinimizeItem - 1].key = 'M';
    // Help stays the last menu of the bar, as on every desktop.
    std::vector<LMenu>& menus = mMenuBar.Menus();
    auto help = std::find_if(menus.begin(), menus.end(),
                             [](const LMenu& shown) { return !shown.IsSubmenu() && shown.GetTitle() == "Help"; });
    // Without a Help menu, help is the end of the list and the Window menu goes last.
    menus.insert(help, std::move(menu));
    RebuildWindowMenu();
}

void LApplication::RebuildWindowMenu()
{
    LMenu* menu = mMenuBar.FindMenu(kWindowMenuID);
    if (menu == nullptr)
        return;
    // Windows keep their place in the menu while they stay open; new ones go at the end.
    const std::vector<LWindow*>& open = LWindow::GetWindowList();
    // The pointer is looked up among the open windows before it is followed, because a closed
    // window may already be deleted.
    auto gone = [&open](LWindow* window) {
        return std::find(open.begin(), open.end(), window) == open.end() || !window->IsRegular();
    };
    mMenuWindows.erase(std::remove_if(mMenuWindows.begin(), mMenuWindows.end(), gone), mMenuWindows.end());
    // Walked from the back, so with C, B, A open, C in front, the new items are added as A, B, C.
    for (auto it = open.rbegin(); it != open.rend(); ++it)  // the list is frontmost first
        if ((*it)->IsRegular() && std::find(mMenuWindows.begin(), mMenuWindows.end(), *it) == mMenuWindows.end())
            mMenuWindows.push_back(*it);

    // Keeps the fixed items and drops the old window items, which are then written again with
    // current titles.
    menu->Items().resize(kFirstWindowItem - 1);
    for (LWindow* window : mMenuWindows)
        menu->Items().push_back(SMenuItem{window->GetDescriptor()});
}

LWindow* LApplication::WindowOfItem(size_t item) const
{
    // The first test also protects the subtraction: size_t is unsigned, so a smaller item would
    // wrap around to a huge index.
    if (item < kFirstWindowItem || item - kFirstWindowItem >= mMenuWindows.size())
        return nullptr;
    LWindow* window = mMenuWindows[item - kFirstWindowItem];
    // The menu may be older than the window list: a window that went is not touched.
    const std::vector<LWindow*>& open = LWindow::GetWindowList();
    if (std::find(open.begin(), open.end(), window) == open.end() || !window->IsRegular())
        return nullptr;
    return window;
}

bool LApplication::ObeyWindowMenu(size_t item)
{
    // Returns true even when no window is there to act on, so the command counts as handled and
    // goes no further.
    LWindow* front = LWindow::FindFrontRegular();
    switch (item) {
    case kMinimizeItem:
        if (front != nullptr)
            front->Minimize();
        return true;
    case kZoomItem:
        if (front != nullptr)
            front->Zoom();
        return true;
    case kBringAllItem: {
        // Back to front, so the front window stays in front.
        const std::vector<LWindow*> windows = LWindow::GetWindowList();
        // Goes through a copy, since Select changes the front-to-back order of the list. With A in
        // front of B and C it selects C, B, then A.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if ((*it)->IsRegular())
                (*it)->Select();
        return true;
    }
    }
    if (LWindow* window = WindowOfItem(item))
        window->Select();
    return true;
}

void LApplication::FindWindowMenuStatus(size_t item, SCommandStatus& status) const
{
    LWindow* front = LWindow::FindFrontRegular();
    switch (item) {
    case kMinimizeItem:
    case kZoomItem:
    case kBringAllItem:
        status.enabled = front != nullptr;
        return;
    }
    LWindow* window = WindowOfItem(item);
    status.enabled = window != nullptr;
    status.usesMark = true;
    // The check mark goes to the front window's item; the other window items get 0.
    status.mark = window != nullptr && window == front ? kCheckMark : 0;
}

Boolean LApplication::ObeyCommand(CommandT command, void* ioParam)
{
    ResIDT menuID = 0;
    size_t item = 0;
    // The menu ID is compared after the call that fills it in; synthetic commands of other menus
    // go on to the code below.
    if (LMenu::IsSyntheticCommand(command, &menuID, &item) && menuID == kWindowMenuID)
        return ObeyWindowMenu(item);
    switch (command) {
    case cmd_About:
        ShowAboutBox();
        return true;
    case cmd_Preferences:
        DoPreferences();
        return true;
    case cmd_Quit:
        // The answer is not passed on: a quit that a document refused is still a command that was
        // handled.
        AttemptQuit();
        return true;
    }
    return LCommander::ObeyCommand(command, ioParam);
}

void LApplication::FindCommandStatus(CommandT command, SCommandStatus& status)
{
    ResIDT menuID = 0;
    size_t item = 0;
    if (LMenu::IsSyntheticCommand(command, &menuID, &item) && menuID == kWindowMenuID) {
        FindWindowMenuStatus(item, status);
        return;
    }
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
