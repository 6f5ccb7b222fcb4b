// Menus: creation, reference counts with the dispose event, ID, attributes, title and target.
#include "MenuObject.h"

#include <mac/carbonevents/ObjectTargets.h>
#include <mac/testing/Menus.h>

#include <vector>

namespace macmenus {

// Creates menus, counts their references and destroys them when the count reaches zero.
// CreateNewMenu enters each menu in liveMenus, and the entry points here test Live before they
// touch a menu, so a stale reference yields an error or a zero value. ReleaseMenu hands a menu
// whose count drops to zero to Destroy, which sends the dispose event before it takes the menu
// apart. Items hold references to their submenus, so deleting a menu can release others in turn.
constinit LiveMenus liveMenus;

namespace {

void Destroy(MenuRef menu)
{
    // The dispose event goes out while the menu is still in the table and has its target, because
    // SendMenuEvent refuses a menu that is not live. Handlers can still read the menu, but the
    // zero count makes RetainMenu and ReleaseMenu refuse it, so Destroy cannot be entered twice.
    SendMenuEvent(menu, kEventMenuDispose, 0);
    macevents::DisposeObjectEventTarget(menu->target);
    liveMenus.table.Erase(menu);
    delete menu;  // items release their submenus
}

} // namespace

// For callers that failed to find an item: tells a missing item in a live menu from a menu that is
// itself invalid.
OSStatus ItemError(MenuRef menu) { return Live(menu) ? OSStatus(menuItemNotFoundErr) : OSStatus(paramErr); }

OSStatus SendMenuEvent(MenuRef menu, UInt32 kind, UInt32 context, bool firstOpen)
{
    if (!Live(menu))
        return paramErr;  // released by a handler of an earlier event
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassMenu, kind, 0, kEventAttributeNone, &event);
    SetEventParameter(event, kEventParamDirectObject, typeMenuRef, sizeof menu, &menu);
    // A dispose event carries no menu context; the other kinds do.
    if (kind != kEventMenuDispose)
        SetEventParameter(event, kEventParamMenuContext, typeUInt32, sizeof context, &context);
    if (kind == kEventMenuOpening) {
        Boolean first = firstOpen;
        SetEventParameter(event, kEventParamMenuFirstOpen, typeBoolean, sizeof first, &first);
    }
    if (kind == kEventMenuEnableItems) {
        Boolean forKey = (context & kMenuContextKeyMatching) != 0;
        SetEventParameter(event, kEventParamEnableMenuForKeyEvent, typeBoolean, sizeof forKey, &forKey);
    }
    OSStatus result = SendEventToEventTarget(event, menu->target);
    ReleaseEvent(event);
    return result;
}

std::string Text::Utf8() const
{
    if (!s_)
        return {};
    // The size is the worst case for the string's length, plus one byte for the terminating zero
    // that CFStringGetCString writes.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s_), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(static_cast<size_t>(size));
    if (!CFStringGetCString(s_, buffer.data(), size, kCFStringEncodingUTF8))
        return {};
    return buffer.data();
}

// The caller owns one reference to the result in both cases and must release it; the shared empty
// string is retained too, so that release never frees it.
CFStringRef Text::Copy() const
{
    if (s_)
        return static_cast<CFStringRef>(CFRetain(s_));
    // One shared empty string: untitled menus are asked for their titles often.
    static const CFStringRef empty = CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
    return static_cast<CFStringRef>(CFRetain(empty));
}

static_assert(sizeof(void*) != 8 || sizeof(Item) == 104, "an item packs into 104 bytes");

Item::Item(const Item& other)
    : text(other.text), submenu(other.submenu), command(other.command), attributes(other.attributes),
      mark(other.mark), commandKey(other.commandKey), glyph(other.glyph), hierID(other.hierID),
      modifiers(other.modifiers), virtualKey(other.virtualKey), properties(other.properties)
{
    // Each item owns one reference to its submenu, so a copy takes its own.
    if (submenu)
        RetainMenu(submenu);
}

Item::Item(Item&& other) noexcept
    : text(std::move(other.text)), submenu(other.submenu), command(other.command), attributes(other.attributes),
      mark(other.mark), commandKey(other.commandKey), glyph(other.glyph), hierID(other.hierID),
      modifiers(other.modifiers), virtualKey(other.virtualKey), properties(std::move(other.properties))
{
    // The reference moves with the pointer; left in place, the destructor of the emptied item
    // would release it a second time.
    other.submenu = nullptr;
}

