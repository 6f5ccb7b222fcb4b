// Installing custom bars on the host's frame, running chosen items, keys and pop-up menus.
#include <algorithm>

#include "TRDynamicItems.h"
#include "TRHostState.h"
#include "TRMenuMgr.h"
#include "TRParsing.h"
#include "TRWinDynamicItems.h"
#include "TRWinHostWindows.h"
#include "fmx/Allocator.h"
#include "fmx/FmObjects.h"

namespace {

constexpr int32_t kStandardToolbar = 77, kFormattingToolbar = 78, kStatusBar = 79;

// The host's own shortcuts that must not reach it while a custom bar is installed.
bool IsHostShortcut(int modifiers, int key)
{
    auto in = [key](const char* keys) {
        // The loop stops before the terminating zero, so key 0 matches nothing, whereas strchr
        // would report it as found.
        for (const char* k = keys; *k; ++k)
            if (*k == key)
                return true;
        return false;
    };
    // The whole combination has to match: Ctrl+B is held back, but Ctrl+Shift+B is looked up in
    // the second list, is not there, and passes.
    switch (modifiers) {
    case 0:
        return key == VK_F3;
    case kTRShift:
        return key == VK_F3 || key == VK_F4 || key == VK_F5;
    case kTRCtrl:
        return in("BCDEFJLMNOPQRSVWX0123456789");
    case kTRCtrl | kTRShift:
        return in("EOYVTZDM");
    case kTRAlt:
        return key == VK_F4 || key == 'N';
    default:
        return false;
    }
}

// Compares handles, because installed_ and capturedBar_ are wrappers; a missing frame or menu
// counts as not shown.
bool Shows(HWND frame, const TRMenu* menu) { return frame && menu && GetMenu(frame) == AsHMENU(menu->GetMenu()); }

// Counts for the whole process and is not reset; FrameBarRedraws hands it out, so only differences
// between two readings tell something.
int gFrameBarRedraws = 0;

void RedrawFrameBar(HWND frame)
{
    ++gFrameBarRedraws;
    DrawMenuBar(frame);
}

}  // namespace

// --- installation ------------------------------------------------------------------------------

void TRMenuMgr::SaveHostMenuBar()
{
    HWND frame = GetHostFrameWindow();
    // A bar already saved is kept: on a second installation the frame shows a custom bar, which
    // must not be taken for the host's. For the same reason this has to run before PutBarOnFrame.
    if (capturedBar_ || !frame || !GetMenu(frame))
        return;
    HMENU bar = GetMenu(frame);
    StripMDISystemMenu(bar);
    capturedBar_ = std::make_unique<TRFileMakerMenu>(bar);
}

// SendMessage returns only after the client has dealt with the message, so settingBar_ is above
// zero for as long as window procedures run because of it. It is a counter, so a nested call does
// not clear the mark of the outer one.
void TRMenuMgr::SendFrameBar(UINT message, HMENU bar, int32_t word)
{
    HWND client = GetHostMDIClient();
    if (!client)
        return;
    ++settingBar_;
    SendMessageA(client, message, WPARAM(bar), LPARAM(word));
    --settingBar_;
}

void TRMenuMgr::PutBarOnFrame(HMENU bar)
{
    StripMDISystemMenu(bar);
    SendFrameBar(kTRSetFrameMenu, bar);
}

// Leaves capturedBar_ in place; LockRedraw needs it for later, while InstallMenu drops it itself
// once this has run.
void TRMenuMgr::PutHostBarBack()
{
    TRFileMakerMenu* saved = SavedHostBar();
    if (!saved)
        return;
    StripMDISystemMenu(AsHMENU(saved->GetMenu()));
    SendFrameBar(kTRRestoreFrameMenu, AsHMENU(saved->GetMenu()), saved->GetWord());
}

