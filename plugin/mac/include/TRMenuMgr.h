// The menu manager on the Mac: Carbon menus built by the reader's callbacks, and the lookups of
// host commands and host submenus in the host's live bar.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "TRFileMakerMenu.h"
#include "TRMacMenuBuild.h"
#include "TRXMenuMgr.h"

class TRMenuMgr : public TRXMenuMgr, public TRHostMenus {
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
    bool CreateDefaultMenus() override;

    // Runs the reader over a bar's code; writes "OK" or the syntax error.
    bool ParseMenuBar(const std::string& code, bool noScripts, fmx::Data& result, TRParsedBar& out, bool defaults);
    bool ParseContextMenu(const std::string& code, fmx::Data& result, MenuRef& out);
    bool ParsePopupMenu(const std::string& code, fmx::Data& result, MenuRef& out);

    bool FindFMMenuItem(int32_t commandID, MenuRef* menu, MenuItemIndex* index) override;
    bool FindFMSubmenu(uint32_t hostMenuID, MenuRef* menu, MenuItemIndex* index) override;
    void AttachFMSubmenu(MenuRef menu, MenuItemIndex item) override;

    // The path of a host command in the host's standard bar of the current mode (the default bars
    // never change, so their paths are found once).
    bool DefaultCommandPath(int32_t commandID, int32_t path[4]);
    TRFileMakerMenu* CapturedBar() const { return static_cast<TRFileMakerMenu*>(capturedBar_.get()); }

private:
    using Path = std::array<int32_t, 4>;
    bool ParseRootMenu(const std::string& code, bool popup, fmx::Data& result, MenuRef& out);
    // Maps a path of the standard bar onto the live bar: the captured one, else the current root.
    bool MapDefaultPath(const int32_t path[4], MenuRef* menu, MenuItemIndex* index, MenuRef* root);

    std::map<int32_t, Path> browsePaths_;
    std::map<int32_t, Path> findPaths_;
};
