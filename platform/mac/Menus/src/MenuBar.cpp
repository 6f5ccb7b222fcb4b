// The root menu, the menu list behind GetMenuHandle and the system Help menu.
#include "MenuObject.h"

#include <mac/testing/Menus.h>

#include <algorithm>

namespace macmenus {
namespace {

// Holds the root menu, the Help menu and two lists of inserted menus in one static record, and
// finds menus in them by ID. The root and Help menus are made when first asked for, and again if
// their handle is no longer live. The record owns a reference to each menu it holds, so replacing,
// deleting or resetting gives that reference back. GetMenuHandle looks in the lists first and then
// in the submenus below the root.
struct MenuBarState {
    MenuRef root = nullptr;
    MenuRef help = nullptr;
    std::vector<MenuRef> menuList;      // retained
    std::vector<MenuRef> hierarchical;  // retained
    int drawCount = 0;
};

MenuBarState& bar()
{
    static MenuBarState s;
    return s;
}

MenuRef NewHelpMenu()
{
    MenuRef help = nullptr;
    CreateNewMenu(-16490, 0, &help);
    CFStringRef title = CFStringCreateWithCString(nullptr, "Help", kCFStringEncodingUTF8);
    CFStringRef search = CFStringCreateWithCString(nullptr, "Search", kCFStringEncodingUTF8);
    SetMenuTitleWithCFString(help, title);
    AppendMenuItemTextWithCFString(help, search, 0, 0, nullptr);
    // The item keeps its own copy of the text, so the references created here are given back.
    CFRelease(title);
    CFRelease(search);
    return help;
}

void ReleaseAll(std::vector<MenuRef>& menus)
{
    // The list is emptied before the first release, so a dispose handler that inserts or deletes
    // menus cannot disturb the loop.
    std::vector<MenuRef> old;
    old.swap(menus);
    for (MenuRef menu : old)
        ReleaseMenu(menu);
}

MenuRef FindIn(const std::vector<MenuRef>& menus, MenuID id)
{
    // When several menus share an ID, the earliest in the list is found.
    auto found = std::find_if(menus.begin(), menus.end(), [&](MenuRef m) { return GetMenuID(m) == id; });
    return found == menus.end() ? nullptr : *found;
}

} // namespace

MenuRef Root()
{
    if (!Live(bar().root))
        CreateNewMenu(0, 0, &bar().root);
    return bar().root;
}

int DrawCount() { return bar().drawCount; }

void ResetMenuBar()
{
    MenuBarState& s = bar();
    ReleaseAll(s.menuList);
    ReleaseAll(s.hierarchical);
    // The record forgets both menus before they are released, so code run by a release does not
    // find a menu on its way out.
    MenuRef root = s.root, help = s.help;
    s.root = s.help = nullptr;
    if (root)
        ReleaseMenu(root);
    if (help)
        ReleaseMenu(help);
    s.drawCount = 0;
}

} // namespace macmenus

using namespace macmenus;

MenuRef AcquireRootMenu(void)
{
    MenuRef root = Root();
    // The caller gets a reference of its own and must release it.
    RetainMenu(root);
    return root;
}

OSStatus SetRootMenu(MenuRef menu)
{
    // Retaining first refuses a bad menu before anything changes, and keeps the menu alive when it
    // is already the root.
    if (RetainMenu(menu) != noErr)
        return paramErr;
    MenuRef old = bar().root;
    bar().root = menu;
    if (old)
        ReleaseMenu(old);
    return noErr;
}

void DrawMenuBar(void) { ++bar().drawCount; }
void InvalMenuBar(void) { ++bar().drawCount; }

void InsertMenu(MenuRef menu, MenuID beforeID)
{
    // A menu already found in either list is not added again. RetainMenu stands last so that a
    // reference is taken only when the menu goes into a list.
    if (!Live(menu) || FindIn(bar().menuList, GetMenuID(menu)) == menu ||
        FindIn(bar().hierarchical, GetMenuID(menu)) == menu || RetainMenu(menu) != noErr)
        return;
    if (beforeID == kInsertHierarchicalMenu) {
        bar().hierarchical.push_back(menu);
        return;
    }
    auto& list = bar().menuList;
    // A beforeID of 0 or one not in the list gives end(), so the menu is appended. With 128 and
    // 129 listed, beforeID 129 puts it between them.
    auto before = std::find_if(list.begin(), list.end(), [&](MenuRef m) { return beforeID && GetMenuID(m) == beforeID; });
    list.insert(before, menu);
}

void DeleteMenu(MenuID menuID)
{
    // The menu list is searched first and one menu at most is removed; one with the same ID in the
    // other list stays.
    for (auto* list : {&bar().menuList, &bar().hierarchical}) {
        if (MenuRef menu = FindIn(*list, menuID)) {
            // Out of the list before the release, so a dispose handler no longer finds it by ID.
            list->erase(std::find(list->begin(), list->end(), menu));
            ReleaseMenu(menu);
            return;
        }
    }
}

// The answer is not retained for the caller; ID 0 finds nothing.
MenuRef GetMenuHandle(MenuID menuID)
{
    if (menuID == 0)
        return nullptr;
    if (MenuRef menu = FindIn(bar().menuList, menuID))
        return menu;
    if (MenuRef menu = FindIn(bar().hierarchical, menuID))
        return menu;
    MenuRef found = nullptr;
    ForEachItemDeep(Root(), [&](MenuRef m, MenuItemIndex i) {
        // The item retains its submenu, so its ID can be read without a liveness check.
        MenuRef sub = m->items[i - 1].submenu;
        if (sub && sub->id == menuID)
            found = sub;
        return found != nullptr;
    });
    return found;
}

// The Help menu stays owned by the record; the caller gets no reference of its own.
OSStatus HMGetHelpMenu(MenuRef* outHelpMenu, MenuItemIndex* outFirstCustomItemIndex)
{
    if (!Live(bar().help))
        bar().help = NewHelpMenu();
    if (outHelpMenu)
        *outHelpMenu = bar().help;
    // NewHelpMenu adds one item, so a caller's own items start at 2.
    if (outFirstCustomItemIndex)
        *outFirstCustomItemIndex = 2;
    return noErr;
}

namespace mac::testing {
int DrawMenuBarCount() { return DrawCount(); }
} // namespace mac::testing
