// Items: insertion, deletion, copying, text, command, attributes, enabling, marks and shortcuts.
#include "MenuObject.h"

#include <algorithm>
#include <iterator>
#include <vector>

using namespace macmenus;

namespace {

// Carries out the item calls on the vector of items each menu holds, where item n sits at position
// n - 1. Calls that address one item find it through ItemAt, which answers null for a dead menu or
// a bad index, and those with a status then answer ItemError. Insertions check HasRoomFor before
// they change anything. Calls that name a command instead of an index use FindCommand, a
// depth-first search through submenus. An item holds a reference to its submenu, so replacing or
// deleting it releases a menu and can run dispose handlers.
Item NewItem(CFStringRef text, MenuItemAttributes attributes, MenuCommand command)
{
    Item item;
    // Null is accepted here, unlike in SetMenuItemTextWithCFString: the item then holds no string.
    item.text = Text(text);
    item.attributes = attributes;
    item.command = command;
    return item;
}

// Room for a menu's worth of items at the first insertion: menus are filled an item at a time.
void MakeRoom(MenuRef menu)
{
    if (menu->items.capacity() == 0)
        menu->items.reserve(16);
}

// Whether the menu can take that many more items: it holds at most 65535, the largest index, and
// every way of adding refuses what would pass that (an item past it could not be named).
bool HasRoomFor(MenuRef menu, size_t count)
{
    // The first test keeps the subtraction from wrapping. With 65530 items, 5 more fit and 6 do
    // not.
    return menu->items.size() <= 0xFFFF && count <= 0xFFFF - menu->items.size();
}

bool IsEnabled(const Item& item) { return !(item.attributes & kMenuItemAttrDisabled); }

// Sets one plain field of an item.
template <class Field, class Value>
OSStatus SetField(MenuRef menu, MenuItemIndex index, Field Item::*field, Value value)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    item->*field = value;
    return noErr;
}

// Reads one plain field of an item.
template <class Field, class Out>
OSStatus GetField(MenuRef menu, MenuItemIndex index, Field Item::*field, Out* out)
{
    // The item is looked up before the out pointer is checked, so a bad index answers ItemError
    // even when out is null.
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    if (!out)
        return paramErr;
    *out = item->*field;
    return noErr;
}

void SetEnabled(Item& item, bool enabled)
{
    if (enabled)
        item.attributes &= ~MenuItemAttributes(kMenuItemAttrDisabled);
    else
        item.attributes |= kMenuItemAttrDisabled;
}

// The first item with the command (searching submenus), or false.
bool FindCommand(MenuRef menu, MenuCommand command, MenuRef& foundMenu, MenuItemIndex& foundIndex,
                 UInt32 instance = 1)
{
    // Counts matches over the whole walk, submenus included.
    UInt32 seen = 0;
    return ForEachItemDeep(menu ? menu : Root(), [&](MenuRef m, MenuItemIndex i) {
        // The count rises only on a match, as the comparison comes first. For instance 2 the first
        // match makes seen 1 and the walk goes on; the second makes it 2 and stops.
        if (m->items[i - 1].command != command || ++seen < instance)
            return false;
        foundMenu = m;
        foundIndex = i;
        return true;
    });
}

} // namespace

// The cast loses nothing, since HasRoomFor keeps a menu at 65535 items or fewer.
UInt16 CountMenuItems(MenuRef menu) { return Live(menu) ? static_cast<UInt16>(menu->items.size()) : 0; }

OSStatus AppendMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemAttributes attributes,
                                        MenuCommand commandID, MenuItemIndex* outNewItem)
{
    if (!Live(menu) || !HasRoomFor(menu, 1))
        return paramErr;
    MakeRoom(menu);
    menu->items.push_back(NewItem(text, attributes, commandID));
    // Indices start at 1, so the new size is the index of the item just added.
    if (outNewItem)
        *outNewItem = static_cast<MenuItemIndex>(menu->items.size());
    return noErr;
}

