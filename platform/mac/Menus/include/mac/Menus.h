// Menu Manager: reference-counted menus and their items, the root menu, the menu list behind
// GetMenuHandle, the Help menu, key matching and pop-up menus. Main thread only.
//
// Menus and items keep texts as CFStrings. Every call checks its MenuRef against the live menus,
// so a released menu is refused (paramErr, or the call's empty answer) instead of being used.
#pragma once

#include <mac/CarbonEvents.h>
#include <mac/CoreFoundation.h>
#include <mac/MacTypes.h>

typedef MenuRef MenuHandle;
typedef SInt16 MenuID;
typedef UInt32 MenuAttributes;
typedef UInt32 MenuItemAttributes;
typedef UInt32 MenuEventOptions;
typedef SInt16 CharParameter;
typedef UInt32 MenuItemDataFlags;
typedef OSType PropertyCreator;
typedef OSType PropertyTag;

enum : OSStatus {
    menuPropertyInvalidErr = -5603,
    menuPropertyNotFoundErr = -5604,
    menuNotFoundErr = -5620,
    menuItemNotFoundErr = -5621,
};

enum : MenuAttributes {
    kMenuAttrExcludesMarkColumn = 1 << 2,
    kMenuAttrAutoDisable = 1 << 4,
};

enum : MenuItemAttributes {
    kMenuItemAttrDisabled = 1 << 0,
    kMenuItemAttrIconDisabled = 1 << 1,
    kMenuItemAttrSubmenuParentChoosable = 1 << 2,
    kMenuItemAttrDynamic = 1 << 3,
    kMenuItemAttrNotPreviousAlternate = 1 << 4,
    kMenuItemAttrHidden = 1 << 5,
    kMenuItemAttrSeparator = 1 << 6,
    kMenuItemAttrSectionHeader = 1 << 7,
    kMenuItemAttrIgnoreMeta = 1 << 8,
    kMenuItemAttrAutoRepeat = 1 << 9,
    kMenuItemAttrUseVirtualKey = 1 << 10,
    kMenuItemAttrCustomDraw = 1 << 11,
};

// Item modifiers: Command is implied unless kMenuNoCommandModifier is set.
enum : UInt8 {
    kMenuNoModifiers = 0,
    kMenuShiftModifier = 1 << 0,
    kMenuOptionModifier = 1 << 1,
    kMenuControlModifier = 1 << 2,
    kMenuNoCommandModifier = 1 << 3,
};

enum : MenuEventOptions {
    kMenuEventIncludeDisabledItems = 0x0001,
    kMenuEventQueryOnly = 0x0002,
    kMenuEventDontCheckSubmenus = 0x0004,
};

// The menu context of menu events.
enum : UInt32 {
    kMenuContextMenuBar = 1 << 0,
    kMenuContextPullDown = 1 << 8,
    kMenuContextPopUp = 1 << 9,
    kMenuContextSubmenu = 1 << 10,
    kMenuContextMenuBarTracking = 1 << 16,
    kMenuContextPopUpTracking = 1 << 17,
    kMenuContextKeyMatching = 1 << 18,
    kMenuContextMenuEnabling = 1 << 19,
    kMenuContextCommandIDSearch = 1 << 20,
};

enum : CharParameter {
    noMark = 0,
    checkMark = 0x12,
};

// Key glyphs of SetMenuItemKeyGlyph.
enum : SInt16 {
    kMenuNullGlyph = 0x00,
    kMenuTabRightGlyph = 0x02,
    kMenuEnterGlyph = 0x04,
    kMenuReturnGlyph = 0x0B,
    kMenuDeleteLeftGlyph = 0x17,
    kMenuEscapeGlyph = 0x1B,
    kMenuClearGlyph = 0x1C,
    kMenuPageUpGlyph = 0x62,
    kMenuHelpGlyph = 0x67,
    kMenuLeftArrowGlyph = 0x64,
    kMenuRightArrowGlyph = 0x65,
    kMenuNorthwestArrowGlyph = 0x66,
    kMenuUpArrowGlyph = 0x68,
    kMenuSoutheastArrowGlyph = 0x69,
    kMenuDownArrowGlyph = 0x6A,
    kMenuPageDownGlyph = 0x6B,
    kMenuF1Glyph = 0x6F,
    kMenuF12Glyph = 0x7A,
};

// Menus.
OSStatus CreateNewMenu(MenuID menuID, MenuAttributes attributes, MenuRef* outMenu);
OSStatus RetainMenu(MenuRef menu);
// The last release sends kEventMenuDispose to the menu's target, then frees the menu; while that
// event runs the menu can be read but no longer retained (nor made a root, listed or submenu).
OSStatus ReleaseMenu(MenuRef menu);
void DisposeMenu(MenuRef menu);
ItemCount GetMenuRetainCount(MenuRef menu);
Boolean IsValidMenu(MenuRef menu);
MenuID GetMenuID(MenuRef menu);
void SetMenuID(MenuRef menu, MenuID menuID);
OSStatus GetMenuAttributes(MenuRef menu, MenuAttributes* outAttributes);
OSStatus ChangeMenuAttributes(MenuRef menu, MenuAttributes setTheseAttributes, MenuAttributes clearTheseAttributes);
OSStatus SetMenuTitleWithCFString(MenuRef menu, CFStringRef title);
// An untitled menu answers an empty string; the caller releases the copy.
OSStatus CopyMenuTitleAsCFString(MenuRef menu, CFStringRef* outString);
EventTargetRef GetMenuEventTarget(MenuRef menu);

