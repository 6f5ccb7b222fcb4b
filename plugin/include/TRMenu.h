// The menu model: the objects through which the core holds native menus. Copying an object shares
// its native menu (each copy holds its own reference), so lists keep them by value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FMMenuPath.h"
#include "TRNativeMenu.h"
#include "TRParsing.h"

// A context menu's hot zone in layout coordinates; all four 0 means "no zone".
inline bool TRZoneIsEmpty(const TRRect& zone)
{
    return zone.top == 0 && zone.left == 0 && zone.bottom == 0 && zone.right == 0;
}
// Whether the point lies inside (right and bottom edges excluded); an empty zone holds nothing.
inline bool TRZoneContains(const TRRect& zone, int16_t v, int16_t h)
{
    return v >= zone.top && v < zone.bottom && h >= zone.left && h < zone.right;
}

class TRMenu {
public:
    explicit TRMenu(TRMenuHandle menu = nullptr);
    TRMenu(const TRMenu& other);
    TRMenu& operator=(const TRMenu& other);
    virtual ~TRMenu();

    // The menu's title (a root menu answers its name instead).
    virtual std::string GetName() const;

    TRMenuHandle GetMenu() const { return menu_; }

    // f(menu, argument) for the menu, then depth first for every submenu in item order.
    void ForEachSubmenu(void (*f)(TRMenuHandle menu, void* argument), void* argument) const
    {
        if (menu_)
            trnative::ForEachSubmenu(menu_, f, argument);
    }
    // Index path (four entries, unused ones 0) of the first item, depth first, whose item data names
    // the host command; items without data are entered when they have a submenu.
    bool FindItemPathByCommand(int32_t commandID, int32_t path[4]) const;
    // The same for the first submenu built for the host menu id.
    bool FindItemPathBySubmenuID(uint32_t hostMenuID, int32_t path[4]) const;
    // f(command id, path, context) for every item whose item data names a host command, in the
    // order of the search above.
    void ForEachCommandPath(TRFMCommandPathProc f, void* context) const;

private:
    TRMenuHandle menu_;
};

// A menu bound to a database file, a layout (empty: any) and a mode.
class TRFMMenu : public TRMenu {
public:
    TRFMMenu(TRMenuHandle menu, const std::string& fileName, const std::string& layoutName, bool noCommandHandler);

    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetLayoutName() const { return layoutName_; }
    int32_t GetMode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    // Same layout, file and mode, compared byte for byte.
    bool SameContext(const std::string& layout, const std::string& file, int32_t mode) const
    {
        return layoutName_ == layout && fileName_ == file && mode_ == mode;
    }
    bool HasCommandHandler() const { return commandHandler_ != nullptr; }
    // Removes this menu's command handler now (all copies share it).
    void RemoveCommandHandler() { commandHandler_.reset(); }

private:
    std::string layoutName_;
    std::string fileName_;
    int32_t mode_ = 0;
    std::shared_ptr<void> commandHandler_;  // shared by the copies; removed with the last one
};

// A context or pop-up menu with an optional hot zone.
class TRContextualMenu : public TRFMMenu {
public:
    TRContextualMenu(TRMenuHandle menu, const TRRect& zone, const std::string& fileName,
                     const std::string& layoutName);

    const TRRect& GetHotZone() const { return zone_; }

private:
    TRRect zone_;
};

// The settings of the Mac Quit and Preferences items of a bar.
struct TRAppItemSettings {
    std::string quitName;
    std::string quitScript;
    uint8_t quitEnabled = 1;
    std::string prefsName;
    std::string prefsScript;
    uint8_t prefsEnabled = 1;
};

// A custom menu bar; its application menu is item 1 (created when the code gave none).
class TRRootMenu : public TRFMMenu {
public:
    TRRootMenu(TRMenuHandle menu, const TRAppItemSettings& settings, const std::string& layoutName,
               const std::string& fileName, bool noCommandHandler);
    TRRootMenu(const TRRootMenu& other);
    TRRootMenu& operator=(const TRRootMenu& other);
    ~TRRootMenu() override;

    std::string GetName() const override { return name_; }
    virtual void SetName(const std::string& name) { name_ = name; }

    const TRAppItemSettings& GetSettings() const { return settings_; }
    // Gives the current root menu's Hide, Quit and Preferences items back what was saved.
    void RestoreApplicationMenuItems();

    // Mac only, on an installed copy. Moves the host's application menu (`hostAppMenu`, holding the
    // host's items saved at capture in `savedItems` before version 55), its Help items and its Quit,
    // Hide and Preferences texts into the copy and makes the copy the root menu; the host's texts
    // are kept in the copy.
    void MergeApplicationMenus(TRMenuHandle hostAppMenu, TRMenuHandle savedItems);
    // Moves the menus the host put into the copy of `entry` back into the host's own bar.
    void ReturnHostMenus(TRMenuHandle entry, TRMenuHandle hostRoot, TRMenuHandle helpMenu);

    // The host's own texts and Preferences submenu, saved while this bar is installed.
    std::optional<std::string> savedQuitTitle;
    std::optional<std::string> savedHideTitle;
    std::optional<std::string> savedPrefsTitle;
    TRMenuHandle GetSavedPrefsSubmenu() const { return savedPrefsSubmenu_; }
    // Keeps its own reference; null clears.
    void SetSavedPrefsSubmenu(TRMenuHandle submenu);

private:
    std::string name_;
    TRAppItemSettings settings_;
    TRMenuHandle savedPrefsSubmenu_ = nullptr;
};