// Brings the frame in line with the menu that FindActiveMenu picks: a custom bar, or the host's
// own if there is none. It returns true even when it puts the work off, so the result does not say
// that a bar was installed.
bool TRMenuMgr::InstallMenu(bool redraw)
{
    HWND frame = GetHostFrameWindow();
    if (locks_ > 0 && redraw)
        redrawAtUnlock_ = true;  // a change waits for the lock's release
    // Sending the bar runs window procedures that may call back into this method; installing_
    // makes such a nested call return at once.
    if (frozen_ || locks_ > 0 || installing_ || !frame || !GetHostMDIClient())
        return true;
    installing_ = true;
    bool stripped = false;
    if (TRRootMenu* applicable = FindActiveMenu()) {
        // The handle alone is not enough: the same menu may be wanted for another layout, file or
        // mode, and the host may have put a different bar on the frame, which Shows detects.
        if (installed_ && installed_->GetMenu() == applicable->GetMenu() &&
            installed_->SameContext(applicable->GetLayoutName(), applicable->GetFileName(), applicable->GetMode()) &&
            Shows(frame, installed_.get())) {
            installing_ = false;
            return true;  // already on the frame
        }
        installed_.reset();
        installed_ = std::make_unique<TRRootMenu>(*applicable);
        SaveHostMenuBar();
        // Entries taken out of the bar make a redraw necessary even if the caller asked for none,
        // hence the flag.
        stripped = StripMDISystemMenu(AsHMENU(installed_->GetMenu()));
        PutBarOnFrame(AsHMENU(installed_->GetMenu()));
    } else {
        // Nothing saved means the host's bar was not replaced, so there is no change to draw.
        if (!SavedHostBar())
            redraw = false;
        // The order matters: the host's bar needs the handle and word held by capturedBar_, and
        // the custom bar may be released only after it has left the frame.
        PutHostBarBack();
        installed_.reset();
        capturedBar_.reset();
    }
    ReapplySecurity();
    if (stripped || redraw)
        RedrawFrameBar(frame);
    installing_ = false;
    return true;
}

// Only prepares the copy and does not touch the frame. The next InstallMenu finds that the frame
// does not show it and puts it there.
void TRMenuMgr::UpdateInstalledMenu()
{
    if (!installed_) {
        if (TRRootMenu* applicable = FindActiveMenu()) {
            SaveHostMenuBar();
            installed_ = std::make_unique<TRRootMenu>(*applicable);
        }
    }
    refreshNeeded_ = true;
}

// Locks nest. Only the outermost one records the state of the frame, while inner ones can add a
// wish to refresh but not withdraw it: LockRedraw(false) followed by LockRedraw(true) refreshes at
// the end.
void TRMenuMgr::LockRedraw(bool refresh)
{
    HWND frame = GetHostFrameWindow();
    if (locks_++ == 0) {
        lockRefresh_ = refresh;
        redrawAtUnlock_ = false;
        // Has to be read before the host's bar is put back below, or UnlockRedraw would compare
        // with the wrong bar.
        barAtLock_ = frame ? GetMenu(frame) : nullptr;
    } else {
        lockRefresh_ = lockRefresh_ || refresh;
    }
    // The host's own bar stays up during the lock, since InstallMenu returns early while locks_ is
    // above zero.
    if (SavedHostBar() && frame && !Shows(frame, SavedHostBar()))
        PutHostBarBack();
}

void TRMenuMgr::UnlockRedraw()
{
    // A surplus unlock is ignored, as the first test keeps the counter from going below zero; an
    // inner unlock only counts down.
    if (locks_ == 0 || --locks_ > 0)
        return;
    // Without a copy InstallMenu cannot take its early exit, so the bar is built anew from the
    // current entry.
    installed_.reset();
    HWND frame = GetHostFrameWindow();
    if (SavedHostBar() && frame && !Shows(frame, SavedHostBar()))
        capturedBar_.reset();  // the host changed its bar meanwhile: save the new one
    // The bar that was shown before the lock coming back needs no redraw unless it changed.
    const bool changed = redrawAtUnlock_;
    redrawAtUnlock_ = false;
    // Asks for no redraw, because that is decided below by comparing with the bar from before the
    // lock.
    InstallMenu(false);
    if (frame && lockRefresh_ && (changed || GetMenu(frame) != barAtLock_))
        RedrawFrameBar(frame);
}