OSStatus InsertMenuItemTextWithCFString(MenuRef menu, CFStringRef text, MenuItemIndex afterItem,
                                        MenuItemAttributes attributes, MenuCommand commandID)
{
    if (!Live(menu) || !HasRoomFor(menu, 1))
        return paramErr;
    // Inserting after item n means inserting at vector position n. With 3 items, afterItem 0 makes
    // the new item 1, afterItem 1 makes it item 2, and afterItem 9 is cut to 3 and appends.
    size_t position = std::min<size_t>(afterItem, menu->items.size());
    // Before begin() is taken, as reserving storage invalidates iterators.
    MakeRoom(menu);
    menu->items.insert(menu->items.begin() + position, NewItem(text, attributes, commandID));
    return noErr;
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item)
{
    DeleteMenuItems(menu, item, 1);
}

OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex firstItem, ItemCount numItems)
{
    if (!Live(menu))
        return paramErr;
    if (numItems == 0)
        return noErr;
    // The range must fit whole or nothing is removed: with 5 items and firstItem 4, two can go,
    // and three answer menuItemNotFoundErr. ItemAt comes first because it rules out index 0, which
    // would upset the subtraction.
    if (!ItemAt(menu, firstItem) || numItems > menu->items.size() - (firstItem - 1))
        return menuItemNotFoundErr;
    // Take the items out before they go: releasing a submenu runs its dispose handlers, which
    // may change this menu and must find it whole.
    auto first = menu->items.begin() + (firstItem - 1);
    std::vector<Item> removed(std::make_move_iterator(first), std::make_move_iterator(first + numItems));
    menu->items.erase(first, first + numItems);
    // The submenus are released here, with the menu already closed up. Nothing after this reads
    // the menu, which a dispose handler may have changed or released.
    removed.clear();
    return noErr;
}

OSStatus CopyMenuItems(MenuRef sourceMenu, MenuItemIndex firstItem, ItemCount numItems, MenuRef destMenu,
                       MenuItemIndex insertAfter)
{
    if (!Live(sourceMenu) || !Live(destMenu))
        return paramErr;
    if (numItems == 0)
        return noErr;
    if (!ItemAt(sourceMenu, firstItem) || numItems > sourceMenu->items.size() - (firstItem - 1))
        return menuItemNotFoundErr;
    // Tested before any insertion, so a refused copy leaves the destination as it was.
    if (!HasRoomFor(destMenu, numItems))
        return paramErr;
    auto first = sourceMenu->items.begin() + (firstItem - 1);
    auto& dest = destMenu->items;
    size_t position = std::min<size_t>(insertAfter, dest.size());
    // With two different vectors the insertion cannot move the source items, so they are copied
    // straight across; each copy retains its submenu.
    if (sourceMenu != destMenu) {
        MakeRoom(destMenu);
        dest.insert(dest.begin() + position, first, first + numItems);
        return noErr;
    }
    // Copy first: inserting into the same menu moves the items copied.
    std::vector<Item> copies(first, first + numItems);
    // The position is a number and not an iterator, and the copies stand apart from the vector, so
    // the insertion may reallocate. Copying items 1 and 2 of A B C after item 3 gives A B C A B.
    dest.insert(dest.begin() + position, std::make_move_iterator(copies.begin()),
                std::make_move_iterator(copies.end()));
    return noErr;
}

OSStatus SetMenuItemTextWithCFString(MenuRef menu, MenuItemIndex index, CFStringRef text)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    if (!text)
        return paramErr;
    // Text makes its own copy, so later changes to a mutable string of the caller do not reach the
    // item. The assignment releases the old text.
    item->text = Text(text);
    return noErr;
}

// The caller owns the string it gets and must release it. The out pointer is checked before the
// item, the other way round from GetField.
OSStatus CopyMenuItemTextAsCFString(MenuRef menu, MenuItemIndex index, CFStringRef* outString)
{
    if (!outString)
        return paramErr;
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    *outString = item->text.Copy();
    return noErr;
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand* outCommandID)
{
    return GetField(menu, index, &Item::command, outCommandID);
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand commandID)
{
    return SetField(menu, index, &Item::command, commandID);
}

