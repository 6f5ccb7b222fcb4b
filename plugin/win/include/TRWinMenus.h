// Win32 menus under the menu model: the per-menu record kept for the menus the plug-in builds
// (title, shortcut table, next item id), the item blobs, the walks and the shortcut texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FMMenuItemData.h"
#include "TRNativeMenu.h"
#include "TRShortcutKeys.h"

inline HMENU AsHMENU(TRMenuHandle menu) { return static_cast<HMENU>(menu); }

// First id of the items built from menu code; each new bar, context or pop-up menu starts here.
constexpr int32_t kTRFirstItemID = 33000;

// A shortcut of a built menu: its key (TRMakeKey) and the item it chooses.
struct TRShortcut {
    int16_t key;
    int32_t itemID;
};

// What the plug-in keeps on a menu it built (a bar, context or pop-up root). The record lives
// while a menu model object holds the menu; the last release destroys the menu.
struct TRWinMenuRecord {
    int references = 1;
    std::string title;
    std::vector<TRShortcut> shortcuts;
    int32_t nextItemID = kTRFirstItemID;
};
// Takes a built root menu under the model's reference counting (one reference, the caller's).
void TRWinAdoptMenu(HMENU menu, const std::string& title);
// The record of a built root menu; null for other menus (the host's own, submenus).
TRWinMenuRecord* TRWinMenuRecordOf(HMENU menu);
void TRWinSetMenuTitle(HMENU menu, const std::string& title);

// The item blob that every custom command or script item carries in its item data.
namespace WinItemData {
// The item's record. Throws std::invalid_argument: "incorect data" when the item cannot be read,
// "no data" without a blob, "foreign data" when the data is no blob of the plug-in's or not of
// kind 1 or 2. Only the plug-in's own blobs are ever read through.
FMMenuItemData Read(HMENU menu, UINT item, bool byPosition);
// The same without throwing.
bool Probe(HMENU menu, UINT item, bool byPosition, FMMenuItemData& out);
// Builds the blob and stores it on the item at the position.
bool Attach(const FMMenuItemData& record, HMENU menu, UINT position);
// Frees the blob of the item at the position (when it carries one of the plug-in's).
void Free(HMENU menu, UINT position);
// The size of the item's blob, 0 when it carries none of the plug-in's.
size_t StoredSize(HMENU menu, UINT position);
// How many blobs are alive (leak checks).
size_t LiveBlobs();
}  // namespace WinItemData

// Item facts by position.
int TRItemCount(HMENU menu);
HMENU TRItemSubmenu(HMENU menu, int position);
std::string TRItemText(HMENU menu, int position);
UINT TRItemID(HMENU menu, int position);
UINT TRItemType(HMENU menu, int position);
// Whether the bar's first item is the MDI document icon of a maximized document window.
bool TRHasMDIIcon(HMENU bar);
// The minimize, restore and close buttons that Windows adds after a bar's document icon.
int TRCountMDIButtons(HMENU bar);
// The host menu id stored on a built menu (0 for custom menus and menus not built from code).
uint32_t TRMenuHostID(HMENU menu);
bool TRSetMenuHostID(HMENU menu, uint32_t hostMenuID);
// The position of the item with the id in the menu itself, or -1.
int TRPositionOfID(HMENU menu, UINT id);

// Whether the item is a custom host-command item that shows the host's own submenu.
bool TRShowsHostSubmenu(HMENU menu, int position);
// Takes the item off the menu and frees its blob. The host's submenu that a custom item shows
// survives; a submenu of the plug-in's own is destroyed with its blobs and its lists' records.
void TRRemoveItem(HMENU menu, int position);
// Frees every item's blob, keeps host submenus attached to custom items alive, destroys the menu.
void TRDestroyItems(HMENU menu);