int TRMenuMgr::FrameBarRedraws() { return gFrameBarRedraws; }

void TRMenuMgr::ScriptRunLockCallback(int phase, void*)
{
    // The manager may have gone between queuing and running the script.
    TRMenuMgr* manager = GetMenuManager();
    if (!manager)
        return;
    // Phase 0 takes the lock and any other phase gives it back. The lock count is tested because a
    // manager created in between never took this lock.
    if (phase == 0)
        manager->LockRedraw(true);
    else if (manager->RedrawLocks() > 0)
        manager->UnlockRedraw();
}

void TRMenuMgr::ReapplySecurity()
{
    std::string file;
    // The cheap tests come first, and FileName must fill file before count looks it up.
    if (securedFiles_ && !securedFiles_->empty() && front_.FileName(file) && securedFiles_->count(file))
        SecureActiveWindow(true);
}

void TRMenuMgr::ReapplySecurity(HWND document)
{
    std::string file;
    if (securedFiles_ && !securedFiles_->empty() && GetFileNameOfWindow(document, file) && securedFiles_->count(file))
        SecureHostWindow(true, document);
}

// --- running items -----------------------------------------------------------------------------

bool TRMenuMgr::RunFMCommand(int32_t commandID, const std::string* userString, uint16_t offset)
{
    if (userString)
        lastItemString_ = *userString;
    HMENU menu = nullptr;
    int position = -1;
    // Finding the item can succeed with a null menu or position -1, so both are tested. The offset
    // picks an entry of a host list: position 3 with offset 2 queues the id of the item at 5. The
    // command is only queued; SendQueuedCommand sends it later.
    if (FindFMMenuItem(commandID, &menu, &position) && menu && position >= 0)
        QueueHostCommand(uint16_t(TRItemID(menu, position + offset)));
    return false;
}

// Sends at most one command for each call, and only when the host's session is idle; otherwise the
// queue stays as it is.
bool TRMenuMgr::SendQueuedCommand()
{
    HWND frame = GetHostFrameWindow();
    if (queue_.empty() || !frame || !fmx::FmSession::GetCurrent().IsIdle(false))
        return false;
    const uint16_t id = queue_.front();
    // Removed before sending, because SendMessage may lead back here and the same command would go
    // out twice.
    queue_.pop_front();
    SendMessageA(frame, WM_COMMAND, id, 0);
    return true;
}

// Returns false for an item without item data, which leaves it to the caller; a missing position
// counts as handled.
bool TRMenuMgr::RunMenuItem(HMENU menu, UINT positionOrID, bool byPosition)
{
    if (byPosition && positionOrID == UINT(-1))
        return true;
    FMMenuItemData data;
    if (!WinItemData::Probe(menu, positionOrID, byPosition, data))
        return false;
    if (data.kind == FMMenuItemData::kHostCommand) {
        // For an entry of a host list the distance from the list's first id is passed on: first id
        // 500 and item id 503 give offset 3. Other commands have first id 0 and use offset 0.
        const int32_t first = TRListFirstItemID(data.commandID);
        const UINT id = byPosition ? TRItemID(menu, int(positionOrID)) : positionOrID;
        RunFMCommand(data.commandID, nullptr, uint16_t(first ? int32_t(id) - first : 0));
        return true;
    }
    MenuRedrawLock lock(*this, true);
    RunMenuScript(data.scriptName, data.userString);
    return true;
}

void TRMenuMgr::ShowScriptNotFoundAlert(const std::string& scriptName)
{
    const std::string text = "The following script can not be found in the current file: " + scriptName;
    const std::string caption = "Kestro Trellium";
    if (alert_)
        alert_(text, caption);
    else
        MessageBoxA(GetHostFrameWindow(), text.c_str(), caption.c_str(), MB_OK);
}

