// The menu model: the objects through which the core holds native menus. Copying an object shares
// its native menu (each copy holds its own reference), so lists keep them by value.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "TRNativeMenu.h"

// Window modes as the core numbers them.
enum TRMode : int32_t {
    kTRModeNone = 0,
    kTRModeBrowse = 1,
    kTRModeFind = 2,
    kTRModeLayout = 3,
    kTRModePreview = 4,
    kTRModeAny = 5,
};

// A rectangle in layout coordinates, laid out as the Mac's Rect; all four 0 means "no zone".
struct TRHotZone {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;

    bool IsEmpty() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    // Whether the point lies inside (right and bottom edges excluded); an empty zone holds nothing.
    bool Contains(int16_t v, int16_t h) const { return v >= top && v < bottom && h >= left && h < right; }
};

class TRMenu {
public:
    explicit TRMenu(TRMenuHandle menu = nullptr);
    TRMenu(const TRMenu& other);
    TRMenu& operator=(const TRMenu& other);
    virtual ~TRMenu();

    // The menu's title (a root menu answers its name instead).
    virtual std::string GetName() const;

    TRMenuHandle GetMenu() const { return menu_; }

    // f(menu, index, context) for every item from 1 to the count.
    void ForEachItem(void (*f)(TRMenuHandle menu, uint16_t index, void* context), void* context) const;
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
    int32_t mode_ = kTRModeNone;
    std::shared_ptr<void> commandHandler_;  // shared by the copies; removed with the last one
};

// A context or pop-up menu with an optional hot zone.
class TRContextualMenu : public TRFMMenu {
public:
    TRContextualMenu(TRMenuHandle menu, const TRHotZone& zone, const std::string& fileName,
                     const std::string& layoutName);

    const TRHotZone& GetHotZone() const { return zone_; }

private:
    TRHotZone zone_;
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
