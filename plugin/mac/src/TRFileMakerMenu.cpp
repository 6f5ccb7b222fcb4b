/*
 * Keeps a copy of what the host's menu bar looked like before it was customised, puts it back on
 * request, and translates item paths of up to four levels into that bar. Capture gathers the
 * application items, the Quit and Preferences titles and the Preferences submenu, and the
 * constructor retains the menus and lists the submenus found in submenus_. RestoreHostBar works
 * from those saved values. The path functions share ResolveSubmenu, which needs that list for
 * submenus linked only by menu ID. Host versions from 55 on take the application and Help menus
 * from the shim instead of from the bar.
 */
#include "TRFileMakerMenu.h"

#include <set>

#include "TRMacMenus.h"
#include "fmx/AppShim.h"

namespace {

constexpr int kMaxDepth = 16;  // host bars are a few levels deep; this only stops cycles

// The host's application menu: libappshim's from version 55 on (and whenever it has one), else
// the submenu of the bar's item 1.
MenuRef HostAppleMenu(MenuRef root)
{
    MenuRef apple = fmx::ShimGetCarbonAppleMenu();
    // An empty bar has no item 1 to ask, hence the count check.
    if (!apple && TRHostVersion() < 55 && CountMenuItems(root) >= 1)
        apple = TRItemSubmenu(root, 1);
    return apple;
}

MenuRef CopyOfItems(MenuRef source)
{
    MenuRef copy = nullptr;
    if (!source || CreateNewMenu(GetMenuID(source), 0, &copy) != noErr)
        return nullptr;
    // A copy that fails is released, so the caller gets either the whole menu or null.
    if (CopyMenuItems(source, 1, CountMenuItems(source), copy, 0) != noErr) {
        ReleaseMenu(copy);
        return nullptr;
    }
    return copy;
}

void Retain(MenuRef menu)
{
    if (menu)
        RetainMenu(menu);
}

void Release(MenuRef menu)
{
    if (menu)
        ReleaseMenu(menu);
}

}  // namespace

void TRGetHelpMenu(MenuRef* help, MenuItemIndex* firstCustom)
{
    *help = nullptr;
    *firstCustom = 1;
    if (TRHostVersion() >= 55) {
        *help = fmx::ShimGetCarbonHelpMenu();
        // From version 55 on the first custom index stays 1, and the help menu may be null.
        return;
    }
    HMGetHelpMenu(help, firstCustom);
}

TRFileMakerMenu::TRFileMakerMenu(MenuRef root, MenuRef appItems, const std::string& quitTitle,
                                 const std::string& prefsTitle, MenuRef prefsSubmenu)
    : TRMenu(root), appItems_(appItems), quitTitle_(quitTitle), prefsTitle_(prefsTitle), prefsSubmenu_(prefsSubmenu)
{
    // These references are the object's own and are given back in the destructor, so the caller
    // may release its own afterwards.
    Retain(appItems_);
    Retain(prefsSubmenu_);
    AddSubmenus(root, 0);
    // The shim's Help menu is walked on its own so that its submenus can be found by menu ID too.
    if (TRHostVersion() >= 55)
        if (MenuRef help = fmx::ShimGetCarbonHelpMenu())
            AddSubmenus(help, 0);
}

TRFileMakerMenu::~TRFileMakerMenu()
{
    Release(appItems_);
    Release(prefsSubmenu_);
}

void TRFileMakerMenu::AddSubmenus(MenuRef menu, int depth)
{
    // Depths 0 to 16 are walked. A menu that contains itself is therefore listed several times,
    // but the recursion ends.
    if (depth > kMaxDepth)
        return;
    for (UInt32 i = 1; i <= CountMenuItems(menu); ++i)
        if (MenuRef submenu = TRItemSubmenu(menu, i)) {
            submenus_.emplace_back(submenu);
            AddSubmenus(submenu, depth + 1);
        }
}

