// The Carbon menus behind the application's AppKit menus, through AppKit's private lookup, which
// a host may lack: then every answer is null.
#include "Shim.h"
#include "mac/DynamicLoader.h"
#include "mac/Menus.h"

namespace {

typedef MenuRef (*CarbonMenuLookup)(appkit::NSMenu* menu);

bool gLookupTried = false;
CarbonMenuLookup gLookup = nullptr;

// The submenu of an item of a menu; null when there is no such item or it has none.
appkit::NSMenu* SubmenuOf(appkit::NSMenu* menu, long index)
{
    appkit::NSMenuItem* item = menu ? menu->itemAtIndex(index) : nullptr;
    return item ? item->submenu().get() : nullptr;
}

}  // namespace

namespace appshim {

MenuRef CarbonMenuOf(appkit::NSMenu* menu)
{
    LoadFunctions();
    return gLookup && menu ? gLookup(menu) : nullptr;
}

}  // namespace appshim

extern "C" {

SHIM_EXPORT void LoadFunctions()
{
    if (gLookupTried)
        return;
    gLookupTried = true;
    if (NSIsSymbolNameDefined("__NSGetCarbonMenu"))
        gLookup = reinterpret_cast<CarbonMenuLookup>(NSAddressOfSymbol(NSLookupAndBindSymbol("__NSGetCarbonMenu")));
}

SHIM_EXPORT MenuRef GetCarbonHelpMenu()
{
    auto main = appkit::MainMenu();
    return main ? appshim::CarbonMenuOf(SubmenuOf(main.get(), main->numberOfItems() - 1)) : nullptr;
}

SHIM_EXPORT MenuRef GetCarbonAppleMenu()
{
    auto main = appkit::MainMenu();
    return appshim::CarbonMenuOf(SubmenuOf(main.get(), 0));
}

SHIM_EXPORT MenuRef GetCarbonRootMenu() { return appshim::CarbonMenuOf(appkit::MainMenu().get()); }

SHIM_EXPORT MenuRef GetCarbonSubmenu(const UInt16* indexes)
{
    auto main = appkit::MainMenu();
    appkit::NSMenu* menu = main.get();
    for (const UInt16* p = indexes; p && *p && menu; ++p)
        menu = SubmenuOf(menu, long(*p) - 1);
    return indexes ? appshim::CarbonMenuOf(menu) : nullptr;
}

}  // extern "C"
