// The menu manager on Windows: Win32 menus built by the reader's callbacks, installed on the
// host's MDI frame through the MDI client, host commands queued as the host's own menu ids, and
// the shortcuts of custom bars.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TRWinMenuBuild.h"
#include "TRXMenuMgr.h"

// The host's own bar while a custom one is on the frame; the host's menus are never destroyed.
class TRFileMakerMenu : public TRMenu {
public:
    TRFileMakerMenu(HMENU bar, int32_t word = 0) : TRMenu(bar), word_(word) {}
    int32_t GetWord() const { return word_; }

private:
    int32_t word_;  // handed back when the bar is put back
};

class TRMenuMgr : public TRXMenuMgr, public TRWinHostMenus {
public:
    explicit TRMenuMgr(TRFrontWindow& front);
    ~TRMenuMgr() override;

    std::unique_ptr<TRRootMenu> CreateMenuBar(const std::string& code, bool noScripts, const std::string& name,
                                              int32_t mode, const std::string& layout, const std::string& file,
                                              fmx::Data& result) override;
    std::unique_ptr<TRRootMenu> CreateMenuBarFromText(const std::string& text) override;
    std::unique_ptr<TRContextualMenu> CreateContextMenu(const std::string& code, const std::string& name,
                                                        const std::string& layout, const TRRect& zone, int32_t mode,
                                                        const std::string& file, fmx::Data& result) override;
    void ReleaseMenuBar(TRRootMenu& entry, bool release) override;
    void ReleaseFileMakerMenu() override;
    bool InstallMenu(bool redraw) override;
    void UpdateInstalledMenu() override;
    void Idle() override { SendQueuedCommand(); }

    // Where a host command or host submenu sits in the host's bar (see TRWinHostMenus).
    bool FindFMMenuItem(int32_t commandID, HMENU* menu, int* position) override;
    bool FindFMMenuByID(uint32_t hostMenuID, HMENU* menu, int* position) override;
    // Walks a path (1-based, -1 the last item, 0 ends it) through a bar; the top level skips the
    // MDI document icon. False when an item without submenu stands before the path's end.
    static bool ResolveItemPath(HMENU bar, const int32_t path[4], HMENU* menu, int* position);

    // "Name:1>2": the menu and the 1-based visible index; onlyMenus when it is a place among a
    // bar's menus. rangeCheck refuses an index past the last entry.
    bool ResolveItemLocation(const std::string& location, TRMenuHandle* menu, uint16_t* index, bool* onlyMenus,
                             bool rangeCheck) override;
    bool InsertItemFromCode(const std::string& code, TRMenuHandle menu, uint16_t index, bool replace, bool onlyMenus,
                            fmx::Data& result) override;
    bool GetMenuCode(const std::string& name, fmx::Data& result) override;
    bool ShowPopupMenu(const std::string& code, int32_t x, int32_t y, bool global, fmx::Data& result) override;

    // Queues the host's item of the command (`offset` entries on, for a host list's entry).
    bool RunFMCommand(int32_t commandID, const std::string* userString, uint16_t offset) override;
    void QueueHostCommand(uint16_t itemID) { queue_.push_back(itemID); }
    // Sends the first queued command to the frame while the host's script runner is idle.
    bool SendQueuedCommand();
    size_t QueuedCommands() const { return queue_.size(); }
    // Runs a custom item: its host command or script. False for an item without the plug-in's blob.
    bool RunMenuItem(HMENU menu, UINT positionOrID, bool byPosition);
    void ShowScriptNotFoundAlert(const std::string& scriptName) override;
    fmx::ScriptCallback ScriptRunCallback() const override { return &ScriptRunLockCallback; }
    // How the alert is shown (tests read its text and caption); MessageBoxA over the frame by default.
    using AlertSink = std::function<void(const std::string& text, const std::string& caption)>;
    void SetAlertSink(AlertSink sink) { alert_ = std::move(sink); }

    // Keys: the custom bar's shortcuts, the other applicable menus', and the host's own shortcuts
    // kept away from a custom bar. True when the key was used.
    bool HandleKeyDown(int virtualKey, int modifiers);
    bool HandleMenuKeyEvent(TRFMMenu& menu, int16_t key);