OSStatus GetIndMenuItemWithCommandID(MenuRef menu, MenuCommand commandID, UInt32 itemIndex,
                                     MenuRef* outMenu, MenuItemIndex* outIndex)
{
    // Null is let through because FindCommand takes it as the root menu; any other handle must be
    // live.
    if (menu && !Live(menu))
        return paramErr;
    MenuRef foundMenu = nullptr;
    MenuItemIndex foundIndex = 0;
    // An itemIndex of 0 is refused here because FindCommand would treat it like 1: no count is
    // below 0. The out values are written only after a match.
    if (itemIndex == 0 || !FindCommand(menu, commandID, foundMenu, foundIndex, itemIndex))
        return menuItemNotFoundErr;
    if (outMenu)
        *outMenu = foundMenu;
    if (outIndex)
        *outIndex = foundIndex;
    return noErr;
}

OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex index, MenuItemAttributes* outAttributes)
{
    return GetField(menu, index, &Item::attributes, outAttributes);
}

OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex index, MenuItemAttributes setThese,
                                  MenuItemAttributes clearThese)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    // Set first, then clear, so a bit named in both ends up clear: 0x1 with 0x4 set and 0x5
    // cleared gives 0.
    item->attributes = (item->attributes | setThese) & ~clearThese;
    return noErr;
}

void EnableMenuItem(MenuRef menu, MenuItemIndex index)
{
    // Index 0 names the menu itself and touches only its own flag; the items keep theirs. A dead
    // menu falls through to ItemAt and nothing happens.
    if (index == 0 && Live(menu))
        menu->enabled = true;
    else if (Item* item = ItemAt(menu, index))
        SetEnabled(*item, true);
}

void DisableMenuItem(MenuRef menu, MenuItemIndex index)
{
    if (index == 0 && Live(menu))
        menu->enabled = false;
    else if (Item* item = ItemAt(menu, index))
        SetEnabled(*item, false);
}

// Answers for the one flag asked about: an enabled item of a disabled menu still answers true. A
// dead menu or a bad index answers false.
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex index)
{
    if (index == 0)
        return Live(menu) && menu->enabled;
    Item* item = ItemAt(menu, index);
    return item && IsEnabled(*item);
}

// Only the first item found with the command changes; further items with the same command keep
// their state. The out variables are uninitialised until FindCommand answers true, so they are
// used only after it.
void EnableMenuCommand(MenuRef menu, MenuCommand commandID)
{
    MenuRef found;
    MenuItemIndex index;
    if ((!menu || Live(menu)) && FindCommand(menu, commandID, found, index))
        EnableMenuItem(found, index);
}

void DisableMenuCommand(MenuRef menu, MenuCommand commandID)
{
    MenuRef found;
    MenuItemIndex index;
    if ((!menu || Live(menu)) && FindCommand(menu, commandID, found, index))
        DisableMenuItem(found, index);
}

Boolean IsMenuCommandEnabled(MenuRef menu, MenuCommand commandID)
{
    MenuRef found;
    MenuItemIndex index;
    // The order of the tests matters: found and index hold values only once FindCommand has
    // succeeded. An unknown command answers false.
    return (!menu || Live(menu)) && FindCommand(menu, commandID, found, index) && IsMenuItemEnabled(found, index);
}

void EnableAllMenuItems(MenuRef menu)
{
    if (!Live(menu))
        return;
    // The menu's own flag is set too, so this also undoes a DisableMenuItem with index 0.
    menu->enabled = true;
    for (Item& item : menu->items)
        SetEnabled(item, true);
}

// Unlike EnableAllMenuItems, this leaves the menu's own flag alone, so IsMenuItemEnabled for index
// 0 keeps its answer.
void DisableAllMenuItems(MenuRef menu)
{
    if (!Live(menu))
        return;
    for (Item& item : menu->items)
        SetEnabled(item, false);
}

OSStatus InvalidateMenuEnabling(MenuRef menu)
{
    if (!menu)
        menu = Root();
    if (!Live(menu))
        return paramErr;
    // The request is only counted; no event is sent and no item changes here.
    ++menu->enablingInvalidations;
    return noErr;
}

void SetItemMark(MenuRef menu, MenuItemIndex index, CharParameter markChar)
{
    if (Item* item = ItemAt(menu, index))
        item->mark = markChar;
}

