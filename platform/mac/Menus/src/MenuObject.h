// The records behind MenuRef and its items, and the checks every call makes.
#pragma once

#include <mac/Menus.h>
#include <mac/carbonevents/HandleTable.h>
#include <mac/carbonevents/PackedValues.h>
#include <mac/carbonevents/SmallVector.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace macmenus {

// Item properties by creator and tag.
using Properties = mac::PackedValues;

// Owns a retained CFString.
class Text {
public:
    Text() = default;
    explicit Text(CFStringRef s) : s_(s ? CFStringCreateCopy(nullptr, s) : nullptr) {}
    Text(const Text& other) : s_(other.s_ ? static_cast<CFStringRef>(CFRetain(other.s_)) : nullptr) {}
    Text(Text&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
    Text& operator=(Text other)
    {
        swap(other);
        return *this;
    }
    void swap(Text& other) noexcept { std::swap(s_, other.s_); }
    ~Text()
    {
        if (s_)
            CFRelease(s_);
    }
    CFStringRef get() const { return s_; }
    // A new reference for a caller: the text, or an empty string.
    CFStringRef Copy() const;
    std::string Utf8() const;

private:
    CFStringRef s_ = nullptr;
};

// Fields ordered by size, so that an item (copied and moved often) packs into 104 bytes.
struct Item {
    Text text;
    MenuRef submenu = nullptr;  // retained
    MenuCommand command = 0;
    MenuItemAttributes attributes = 0;  // kMenuItemAttrDisabled marks a disabled item
    CharParameter mark = noMark;
    UInt16 commandKey = 0;
    SInt16 glyph = kMenuNullGlyph;
    MenuID hierID = 0;
    UInt8 modifiers = kMenuNoModifiers;
    bool virtualKey = false;
    Properties properties;

    Item() = default;
    Item(const Item& other);  // retains the submenu
    Item(Item&& other) noexcept;
    Item& operator=(const Item& other);
    Item& operator=(Item&& other) noexcept;  // the other takes this one's old values
    ~Item();
};

} // namespace macmenus

struct OpaqueMenuRef {
    ItemCount retainCount = 1;
    MenuID id = 0;
    MenuAttributes attributes = 0;
    bool enabled = true;
    macmenus::Text title;
    std::vector<macmenus::Item> items;
    macmenus::Properties properties;  // item 0
    EventTargetRef target = nullptr;
    int enablingInvalidations = 0;
    bool openedBefore = false;
};

namespace macmenus {

// The live menus. Set up before any code runs and never torn down: every call checks it, so it
// is read without a first-use guard, and other modules' teardown may still release menus after
// this one's.
union LiveMenus {
    constexpr LiveMenus() : table() {}
    ~LiveMenus() {}
    mac::HandleTable<OpaqueMenuRef> table;
};
extern constinit LiveMenus liveMenus;

// The menu when it is alive, else null.
inline MenuRef Live(MenuRef menu) { return liveMenus.table.Contains(menu) ? menu : nullptr; }
// The item when the menu is alive and the index names one, else null.
inline Item* ItemAt(MenuRef menu, MenuItemIndex index)
{
    if (!Live(menu) || index < 1 || index > menu->items.size())
        return nullptr;
    return &menu->items[index - 1];
}
// The status for a failed ItemAt.
OSStatus ItemError(MenuRef menu);
// The root menu, created empty on first use.
MenuRef Root();
// The menus a walk has reached, sorted: a walk meets few menus, so they sit in the set itself
// until there are many.
class MenuSet {
public:
    // False when the menu was there already.
    bool Insert(MenuRef menu)
    {
        MenuRef* at = std::lower_bound(menus_.begin(), menus_.end(), menu);
        if (at != menus_.end() && *at == menu)
            return false;
        menus_.insert(at, menu);
        return true;
    }

private:
    mac::SmallVector<MenuRef, 64> menus_;
};

// Calls f(menu, index) for every item of the menu and, depth first, of its submenus; stops when
// f answers true and answers that. A menu reached twice (shared, or in a cycle) is walked once, and
// no deeper than kMaxSubmenuDepth.
constexpr int kMaxSubmenuDepth = 64;
template <typename F>
bool ForEachItemDeep(MenuRef menu, F&& f, MenuSet& visited, int depth = 0)
{
    if (!Live(menu) || depth > kMaxSubmenuDepth || !visited.Insert(menu))
        return false;
    for (UInt32 i = 1; i <= menu->items.size(); ++i) {
        if (f(menu, i))
            return true;
        MenuRef sub = menu->items[i - 1].submenu;
        if (sub && ForEachItemDeep(sub, f, visited, depth + 1))
            return true;
    }
    return false;
}
template <typename F>
bool ForEachItemDeep(MenuRef menu, F&& f)
{
    MenuSet visited;
    return ForEachItemDeep(menu, f, visited);
}
// Opening events always carry kEventParamMenuFirstOpen.
OSStatus SendMenuEvent(MenuRef menu, UInt32 kind, UInt32 context, bool firstOpen = false);
void ResetMenuBar();
void ResetTracking();
int DrawCount();

} // namespace macmenus