std::unique_ptr<TRFileMakerMenu> TRFileMakerMenu::Capture(MenuRef appItems, const std::string& quitTitle,
                                                          const std::string& prefsTitle, MenuRef prefsSubmenu)
{
    MenuRef root = AcquireRootMenu();
    if (!root)
        return nullptr;
    // Items passed in are borrowed, while items copied here belong to this function; ownItems
    // remembers which, for the release below.
    MenuRef items = appItems;
    bool ownItems = false;
    if (!items) {
        items = CopyOfItems(HostAppleMenu(root));
        ownItems = true;
    }
    std::string quit = quitTitle;
    if (quit.empty())
        if (TRFoundItem q = TRItemWithCommand(root, 'quit'); q.menu)
            quit = TRItemText(q.menu, q.index);
    std::string prefs = prefsTitle;
    MenuRef prefsMenu = prefsSubmenu;
    // When no title was given, the bar's Preferences item supplies both title and submenu, and its
    // submenu replaces the one passed in.
    if (prefs.empty())
        if (TRFoundItem p = TRItemWithCommand(root, 'pref'); p.menu) {
            prefs = TRItemText(p.menu, p.index);
            prefsMenu = TRItemSubmenu(p.menu, p.index);
            MenuID hierID = 0;
            // An item may name its submenu by ID without having it attached; the menu list is then
            // asked for that ID.
            if (!prefsMenu && GetMenuItemHierarchicalID(p.menu, p.index, &hierID) == noErr && hierID)
                prefsMenu = GetMenuHandle(hierID);
        }
    std::unique_ptr<TRFileMakerMenu> captured;
    // An exception while capturing ends as a null result, and the releases below still run.
    try {
        captured.reset(new TRFileMakerMenu(root, items, quit, prefs, prefsMenu));
    } catch (...) {
    }
    // The captured object holds its own reference by now, so the local copy can go.
    if (ownItems)
        Release(items);
    ReleaseMenu(root);
    return captured;
}

void TRFileMakerMenu::RestoreHostBar() const
{
    MenuRef root = GetRoot();
    bool appKit = TRHostVersion() >= 55;
    MenuRef apple = appKit ? fmx::ShimGetCarbonAppleMenu() : (CountMenuItems(root) ? TRItemSubmenu(root, 1) : nullptr);
    if (apple) {
        UInt16 saved = appItems_ ? CountMenuItems(appItems_) : 0;
        if (appKit) {
            // The merge left the custom items in front of the host's last items, which are the
            // saved items less About and its separator; ResetSpecificApplMenuItems puts those back.
            int extra = int(CountMenuItems(apple)) - int(saved) + 2;
            // With 9 saved items and 12 in the menu, 12 - 9 + 2 = 5 are deleted from the front,
            // leaving the host's last 7. The reset that follows adds the other two.
            if (extra > 0)
                fmx::ShimDeleteCocoaMenuItemsFromAppleMenu(0, uint16_t(extra));
            fmx::ShimResetSpecificApplMenuItems();
        } else {
            // Before version 55 the menu is emptied and refilled from the saved copy; with nothing
            // saved it stays empty.
            DeleteMenuItems(apple, 1, CountMenuItems(apple));
            if (saved)
                CopyMenuItems(appItems_, 1, saved, apple, 0);
        }
        TRSetMenuTitle(apple, kTRAppleMenuTitle);
    }
    SetRootMenu(root);

    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    TRGetHelpMenu(&help, &first);
    if (help) {
        // The end of the hidden block has to be found before the loop below unhides it. With first
        // 4, items 4 to 6 hidden and 9 items in all, end is 7 and items 7 to 9 are deleted. If
        // nothing is hidden, end equals first and no item is deleted.
        MenuItemIndex end = TREndOfHiddenBlock(help, first);
        if (!appKit && end > first && end <= CountMenuItems(help))
            DeleteMenuItems(help, end, CountMenuItems(help) - end + 1);  // the custom items copied in
        for (UInt32 i = first; i <= CountMenuItems(help); ++i)
            ChangeMenuItemAttributes(help, i, 0, kMenuItemAttrHidden);
    }
    // An empty saved title means none was known, so the item keeps its text.
    if (TRFoundItem q = TRItemWithCommand(root, 'quit'); q.menu && !quitTitle_.empty())
        TRSetItemText(q.menu, q.index, quitTitle_);
    if (TRFoundItem p = TRItemWithCommand(root, 'pref'); p.menu) {
        if (prefsSubmenu_)
            SetMenuItemHierarchicalMenu(p.menu, p.index, prefsSubmenu_);
        if (!prefsTitle_.empty())
            TRSetItemText(p.menu, p.index, prefsTitle_);
    }
}

// An attached submenu wins. Otherwise the item's hierarchical ID, where 0 means none, is looked up
// in the list, and the first menu with that ID is taken.
MenuRef TRFileMakerMenu::ResolveSubmenu(MenuRef menu, MenuItemIndex item, const std::list<TRMenu>& submenus)
{
    if (MenuRef own = TRItemSubmenu(menu, item))
        return own;
    MenuID hierID = 0;
    if (GetMenuItemHierarchicalID(menu, item, &hierID) != noErr || hierID == 0)
        return nullptr;
    for (const TRMenu& m : submenus)
        if (GetMenuID(AsMenuRef(m.GetMenu())) == hierID)
            return AsMenuRef(m.GetMenu());
    return nullptr;
}

