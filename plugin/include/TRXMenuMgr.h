// The menu manager: owns every menu that scripts build, decides which applies, and builds and
// restores them for the external functions. Each build fills the platform slots.
#pragma once

#include <memory>
#include <string>

#include "TRFrontWindow.h"
#include "TRHostCommandPaths.h"
#include "TRMenuLists.h"
#include "TRResults.h"
#include "TRStatus.h"
#include "fmx/FmObjects.h"

class TRXMenuMgr : public TRMenuLists {
public:
    // `quitIsLast`: the platform addresses the host's Quit command as the last item of its menu.
    TRXMenuMgr(TRFrontWindow& front, bool quitIsLast) : front_(front), quitIsLast_(quitIsLast) {}
    TRXMenuMgr(const TRXMenuMgr&) = delete;
    TRXMenuMgr& operator=(const TRXMenuMgr&) = delete;
    virtual ~TRXMenuMgr();

    // Creation (platform): a bar from a script's code, writing the status; a bar of the host's own.
    virtual std::unique_ptr<TRRootMenu> CreateMenuBar(const std::string& code, bool noScripts, const std::string& name,
                                                      int32_t mode, const std::string& layout, const std::string& file,
                                                      fmx::Data& result) = 0;
    virtual std::unique_ptr<TRRootMenu> CreateMenuBarFromText(const std::string& text) = 0;
    virtual std::unique_ptr<TRContextualMenu> CreateContextMenu(const std::string& code, const std::string& name,
                                                                const std::string& layout, const TRRect& zone,
                                                                int32_t mode, const std::string& file,
                                                                fmx::Data& result) = 0;

    // The bar that applies to the front window, or null.
    virtual TRRootMenu* FindActiveMenu();
    // Called for every entry just before it is erased: drops its dynamic-list records.
    virtual void ReleaseMenuBar(TRRootMenu& entry, bool release);
    virtual void ReleaseContextMenu(TRContextualMenu& entry, bool release);
    // Installation slots; the bodies that install live with the platform. While frozen nothing is
    // installed or given back, and the installed copy stays until the freeze ends.
    virtual void UninstallMenu(bool release);
    virtual void ReleaseFileMakerMenu() { capturedBar_.reset(); }
    virtual bool InstallMenu(bool force) { return true; }
    virtual void UpdateInstalledMenu() {}
    virtual void Idle() {}
    // The host's standard bar of the current mode, or null.
    virtual TRRootMenu* GetDefaultMenu();
    // Builds the standard bars and finds their host commands' paths once (they never change).
    virtual bool CreateDefaultMenus();
    // The path of a host command in the host's standard bar of the current mode.
    bool DefaultCommandPath(int32_t commandID, int32_t path[4]);

    virtual bool BuildMenu(const std::string& code, const std::string& name, int32_t mode, const std::string& layout,
                           const std::string& file, fmx::Data& result);
    virtual bool BuildAltMenu(const std::string& code, const std::string& name, int32_t mode, fmx::Data& result);
    // `hotZone` is the script's text: left, top, right, bottom.
    virtual bool BuildContextMenu(const std::string& code, const std::string& name, int32_t mode,
                                  const std::string& file, const std::string& layout, const std::string& hotZone,
                                  fmx::Data& result);
    virtual bool BuildAltContextMenu(const std::string& code, const std::string& name, int32_t mode,
                                     fmx::Data& result);
    // Answers the status; writes nothing.
    virtual int32_t RestoreMenu(const std::string& name);
    virtual void RestoreContextMenu(const std::string& name, fmx::Data& result);
    virtual bool RestoreAltMenu(const std::string& name, fmx::Data& result, int32_t* mode);
    virtual bool RestoreAltContextMenu(const std::string& name, fmx::Data& result, int32_t* mode);
    virtual void RemoveAllMenus();

    // The context menu rule for a point of the front window's layout.
    bool FindContextMenu(const std::string& file, const std::string& layout, int32_t mode, int16_t v, int16_t h,
                         TRContextualMenu** entry)
    {
        return FindContextMenuAt(file, layout, mode, v, h, entry);
    }
    // Offers the context menus that apply to the front window to f.
    bool ForEachApplicableMenu(const std::function<bool(TRContextualMenu&)>& f);

    // The freeze of Zelo_FreezeMenu: while set, the bar shown stays as it is. Zelo_RefreshMenu
    // clears it and calls InstallMenu(true); removing all menus ends it.
    void SetFrozen(bool frozen) { frozen_ = frozen; }
    bool IsFrozen() const { return frozen_; }

