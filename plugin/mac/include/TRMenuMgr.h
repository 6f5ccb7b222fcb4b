// The menu manager on the Mac: Carbon menus built by the reader's callbacks, and the lookups of
// host commands and host submenus in the host's live bar.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "FMMenuItemData.h"
#include "TRFileMakerMenu.h"
#include "TRHostCommandPaths.h"
#include "TRMacMenuBuild.h"
#include "TRMenuHandlers.h"
#include "TRXMenuMgr.h"
#include "mac/MacWindows.h"

// What the plug-in object does for the manager on the Mac.
struct TRPluginHooks {
    // Runs one of the host's Help commands (134 to 152 but 140); false when it could not.
    std::function<bool(int32_t commandID)> openHelp;
    // At the first menu refresh: builds the alternative menus kept from earlier sessions.
    std::function<void()> restorePersistentMenus;
    // Before every posted command: secures the windows of the secured files.
    std::function<void()> applyWindowSecurity;
};

// The plug-in's one manager is also what the Carbon event handlers ask (InstallMenuHandlers).
class TRMenuMgr : public TRXMenuMgr, public TRHostMenus, public TRMenuEventClient {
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

    // Runs the reader over a bar's code; writes "OK" or the syntax error.
    bool ParseMenuBar(const std::string& code, bool noScripts, fmx::Data& result, TRParsedBar& out, bool defaults);
    bool ParseContextMenu(const std::string& code, fmx::Data& result, MenuRef& out);
    bool ParsePopupMenu(const std::string& code, fmx::Data& result, MenuRef& out);

    bool FindFMMenuItem(int32_t commandID, MenuRef* menu, MenuItemIndex* index) override;
    bool FindFMSubmenu(uint32_t hostMenuID, MenuRef* menu, MenuItemIndex* index) override;
    void AttachFMSubmenu(MenuRef menu, MenuItemIndex item) override;

    // Installation: an installed copy of the applicable bar is the root menu, with the host's
    // application menu, Help items and texts merged in; without one the host has its own bar.
    bool InstallMenu(bool force) override;
    void ReleaseFileMakerMenu() override;
    // The upkeep at idle time and for 'TRNT': repairs what the host did to the bar, installs the
    // applicable one, refreshes the enabling and the cursor.
    void Idle() override;
    void RefreshAfterIdle() override;
    // Whether the root is still the installed copy with its entry's menus; when not, `rebuilt`
    // tells that the host replaced its bar (rather than putting a menu into ours).
    bool IsHostBarUnchanged(bool* rebuilt);
    void SyncWithHostBar();
    std::unique_ptr<TRRootMenu> CreateInstalledCopy(const TRRootMenu& entry);
    // Enables or disables every item of the installed bar's menus.
    void EnableInstalledMenus(bool enable);
    // An installed copy's menu went away (its hidden submenu was disposed).
    void InstalledCopyGone(MenuRef copyMenu);

    TRFileMakerMenu* CapturedBar() const { return static_cast<TRFileMakerMenu*>(capturedBar_.get()); }

    // Item locations, editing and read-back.
    bool ResolveItemLocation(const std::string& location, TRMenuHandle* menu, uint16_t* index, bool* onlyMenus,
                             bool rangeCheck) override;
    bool InsertItemFromCode(const std::string& code, TRMenuHandle menu, uint16_t index, bool replace, bool onlyMenus,
                            fmx::Data& result) override;
    bool GetMenuCode(const std::string& name, fmx::Data& result) override;

    // Pop-up and context menus under the mouse.
    bool ShowPopupMenu(const std::string& code, int32_t x, int32_t y, bool global, fmx::Data& result) override;
    // Whether a custom context-menu rule applies to a click at the window point (window content
    // coordinates); shows the menu at the global point when `show`.
    bool ShowContextMenuAt(Point global, Point window, WindowRef clicked, bool show) override;
    // While a pop-up menu is tracked, custom host-command items are enabled.
    bool IsTrackingPopup() const { return trackingPopup_; }

    // Chosen items.
    bool RunFMCommand(int32_t commandID, const std::string* userString, uint16_t listIndex) override;
    void ShowScriptNotFoundAlert(const std::string& scriptName) override;

    // The event handlers' questions.
    OSStatus ProcessCommand(EventHandlerCallRef call, EventRef event, const HICommand& command) override;
    OSStatus UpdateCommandStatus(EventHandlerCallRef call, EventRef event, const HICommand& command) override;
    bool HandleKeyEvent(EventRef event) override;
    // A key that is the shortcut of an item of the context menu runs that item.
    bool HandleMenuKeyEvent(TRContextualMenu& entry, EventRef event);
    void PopulateMenu(MenuRef menu) override;
    void RestorePersistentMenus() override;
    void ApplyWindowSecurity() override;
    WindowRef FrontDocumentWindow() override;
    // The AppKit application menu asks for the state of its item (1-based), from version 55 on.
    void UpdateApplMenuItem(int index);

    void SetPluginHooks(TRPluginHooks hooks) { hooks_ = std::move(hooks); }
    // Also removes the command handlers of the host's application and Preferences menus.
    void RemoveAllMenus() override;

private:
    class BuildScope;
    bool ParseRootMenu(const std::string& code, bool popup, fmx::Data& result, MenuRef& out);
    // Maps a path of the standard bar onto the live bar: the captured one, else the current root.
    bool MapDefaultPath(const int32_t path[4], MenuRef* menu, MenuItemIndex* index, MenuRef* root);
    // The host carries out the item of its own submenu (of that menu ID) chosen in a context menu.
    void PerformHostSubmenuItem(MenuID menuID, MenuItemIndex item);
    static void SetCurrentManager(TRMenuMgr* manager);
    MenuRef HostApplicationMenu() const;
    // The built bar the installed copy was made from.
    TRRootMenu* InstalledEntry();
    // Gives the host its texts back and lets the copy go (kept while frozen).
    void DropInstalledCopy();
    void MergeInstalledCopy();
    // Captures the host's bar shown now in place of the captured one, keeping the host's texts.
    void RecaptureHostBar();
    // While frozen: a bar the host set of its own becomes the captured bar, and the copy goes when
    // the freeze ends.
    void FollowHostBarWhileFrozen();
    void InstallAppCommandHandlers();
    void RemoveAppCommandHandlers();
    // The installed bar's quit or preferences script, or null.
    const std::string* BarScript(MenuCommand command) const;
    OSStatus UpdateCustomItem(EventHandlerCallRef call, EventRef event, const HICommand& command);
    // A custom host-command item shows its host item's state (and text, without a caption of its own).
    void MirrorHostItem(MenuRef menu, MenuItemIndex item, const FMMenuItemData& data, MenuRef hostMenu,
                        MenuItemIndex hostItem);

    uint32_t placesStamp_ = 0;  // the build whose places the paths remember; 0 while none runs
    TRHostCommandPaths* buildPaths_ = nullptr;  // the current mode's paths while a build runs
    TRPluginHooks hooks_;
    bool trackingPopup_ = false;
    bool trackingContext_ = false;
    bool hostBusy_ = false;
    std::vector<EventHandlerRef> appCommandHandlers_;
};

// The update callback the plug-in hands libappshim with InitApplMenu (from version 55 on): asks the
// current manager for the state of the application menu's item (1-based).
void TRApplMenuItemUpdate(int index);
