/*
 * Ties the lifetime of native menus to C++ objects. Each object holds one reference on its handle,
 * taken when it is built or copied and given back when it is destroyed, so menus can be copied by
 * value. The derived classes pass the handle down to this base and add the file, layout, zone or
 * settings the menu belongs to. A root menu holds a second reference, on a saved submenu, which
 * changes hands only through its setter.
 */
#include "TRMenu.h"

TRMenu::TRMenu(TRMenuHandle menu) : menu_(menu)
{
    if (menu_)
        trnative::RetainMenu(menu_);
}

TRMenu::TRMenu(const TRMenu& other) : TRMenu(other.menu_) {}

TRMenu& TRMenu::operator=(const TRMenu& other)
{
    // Retaining before releasing keeps the menu alive when both objects hold the same handle, as
    // in self-assignment.
    if (other.menu_)
        trnative::RetainMenu(other.menu_);
    if (menu_)
        trnative::ReleaseMenu(menu_);
    menu_ = other.menu_;
    return *this;
}

TRMenu::~TRMenu()
{
    if (menu_)
        trnative::ReleaseMenu(menu_);
}

std::string TRMenu::GetName() const { return menu_ ? trnative::MenuTitle(menu_) : std::string(); }

TRFMMenu::TRFMMenu(TRMenuHandle menu, const std::string& fileName, const std::string& layoutName,
                   bool noCommandHandler)
    : TRMenu(menu), layoutName_(layoutName), fileName_(fileName)
{
    if (!noCommandHandler && menu)
        commandHandler_ = trnative::InstallCommandHandler(menu);
}

TRContextualMenu::TRContextualMenu(TRMenuHandle menu, const TRRect& zone, const std::string& fileName,
                                   const std::string& layoutName)
    : TRFMMenu(menu, fileName, layoutName, false), zone_(zone)
{
}

TRRootMenu::TRRootMenu(TRMenuHandle menu, const TRAppItemSettings& settings, const std::string& layoutName,
                       const std::string& fileName, bool noCommandHandler)
    : TRFMMenu(menu, fileName, layoutName, noCommandHandler), settings_(settings)
{
    if (menu)
        trnative::EnsureApplicationMenu(menu);
}

TRRootMenu::TRRootMenu(const TRRootMenu& other)
    : TRFMMenu(other),
      savedQuitTitle(other.savedQuitTitle),
      savedHideTitle(other.savedHideTitle),
      savedPrefsTitle(other.savedPrefsTitle),
      name_(other.name_),
      settings_(other.settings_)
{
    // Goes through the setter so that this copy takes its own reference, which its destructor
    // gives back.
    SetSavedPrefsSubmenu(other.savedPrefsSubmenu_);
}

TRRootMenu& TRRootMenu::operator=(const TRRootMenu& other)
{
    if (this == &other)
        return *this;
    TRFMMenu::operator=(other);
    savedQuitTitle = other.savedQuitTitle;
    savedHideTitle = other.savedHideTitle;
    savedPrefsTitle = other.savedPrefsTitle;
    name_ = other.name_;
    settings_ = other.settings_;
    SetSavedPrefsSubmenu(other.savedPrefsSubmenu_);
    return *this;
}

TRRootMenu::~TRRootMenu() { SetSavedPrefsSubmenu(nullptr); }

void TRRootMenu::SetSavedPrefsSubmenu(TRMenuHandle submenu)
{
    // The new submenu is retained first, so passing the one already held cannot free it; null just
    // gives up the old one.
    if (submenu)
        trnative::RetainMenu(submenu);
    if (savedPrefsSubmenu_)
        trnative::ReleaseMenu(savedPrefsSubmenu_);
    savedPrefsSubmenu_ = submenu;
}