// Turns submenus linked by ID into attached ones, from the given item downwards. The set lets each
// submenu be entered once, which stops the recursion when menus refer to each other.
void TRFileMakerMenu::AttachSubmenu(MenuRef menu, MenuItemIndex item) const
{
    std::set<MenuRef> seen;
    auto attach = [&](auto& self, MenuRef m, MenuItemIndex i) -> void {
        MenuRef submenu = ResolveSubmenu(m, i, submenus_);
        if (!submenu || !seen.insert(submenu).second)
            return;
        SetMenuItemHierarchicalMenu(m, i, submenu);
        for (UInt32 j = 1; j <= CountMenuItems(submenu); ++j)
            self(self, submenu, j);
    };
    attach(attach, menu, item);
}

// Searches depth first and leaves the item numbers taken in path: a submenu under item 2 of the
// bar's third menu gives 3, 2, 0, 0. When the search fails, path is all zeros.
bool TRFileMakerMenu::FindSubmenuPath(MenuID menuID, int32_t path[4]) const
{
    for (int i = 0; i < 4; ++i)
        path[i] = 0;
    auto search = [&](auto& self, MenuRef menu, int level) -> bool {
        for (UInt32 i = 1; i <= CountMenuItems(menu); ++i) {
            path[level] = i;
            MenuRef submenu = ResolveSubmenu(menu, i, submenus_);
            if (submenu && GetMenuID(submenu) == menuID)
                return true;
            // The level test keeps writes inside the four entries and also bounds the search if
            // menus form a cycle.
            if (submenu && level + 1 < 4 && self(self, submenu, level + 1))
                return true;
            // Clears the step of a branch that led nowhere, so it can't remain behind in the
            // answer.
            path[level] = 0;
        }
        return false;
    };
    return search(search, GetRoot(), 0);
}

bool TRFileMakerMenu::MapPath(MenuRef root, MenuRef help, MenuItemIndex firstCustom, MenuRef savedAppItems,
                              const int32_t path[4], const std::list<TRMenu>& submenus, MenuRef* outMenu,
                              MenuItemIndex* outIndex)
{
    *outMenu = nullptr;
    *outIndex = 0;
    if (!root)
        return false;
    MenuRef current = root;
    int level = 0;
    MenuRef previous = nullptr;
    MenuItemIndex previousIndex = 0;
    bool appKit = TRHostVersion() >= 55;
    while (current && level < 4) {
        // A zero ends the path; what was reached so far is the answer.
        if (path[level] == 0)
            break;
        if (appKit && TRMenuTitleIs(current, "Help"))
            current = fmx::ShimGetCarbonHelpMenu();
        if (!current)
            break;
        int32_t count = CountMenuItems(current);
        int32_t index = path[level] == -1 ? count : path[level];  // -1: the menu's last item (Quit)
        int32_t bound = count;
        if (current == help) {
            // Help paths count from the first custom position: with firstCustom 4, step 2 means
            // item 5. If host items are hidden there, the end of their block becomes the limit.
            index = path[level] + int32_t(firstCustom) - 1;
            MenuItemIndex end = TREndOfHiddenBlock(help, firstCustom);
            if (end > firstCustom)
                count = bound = end;
        }
        MenuRef next = current;
        if (index >= 1 && index <= bound) {
            MenuRef sub = nullptr;
            if (level == 0 && index == 1 && savedAppItems)
                sub = savedAppItems;
            else if (level + 1 < 4 && path[level + 1] != 0 && TRHostVersion() >= 56) {
                // From version 56 on, a step that isn't the last asks the shim with the whole path
                // so far, followed by zeros.
                uint16_t indexes[5] = {};
                for (int i = 0; i <= level; ++i)
                    indexes[i] = uint16_t(path[i]);
                sub = fmx::ShimGetCarbonSubmenu(indexes);
            } else
                sub = TRItemSubmenu(current, MenuItemIndex(index));
            if (!sub)
                sub = ResolveSubmenu(current, MenuItemIndex(index), submenus);
            next = sub;
        } else if (current == root && index == count + 1) {
            // The Help menu counts as one place past the bar's last item: in a bar of 6 items,
            // step 7 leads to it.
            next = help;
        } else if (index == count + 1 || index == count + 2) {
            // A step one or two past the end selects no item: the index becomes 0 and the same
            // menu stays current.
            index = 0;
        } else {
            return false;
        }
        previous = current;
        previousIndex = MenuItemIndex(index > 0 ? index : 0);
        current = next;
        ++level;
    }
    // Steps left over after the menus ran out make the path invalid, as when 3, 2, 1 meets an item
    // 2 without a submenu.
    if (level < 4 && path[level] != 0)
        return false;
    *outMenu = previous;
    *outIndex = previousIndex;
    return previous != nullptr;
}