// --- keys --------------------------------------------------------------------------------------

bool TRMenuMgr::RunShortcut(HMENU root, const std::vector<TRShortcut>& table, int16_t key)
{
    for (const TRShortcut& s : table)
        if (s.key == key)
            return RunMenuItem(root, UINT(s.itemID), false), true;
    return false;
}

bool TRMenuMgr::HandleMenuKeyEvent(TRFMMenu& menu, int16_t key)
{
    const TRWinMenuRecord* record = TRWinMenuRecordOf(AsHMENU(menu.GetMenu()));
    return record && RunShortcut(AsHMENU(menu.GetMenu()), record->shortcuts, key);
}

// Tries the installed bar, then the window list, then the context menus. True means the key is
// used up, and the last line also uses up host shortcuts that found no item.
bool TRMenuMgr::HandleKeyDown(int virtualKey, int modifiers)
{
    if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU)
        return false;
    const int16_t key = TRMakeKey(modifiers, virtualKey);
    if (installed_) {
        if (HandleMenuKeyEvent(*installed_, key))
            return true;
        if (modifiers == kTRCtrl && virtualKey >= '0' && virtualKey <= '9') {
            // Ctrl+1 to Ctrl+9 choose windows 1 to 9 and Ctrl+0 the tenth. If the list has no such
            // entry the key goes on to the context menus.
            const int n = virtualKey == '0' ? 10 : virtualKey - '0';
            UINT id = 0;
            if (TRGetListItemID(AsHMENU(installed_->GetMenu()), kWindowList, n, id))
                return RunMenuItem(AsHMENU(installed_->GetMenu()), id, false), true;
        }
    }
    if (ForEachApplicableMenu([&](TRContextualMenu& menu) { return HandleMenuKeyEvent(menu, key); }))
        return true;
    return installed_ && IsHostShortcut(modifiers, virtualKey);
}

// --- toolbars ----------------------------------------------------------------------------------

void TRMenuMgr::ShowToolbars(int flags, bool show)
{
    const struct {
        int flag;
        int32_t command;
        HWND (*find)();
    } bars[] = {{1, kStandardToolbar, &FindStandardToolbar},
                {2, kFormattingToolbar, &FindFormattingToolbar},
                {4, kStatusBar, &FindStatusBar}};
    // The flags are bits, so 5 selects the standard toolbar and the status bar.
    for (const auto& b : bars) {
        if (!(flags & b.flag))
            continue;
        HMENU menu = nullptr;
        int position = -1;
        if (!FindFMMenuItem(b.command, &menu, &position) || !menu || position < 0)
            continue;
        HWND window = b.find();
        const bool visible = window && (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE);
        // The command toggles the bar, so it is run only if the present state differs; a window
        // that is not found counts as hidden.
        if (visible != show)
            RunFMCommand(b.command, nullptr, 0);
    }
}

// --- pop-up menus ------------------------------------------------------------------------------