    // Items named by location ("Name:1>3": the third item of the bar's first menu after the
    // application menu, or of a context menu's first item). The entry of the name before ':'.
    TRFMMenu* FindMenuByLocation(const std::string& location, bool* isMainBar);
    // The menu and index a location names (the index is visible in the last menu: a host list
    // counts as one item); `onlyMenus` when it is a place among a bar's menus. `rangeCheck`
    // refuses an index past the last item.
    virtual bool ResolveItemLocation(const std::string& location, TRMenuHandle* menu, uint16_t* index,
                                     bool* onlyMenus, bool rangeCheck) = 0;
    // Reads one statement of item code into the menu at the index, replacing the item there when
    // `replace`; writes 0, or -1 when the code does not read or would nest menus deeper than menu
    // code can describe below InsertionLevel(), -5 on an exception.
    virtual bool InsertItemFromCode(const std::string& code, TRMenuHandle menu, uint16_t index, bool replace,
                                    bool onlyMenus, fmx::Data& result) = 0;
    // Changes (`replace`) or adds the item at the location and shows the change; writes the status.
    virtual bool SetItem(const std::string& location, const std::string& code, bool replace, fmx::Data& result);
    // Removes the item (or host list) at the location; writes 0 or -1.
    bool RemoveItem(const std::string& location, fmx::Data& result);
    // Writes the menu code of the context menu or main bar of that name; nothing for an unknown name.
    virtual bool GetMenuCode(const std::string& name, fmx::Data& result) = 0;

    // Builds a pop-up menu from code and shows it at (x, y): global screen coordinates, or layout
    // coordinates of the front window. Writes 0, the syntax error, or -5.
    virtual bool ShowPopupMenu(const std::string& code, int32_t x, int32_t y, bool global, fmx::Data& result) = 0;

    // Carries out a chosen host command (the user string given is kept for Zelo_GetItemString);
    // `listIndex` is the place of a host list's entry. False when nothing could be run.
    virtual bool RunFMCommand(int32_t commandID, const std::string* userString, uint16_t listIndex) = 0;
    // Runs a chosen item's script in the installed bar's file (else the front window's); the error
    // script when it cannot, and an alert naming it when that fails too.
    bool RunMenuScript(const std::string& scriptName, const std::string& userString);
    virtual void ShowScriptNotFoundAlert(const std::string& scriptName) = 0;
    // What the platform does around a menu script's run (null: nothing).
    virtual fmx::ScriptCallback ScriptRunCallback() const { return nullptr; }

    void SetErrScript(const std::string& name, fmx::Data& result);
    const std::string& GetErrScript() const { return errorScript_; }
    // Zelo_GetLastScript: the name of the last script a chosen item ran.
    void GetLastScript(fmx::Data& result) const;
    const std::string& GetLastScriptName() const { return lastScript_; }
    // Zelo_GetItemString: the user string of the last chosen item.
    const std::string& GetLastItemString() const { return lastItemString_; }

    TRRootMenu* DefaultBrowseMenu() const { return defaultBrowse_.get(); }
    TRRootMenu* DefaultFindMenu() const { return defaultFind_.get(); }
    TRRootMenu* InstalledMenu() const { return installed_.get(); }

protected:
    // The nesting level (FMSyntaxParser::SetInsertionLevel) of the menu the item edit in progress
    // goes into: its location's levels below the named menu, the named bar itself being 0 and a
    // named context menu 1.
    int InsertionLevel() const { return insertionLevel_; }
    // Reinstalls: the installed copy goes and the applicable bar comes back.
    void Reinstall();
    // Drops the entry's records and erases it from its list (the main bars or the alternative ones).
    template <class BarList>
    void EraseBar(BarList& list, typename BarList::iterator at)
    {
        ReleaseMenuBar(*at, true);
        list.erase(at);
    }
    void EraseContextMenu(std::list<TRContextualMenu>& list, std::list<TRContextualMenu>::iterator at);
    // The host-command paths of the standard bar of the current mode; null in Layout mode.
    TRHostCommandPaths* CurrentPaths();

    TRFrontWindow& front_;
    std::unique_ptr<TRMenu> capturedBar_;   // the host's own bar while a custom one is installed
    std::unique_ptr<TRRootMenu> installed_;  // the copy of the applicable bar that is the root menu
    std::unique_ptr<TRRootMenu> defaultBrowse_;
    std::unique_ptr<TRRootMenu> defaultFind_;
    const bool quitIsLast_;
    TRHostCommandPaths browsePaths_;
    TRHostCommandPaths findPaths_;
    bool frozen_ = false;
    // An uninstall came, or the host set a bar of its own, while frozen: the copy goes when the
    // freeze ends.
    bool copyOutdated_ = false;
    std::string errorScript_;
    std::string lastScript_;
    std::string lastItemString_;
    int insertionLevel_ = 0;
};

// The current menu manager (the one the host's windows, hooks and handlers talk to), or null while
// there is none; each build answers its own manager class.
class TRMenuMgr;
TRMenuMgr* GetMenuManager();