// Items; indexes are 1-based. A menu holds at most 65535 items: adding past that is refused
// (paramErr), by copying too.
UInt16 CountMenuItems(MenuRef menu);
OSStatus AppendMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemAttributes attributes,
                                        MenuCommand commandID, MenuItemIndex* outNewItem);
// afterItem 0 inserts at the front; past the end appends.
OSStatus InsertMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemIndex afterItem,
                                        MenuItemAttributes attributes, MenuCommand commandID);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex firstItem, ItemCount numItems);
// Copies items with every attribute and property; submenus are shared, not duplicated.
OSStatus CopyMenuItems(MenuRef sourceMenu, MenuItemIndex firstItem, ItemCount numItems, MenuRef destMenu,
                       MenuItemIndex insertAfter);
OSStatus SetMenuItemTextWithCFString(MenuRef menu, MenuItemIndex item, CFStringRef text);
OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex item, CFStringRef* outString);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* outCommandID);
OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand commandID);
// The n-th item (1-based instance) with the command, depth first through submenus; a null menu
// searches the root menu.
OSStatus GetIndMenuItemWithCommandID(MenuRef menu, MenuCommand commandID, UInt32 itemIndex,
                                     MenuRef* outMenu, MenuItemIndex* outIndex);
OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes* outAttributes);
OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setTheseAttributes,
                                  MenuItemAttributes clearTheseAttributes);
// Item 0 stands for the menu itself.
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
void EnableMenuCommand(MenuRef menu, MenuCommand commandID);
void DisableMenuCommand(MenuRef menu, MenuCommand commandID);
Boolean IsMenuCommandEnabled(MenuRef menu, MenuCommand commandID);
void EnableAllMenuItems(MenuRef menu);
void DisableAllMenuItems(MenuRef menu);
OSStatus InvalidateMenuEnabling(MenuRef menu);
void SetItemMark(MenuRef menu, MenuItemIndex item, CharParameter markChar);
void GetItemMark(MenuRef menu, MenuItemIndex item, CharParameter* markChar);
void CheckMenuItem(MenuRef menu, MenuItemIndex item, Boolean checked);
OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8 modifiers);
OSStatus GetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8* outModifiers);
void SetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter cmdChar);
void GetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter* cmdChar);
OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex item, Boolean virtualKey, UInt16 key);
OSStatus GetMenuItemCommandKey(MenuRef menu, MenuItemIndex item, Boolean virtualKey, UInt16* outKey);
OSStatus SetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, SInt16 glyph);
OSStatus GetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, SInt16* outGlyph);
// The submenu is retained by the item; null removes it.
OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef submenu);
// The item's own submenu (not retained), or null; a bare hierarchical ID is not resolved.
OSStatus GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef* outSubmenu);
// Setting an ID drops a submenu reference; reading answers the submenu's ID when there is one.
OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID hierID);
OSStatus GetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID* outHierID);

// Properties by creator and tag; item 0 holds the menu's own properties.
OSStatus SetMenuItemProperty(MenuRef menu, MenuItemIndex item, PropertyCreator creator, PropertyTag tag,
                             ByteCount size, const void* data);
// A buffer smaller than the property is refused with paramErr and left untouched.
OSStatus GetMenuItemProperty(MenuRef menu, MenuItemIndex item, PropertyCreator creator, PropertyTag tag,
                             ByteCount bufferSize, ByteCount* actualSize, void* buffer);
OSStatus GetMenuItemPropertySize(MenuRef menu, MenuItemIndex item, PropertyCreator creator, PropertyTag tag,
                                 ByteCount* size);
OSStatus RemoveMenuItemProperty(MenuRef menu, MenuItemIndex item, PropertyCreator creator, PropertyTag tag);

// The root menu (the menu bar) and the menu list.
// The caller releases the answer.
MenuRef AcquireRootMenu(void);
OSStatus SetRootMenu(MenuRef menu);
void DrawMenuBar(void);
void InvalMenuBar(void);
// beforeID 0 appends; -1 (kInsertHierarchicalMenu) adds to the hierarchical list.
void InsertMenu(MenuRef menu, MenuID beforeID);
void DeleteMenu(MenuID menuID);
// A menu of the menu list, else of the root menu's tree; ID 0 is never found.
MenuRef GetMenuHandle(MenuID menuID);
enum : MenuID { kInsertHierarchicalMenu = -1 };

// The system Help menu and the index of the first item that an application adds.
OSStatus HMGetHelpMenu(MenuRef* outHelpMenu, MenuItemIndex* outFirstCustomItemIndex);

// Whether the key event is the shortcut of an item of the menu (null: the root menu) or its
// submenus; without kMenuEventQueryOnly the item's command is processed as well. Each menu searched
// first gets kEventMenuEnableItems and a status update for every item with a command.
Boolean IsMenuKeyEvent(MenuRef startMenu, EventRef event, MenuEventOptions options, MenuRef* outMenu,
                       MenuItemIndex* outMenuItem);

// Shows the menu; the answer is (menu ID << 16 | item), 0 when cancelled. A chosen item with a
// command ID is processed as an HI command from the menu before the call returns.
SInt32 PopUpMenuSelect(MenuRef menu, short top, short left, short popUpItem);
