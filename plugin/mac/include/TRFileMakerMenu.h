// The captured copy of the host's own menu bar: what a custom bar displaces while it is installed,
// and where host commands and host submenus are found.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "TRMenu.h"
#include "mac/Menus.h"

// The Help menu the custom bars share with the host, and the index of its first item of ours.
void TRGetHelpMenu(MenuRef* help, MenuItemIndex* firstCustom);

class TRFileMakerMenu : public TRMenu {
public:
    // Captures the current root menu. Given texts and menus replace what would be read from the
    // host's bar (a recapture keeps the host's texts of the first capture). Null on failure.
    static std::unique_ptr<TRFileMakerMenu> Capture(MenuRef appItems, const std::string& quitTitle,
                                                    const std::string& prefsTitle, MenuRef prefsSubmenu);
    ~TRFileMakerMenu() override;
    TRFileMakerMenu(const TRFileMakerMenu&) = delete;
    TRFileMakerMenu& operator=(const TRFileMakerMenu&) = delete;

    MenuRef GetRoot() const { return static_cast<MenuRef>(GetMenu()); }
    // Copies of the host's application-menu items at capture time; null when none could be made.
    MenuRef GetAppItems() const { return appItems_; }
    const std::string& GetQuitTitle() const { return quitTitle_; }
    const std::string& GetPrefsTitle() const { return prefsTitle_; }
    MenuRef GetPrefsSubmenu() const { return prefsSubmenu_; }
    // Every submenu reachable from the host's bar (and its Help menu).
    const std::list<TRMenu>& GetSubmenus() const { return submenus_; }

    // Gives the host its own bar back, with its application menu, Help items and texts.
    void RestoreHostBar() const;
    // Gives the item (and, recursively, the items of that submenu) the host's own submenu.
    void AttachSubmenu(MenuRef menu, MenuItemIndex item) const;
    // Index path in the host's bar to the item that holds the submenu of the menu ID.
    bool FindSubmenuPath(MenuID menuID, int32_t path[4]) const;
    // The menu and item index a path of the host's standard bar leads to in a live bar.
    static bool MapPath(MenuRef root, MenuRef help, MenuItemIndex firstCustom, MenuRef savedAppItems,
                        const int32_t path[4], const std::list<TRMenu>& submenus, MenuRef* outMenu,
                        MenuItemIndex* outIndex);
    // The item's submenu: its own, else the captured submenu of its hierarchical menu ID.
    static MenuRef ResolveSubmenu(MenuRef menu, MenuItemIndex item, const std::list<TRMenu>& submenus);

private:
    TRFileMakerMenu(MenuRef root, MenuRef appItems, const std::string& quitTitle, const std::string& prefsTitle,
                    MenuRef prefsSubmenu);
    void AddSubmenus(MenuRef menu, int depth);

    std::list<TRMenu> submenus_;
    MenuRef appItems_ = nullptr;  // retained
    std::string quitTitle_;
    std::string prefsTitle_;
    MenuRef prefsSubmenu_ = nullptr;  // retained
};