Item& Item::operator=(const Item& other)
{
    // The temporary retains the new submenu before the old one, swapped into it, is released. With
    // both items on one submenu, its count goes from 2 to 3 and back to 2, never through zero.
    if (this != &other)
        *this = Item(other);
    return *this;
}

Item& Item::operator=(Item&& other) noexcept
{
    text.swap(other.text);
    // Swapping leaves the old submenu with the other item, whose destructor releases it.
    std::swap(submenu, other.submenu);
    command = other.command;
    attributes = other.attributes;
    mark = other.mark;
    commandKey = other.commandKey;
    glyph = other.glyph;
    hierID = other.hierID;
    modifiers = other.modifiers;
    virtualKey = other.virtualKey;
    std::swap(properties, other.properties);
    return *this;
}

Item::~Item()
{
    if (submenu)
        ReleaseMenu(submenu);
}

} // namespace macmenus

using namespace macmenus;

OSStatus CreateNewMenu(MenuID menuID, MenuAttributes attributes, MenuRef* outMenu)
{
    if (!outMenu)
        return paramErr;
    auto* menu = new OpaqueMenuRef;
    menu->id = menuID;
    menu->attributes = attributes;
    // The target is set before the menu enters the table, so a menu found there can already
    // receive events.
    menu->target = macevents::CreateObjectEventTarget(menu, GetApplicationEventTarget());
    liveMenus.table.Insert(menu);
    *outMenu = menu;
    return noErr;
}

OSStatus RetainMenu(MenuRef menu)
{
    if (!Live(menu) || menu->retainCount == 0)
        return paramErr;  // a menu whose dispose event runs goes afterwards whatever its handlers do
    ++menu->retainCount;
    return noErr;
}

OSStatus ReleaseMenu(MenuRef menu)
{
    if (!Live(menu) || menu->retainCount == 0)
        return paramErr;
    if (--menu->retainCount == 0)
        Destroy(menu);
    return noErr;
}

void DisposeMenu(MenuRef menu) { ReleaseMenu(menu); }
// Also 0 while the dispose event runs, although IsValidMenu still answers true then.
ItemCount GetMenuRetainCount(MenuRef menu) { return Live(menu) ? menu->retainCount : 0; }
Boolean IsValidMenu(MenuRef menu) { return Live(menu) != nullptr; }
MenuID GetMenuID(MenuRef menu) { return Live(menu) ? menu->id : 0; }

void SetMenuID(MenuRef menu, MenuID menuID)
{
    if (Live(menu))
        menu->id = menuID;
}

OSStatus GetMenuAttributes(MenuRef menu, MenuAttributes* outAttributes)
{
    if (!Live(menu) || !outAttributes)
        return paramErr;
    *outAttributes = menu->attributes;
    return noErr;
}

OSStatus ChangeMenuAttributes(MenuRef menu, MenuAttributes setThese, MenuAttributes clearThese)
{
    if (!Live(menu))
        return paramErr;
    // Clearing comes last, so a bit in both masks ends up clear: 0001 with 0110 set and 0100
    // cleared gives 0011.
    menu->attributes = (menu->attributes | setThese) & ~clearThese;
    return noErr;
}

OSStatus SetMenuTitleWithCFString(MenuRef menu, CFStringRef title)
{
    if (!Live(menu) || !title)
        return paramErr;
    menu->title = Text(title);
    return noErr;
}

OSStatus CopyMenuTitleAsCFString(MenuRef menu, CFStringRef* outString)
{
    if (!Live(menu) || !outString)
        return paramErr;
    *outString = menu->title.Copy();
    return noErr;
}

EventTargetRef GetMenuEventTarget(MenuRef menu) { return Live(menu) ? menu->target : nullptr; }

namespace mac::testing {

size_t LiveMenuCount() { return liveMenus.table.size(); }

int InvalidateMenuEnablingCount(MenuRef menu) { return Live(menu) ? menu->enablingInvalidations : 0; }

MenuRef NewTitledMenu(const char* title)
{
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    CFStringRef text = CFStringCreateWithCString(nullptr, title, kCFStringEncodingUTF8);
    SetMenuTitleWithCFString(menu, text);
    CFRelease(text);
    return menu;
}

void ResetMenus()
{
    ResetTracking();
    ResetMenuBar();
}

} // namespace mac::testing