bool TRMenuMgr::ShowPopupMenu(const std::string& code, int32_t x, int32_t y, bool global, fmx::Data& result)
{
    TRWinParsed parsed;
    int line = 0;
    if (TRWinParseContextMenu(code, true, parsed, line) != 0) {
        SetSyntaxErrorResult(result, line);
        return false;
    }
    TRContextualMenu popup(parsed.menu, TRRect{}, "", "");
    trnative::ReleaseMenu(parsed.menu);
    if (!TRFitsPointCoordinate(x) || !TRFitsPointCoordinate(y)) {
        SetResultText(result, kTRIncorrectParameter);
        return false;
    }
    POINT at{x, y};
    if (!global) {
        HWND document = GetActiveDocumentWindow();
        int32_t mode = 0;
        if (!document || !front_.Mode(mode)) {
            SetResultText(result, kTRGenericError);
            return false;
        }
        // The point is moved to screen coordinates first and then by the layout's offset: 210 on
        // screen with dx 5 gives 215. Negative results become 0.
        ClientToScreen(document, &at);
        int dx = 0, dy = 0;
        GetDocumentLayoutOffsets(document, dx, dy);
        at.x = std::max<LONG>(0, at.x + dx);
        at.y = std::max<LONG>(0, at.y + dy);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    HMENU menu = AsHMENU(popup.GetMenu());
    tracking_ = menu;
    // With TPM_RETURNCMD the call waits and returns the chosen id itself, or 0 when nothing was
    // chosen, so the item can be run right here.
    const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0,
                                            GetHostFrameWindow(), nullptr));
    tracking_ = nullptr;
    FMMenuItemData data;
    if (chosen && WinItemData::Probe(menu, chosen, false, data)) {
        if (data.kind == FMMenuItemData::kHostCommand) {
            HMENU host = nullptr;
            int position = -1;
            if (FindFMMenuItem(data.commandID, &host, &position) && host)
                RunFMCommand(data.commandID, &data.userString, 0);
        } else {
            MenuRedrawLock lock(*this, true);
            RunMenuScript(data.scriptName, data.userString);
        }
    }
    ReleaseContextMenu(popup, true);  // its lists go with it
    SetResultText(result, kTROK);
    return true;
}

// --- context menus -----------------------------------------------------------------------------

namespace {

// Copies every item of the menu into the empty pop-up; the copies share submenus and item data.
void CopyItems(HMENU from, HMENU to)
{
    for (int i = 0; i < TRItemCount(from); ++i) {
        char text[1025] = {};
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_BITMAP | MIIM_CHECKMARKS | MIIM_DATA | MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING |
                     MIIM_SUBMENU;
        item.dwTypeData = text;
        // One byte stays free for the terminating zero, so at most 1024 characters of a text are
        // copied.
        item.cch = sizeof text - 1;
        if (!GetMenuItemInfoA(from, UINT(i), TRUE, &item))
            continue;
        if (!(item.fType & MFT_SEPARATOR))
            item.dwTypeData = text;
        // Inserting at the current count appends, so an item that could not be read leaves no gap.
        InsertMenuItemA(to, UINT(TRItemCount(to)), TRUE, &item);
    }
}

}  // namespace

bool TRMenuMgr::ShowContextMenuAt(HMENU popup, HWND document, POINT client)
{
    std::string file, layout;
    int32_t mode = 0;
    if (!popup || !front_.FileName(file) || !front_.LayoutName(layout) || !front_.Mode(mode))
        return false;
    int dx = 0, dy = 0;
    GetDocumentLayoutOffsets(document, dx, dy);
    TRContextualMenu* entry = nullptr;
    // The layout's offset is subtracted here, the reverse of ShowPopupMenu, and the vertical
    // coordinate is passed first.
    if (!FindContextMenu(file, layout, mode, int16_t(client.y - dy), int16_t(client.x - dx), &entry) || !entry)
        return false;
    HMENU menu = AsHMENU(entry->GetMenu());
    CopyItems(menu, popup);
    POINT screen = client;
    ClientToScreen(document, &screen);
    HWND frame = GetHostFrameWindow();
    tracking_ = popup;
    const UINT chosen =
        UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, frame, nullptr));
    tracking_ = nullptr;
    if (chosen && frame) {
        // The command is posted and arrives only later, so the menu to look its id up in has to be
        // remembered first.
        commandLookup_ = menu;  // its ids may equal the bar's
        PostMessageA(frame, WM_COMMAND, chosen, 0);
    }
    return true;
}

// Gives null when the slot is empty or holds another kind of object, so callers must test it as
// ScriptRunLockCallback does.
TRMenuMgr* GetMenuManager() { return dynamic_cast<TRMenuMgr*>(TRGetWinHostMenus()); }