void GetItemMark(MenuRef menu, MenuItemIndex index, CharParameter* markChar)
{
    // A missing item reads as noMark, so a given markChar is written in every case.
    Item* item = ItemAt(menu, index);
    if (markChar)
        *markChar = item ? item->mark : CharParameter(noMark);
}

// Unchecking removes whatever mark the item has, not just a check mark.
void CheckMenuItem(MenuRef menu, MenuItemIndex index, Boolean checked)
{
    SetItemMark(menu, index, checked ? checkMark : noMark);
}

OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex index, UInt8 modifiers)
{
    return SetField(menu, index, &Item::modifiers, modifiers);
}

OSStatus GetMenuItemModifiers(MenuRef menu, MenuItemIndex index, UInt8* outModifiers)
{
    return GetField(menu, index, &Item::modifiers, outModifiers);
}

void SetItemCmd(MenuRef menu, MenuItemIndex index, CharParameter cmdChar)
{
    // Passing false also turns a virtual key shortcut back into a character one. The status is
    // dropped, so a bad index does nothing.
    SetMenuItemCommandKey(menu, index, false, static_cast<UInt16>(cmdChar));
}

void GetItemCmd(MenuRef menu, MenuItemIndex index, CharParameter* cmdChar)
{
    Item* item = ItemAt(menu, index);
    // A virtual key code is not a character, so an item with one answers 0 here.
    if (cmdChar)
        *cmdChar = item && !item->virtualKey ? static_cast<CharParameter>(item->commandKey) : CharParameter(0);
}

OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex index, Boolean virtualKey, UInt16 key)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    // The key and its kind are stored together, as the getters read the number by the kind.
    item->commandKey = key;
    item->virtualKey = virtualKey;
    return noErr;
}

// The caller names the kind of key it wants, and the other kind answers 0 with noErr: an item with
// virtual key 0x7A answers 0x7A for virtual keys and 0 for characters.
OSStatus GetMenuItemCommandKey(MenuRef menu, MenuItemIndex index, Boolean virtualKey, UInt16* outKey)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    if (!outKey)
        return paramErr;
    *outKey = item->virtualKey == (virtualKey != 0) ? item->commandKey : UInt16(0);
    return noErr;
}

OSStatus SetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex index, SInt16 glyph)
{
    return SetField(menu, index, &Item::glyph, glyph);
}

OSStatus GetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex index, SInt16* outGlyph)
{
    return GetField(menu, index, &Item::glyph, outGlyph);
}

OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex index, MenuRef submenu)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    // The new submenu is retained before the old one is released; setting the same submenu again
    // could otherwise destroy it in between. A menu is refused as its own direct submenu.
    if (submenu && (submenu == menu || RetainMenu(submenu) != noErr))
        return paramErr;
    // The new pointer is in place before the old menu goes, and the item is not touched after the
    // release, since a dispose handler may move or delete it.
    MenuRef old = item->submenu;
    item->submenu = submenu;
    if (old)
        ReleaseMenu(old);
    return noErr;
}

// The caller gets the item's pointer without a new reference, null when there is no submenu, and
// must retain it to keep it.
OSStatus GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex index, MenuRef* outSubmenu)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    if (!outSubmenu)
        return paramErr;
    *outSubmenu = item->submenu;
    return noErr;
}

OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex index, MenuID hierID)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    // An ID takes the place of an attached submenu, which is detached first and released last,
    // after the final use of the item.
    MenuRef old = item->submenu;
    item->submenu = nullptr;
    item->hierID = hierID;
    if (old)
        ReleaseMenu(old);
    return noErr;
}

// An attached submenu's own ID wins over the stored one. With 130 stored and a submenu of ID 200
// attached, the answer is 200; once the submenu is set to null, it is 130 again.
OSStatus GetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex index, MenuID* outHierID)
{
    Item* item = ItemAt(menu, index);
    if (!item)
        return ItemError(menu);
    if (!outHierID)
        return paramErr;
    *outHierID = item->submenu ? GetMenuID(item->submenu) : item->hierID;
    return noErr;
}
