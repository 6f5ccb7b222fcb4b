// Building Carbon menus from menu code: the reader's callback table on the Mac, the record a bar
// parse fills, and the parse runs the menu manager's creation operations are made of.
#pragma once

#include <cstdint>
#include <string>

#include "FMMenuTypes.h"
#include "TRKeyGlyphs.h"
#include "TRMenu.h"
#include "mac/Menus.h"

// What the live procedures ask about the host's own bar (the menu manager answers). Without one,
// host commands become plain items and host menus take their default captions.
class TRHostMenus {
public:
    // Where the host command sits in the host's live bar; true with null outputs when it is no item
    // of the host's standard bar, false when it is but cannot be found live.
    virtual bool FindFMMenuItem(int32_t commandID, MenuRef* menu, MenuItemIndex* index) = 0;
    // The same for a host submenu: the menu holding its item and the index (0 for a top-level menu,
    // which is then the output itself).
    virtual bool FindFMSubmenu(uint32_t hostMenuID, MenuRef* menu, MenuItemIndex* index) = 0;
    // Gives a copied host item the host's own submenus.
    virtual void AttachFMSubmenu(MenuRef menu, MenuItemIndex item) = 0;

protected:
    ~TRHostMenus() = default;
};
void TRSetHostMenus(TRHostMenus* hostMenus);
TRHostMenus* TRGetHostMenus();

// What the bar callbacks fill while one bar is parsed.
struct MacMenuBarInfo {
    MenuRef bar = nullptr;
    char* quitName = nullptr;
    char* quitScript = nullptr;
    uint8_t quitEnabled = 1;
    char* prefsName = nullptr;
    char* prefsScript = nullptr;
    uint8_t prefsEnabled = 1;
};

// The Carbon table: the live procedures, or the default ones that ignore the host's live bar;
// the insertion members only when single statements are to be inserted.
menu_callbacks_t TRMacMenuCallbacks(bool defaults, bool withInsertion);


struct TRParsedBar {
    MenuRef menu = nullptr;  // the caller's reference
    TRAppItemSettings settings;
};
// Runs the reader over a bar's code; answers its code (0 success) and the error line.
int TRParseMenuBarCode(const std::string& code, bool noScripts, bool defaults, TRParsedBar& out, int& line);
// The same for a context menu or a pop-up menu; on success the caller owns the menu.
int TRParseContextMenuCode(const std::string& code, bool popup, MenuRef& out, int& line);
