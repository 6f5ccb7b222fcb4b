// The menu manager: owns every menu that scripts build, decides which applies, and builds and
// restores them for the external functions. Each build fills the platform slots.
#pragma once

#include <memory>
#include <string>

#include "TRFrontWindow.h"
#include "TRMenuLists.h"
#include "TRResults.h"
#include "TRStatus.h"

class TRXMenuMgr : public TRMenuLists {
public:
    explicit TRXMenuMgr(TRFrontWindow& front) : front_(front) {}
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
    // Installation slots; the bodies that install live with the platform.
    virtual void UninstallMenu(bool release);
    virtual void ReleaseFileMakerMenu() { capturedBar_.reset(); }
    virtual bool InstallMenu(bool force) { return true; }
    virtual void UpdateInstalledMenu() {}
    virtual void Idle() {}
    // The host's standard bar of the current mode, or null.
    virtual TRRootMenu* GetDefaultMenu();
    virtual bool CreateDefaultMenus();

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

    void SetErrScript(const std::string& name, fmx::Data& result);
    const std::string& GetErrScript() const { return errorScript_; }

    TRRootMenu* DefaultBrowseMenu() const { return defaultBrowse_.get(); }
    TRRootMenu* DefaultFindMenu() const { return defaultFind_.get(); }
    TRRootMenu* InstalledMenu() const { return installed_.get(); }

protected:
    // Reinstalls: the installed copy goes and the applicable bar comes back.
    void Reinstall();
    // Drops the entry's records and erases it from its list.
    void EraseBar(std::list<TRRootMenu>& list, std::list<TRRootMenu>::iterator at);
    void EraseContextMenu(std::list<TRContextualMenu>& list, std::list<TRContextualMenu>::iterator at);

    TRFrontWindow& front_;
    std::unique_ptr<TRMenu> capturedBar_;   // the host's own bar while a custom one is installed
    std::unique_ptr<TRRootMenu> installed_;  // the copy of the applicable bar that is the root menu
    std::unique_ptr<TRRootMenu> defaultBrowse_;
    std::unique_ptr<TRRootMenu> defaultFind_;
    std::string errorScript_;
    std::string lastScript_;
    std::string lastItemString_;
};
