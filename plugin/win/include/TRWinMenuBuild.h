// Building Win32 menus from menu code: what the host-aware procedures ask about the host's own
// bar, and the parse runs the menu manager's creation operations are made of.
#pragma once

#include <cstdint>
#include <string>

#include "FMMenuTypes.h"
#include "TRWinMenus.h"

// The host's own bar as the building procedures see it (the menu manager answers).
class TRWinHostMenus {
public:
    // Where the host command sits in the host's bar: true with a null menu when the host's
    // standard bar has no place for it; false when it has one that the host's bar lacks. The
    // position is -1 when the item was not found in its menu.
    virtual bool FindFMMenuItem(int32_t commandID, HMENU* menu, int* position) = 0;
    // The same for a host submenu: the menu holding its item and the item's position.
    virtual bool FindFMMenuByID(uint32_t hostMenuID, HMENU* menu, int* position) = 0;

protected:
    ~TRWinHostMenus() = default;
};
void TRSetWinHostMenus(TRWinHostMenus* hostMenus);
TRWinHostMenus* TRGetWinHostMenus();

// Host-aware building looks at the host's bar, copies host items and holds dynamic lists as
// placeholders; plain building does none of that.
enum class TRBuildMode { kHostAware, kPlain };

struct TRWinParsed {
    HMENU menu = nullptr;  // adopted (TRWinAdoptMenu) with one reference, the caller's
};
// Runs the reader over a bar's code; answers its code (0 success) and the error line.
int TRWinParseMenuBar(const std::string& code, bool noScripts, TRBuildMode mode, TRWinParsed& out, int& line);
// The same for a context menu or a pop-up menu.
int TRWinParseContextMenu(const std::string& code, bool popup, TRWinParsed& out, int& line);
// Parses item code into an existing built menu at the 1-based position (replacing the entry there
// when asked), continuing the root's shortcut table and item ids; onlyMenus takes only a menu.
// insertionLevel is the nesting level of menu (FMSyntaxParser::SetInsertionLevel).
int TRWinParseItemInto(const std::string& code, HMENU root, HMENU menu, long position, bool replace, int& line,
                       bool onlyMenus = false, int insertionLevel = 0);