    // The host's bar goes back on the frame while the host works with its menus.
    void LockRedraw(bool refresh);
    void UnlockRedraw();
    int RedrawLocks() const { return locks_; }
    // The held lock reinstalls and redraws at its release: the host changed what the bar shows.
    void RefreshAtUnlock() { lockRefresh_ = redrawAtUnlock_ = true; }
    // The phase callback of a script run: the host's bar stays on the frame while the script runs.
    static void ScriptRunLockCallback(int phase, void* context);
    // How often the frame's bar was redrawn (the redraws a custom bar costs).
    static int FrameBarRedraws();

    // Raised while the host handles a key or a command of ours.
    void EnterHostHandling() { ++keyDepth_; }
    void LeaveHostHandling() { --keyDepth_; }
    int HostHandlingDepth() const { return keyDepth_; }
    void SetMenuRefreshNeeded(bool needed) { refreshNeeded_ = needed; }

    // A right click at a client point of a document window: the context menu whose hot zone holds
    // the point is copied into the pop-up (sharing its items' data) and tracked; a chosen item is
    // posted to the frame as a command of the context menu. False when no context menu applies.
    bool ShowContextMenuAt(HMENU popup, HWND document, POINT client);
    bool InContextClick() const { return contextClick_; }
    void SetContextClick(bool inClick) { contextClick_ = inClick; }
    // The menu the next WM_COMMAND's id belongs to (null: the frame's bar); taking it clears it.
    HMENU TakeCommandLookupMenu()
    {
        HMENU menu = commandLookup_;
        commandLookup_ = nullptr;
        return menu;
    }
    // Puts a bar on the frame through the host's MDI client (its document icon items removed).
    void PutBarOnFrame(HMENU bar);
    // Sends one of the private frame-bar messages to the MDI client.
    void SendFrameBar(UINT message, HMENU bar, int32_t word = 0);
    // True while the manager itself changes the frame's bar: the painting that causes is its own.
    bool SettingFrameBar() const { return settingBar_ > 0; }
    // The secured state of the front file's window, or of the given window's file, applied again.
    void ReapplySecurity();
    void ReapplySecurity(HWND document);

    // The plug-in's secured files (file name -> security string), read whenever a bar is installed.
    void SetSecuredFiles(const std::map<std::string, std::string>* files) { securedFiles_ = files; }
    // The toolbar switch: flags 1 standard toolbar, 2 formatting toolbar, 4 status bar.
    void ShowToolbars(int flags, bool show);

    TRFileMakerMenu* SavedHostBar() const { return static_cast<TRFileMakerMenu*>(capturedBar_.get()); }
    bool MenuRefreshNeeded() const { return refreshNeeded_; }
    // The pop-up or context menu being tracked, null otherwise.
    HMENU TrackedMenu() const { return tracking_; }

private:
    std::unique_ptr<TRRootMenu> AdoptBar(const TRWinParsed& parsed, const std::string& layout, const std::string& file);
    void SaveHostMenuBar();
    void PutHostBarBack();
    bool RunShortcut(HMENU root, const std::vector<TRShortcut>& table, int16_t key);

    std::deque<uint16_t> queue_;
    const std::map<std::string, std::string>* securedFiles_ = nullptr;
    AlertSink alert_;
    int locks_ = 0;
    bool lockRefresh_ = false;
    bool redrawAtUnlock_ = false;  // the bar changed while locked: redraw when it goes back
    HMENU barAtLock_ = nullptr;    // what the frame showed when the outermost lock was taken
    bool installing_ = false;
    bool refreshNeeded_ = false;
    int keyDepth_ = 0;
    int settingBar_ = 0;
    bool contextClick_ = false;
    HMENU commandLookup_ = nullptr;
    HMENU tracking_ = nullptr;
};

// The host's lists inside a locked region: the lock is given back on every path. The lock's
// MenuRedrawLock::Lock and MenuRedrawLock::Unlock are the manager's LockRedraw and UnlockRedraw,
// which keep the count that every holder shares.
class MenuRedrawLock {
public:
    MenuRedrawLock(TRMenuMgr& manager, bool refresh) : manager_(manager) { manager_.LockRedraw(refresh); }
    ~MenuRedrawLock() { manager_.UnlockRedraw(); }
    MenuRedrawLock(const MenuRedrawLock&) = delete;
    MenuRedrawLock& operator=(const MenuRedrawLock&) = delete;

private:
    TRMenuMgr& manager_;
};
