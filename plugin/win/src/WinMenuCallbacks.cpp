// The reader's callbacks on Windows: Win32 menus whose custom items carry their blobs, item ids
// counted from 33000 per root menu, and the root's shortcut table.
#include <algorithm>
#include <cstring>

#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "FMSyntaxParser.h"
#include "TRDynamicItems.h"
#include "TRReplaceEntry.h"
#include "TRWinDynamicItems.h"
#include "TRWinMenuBuild.h"

namespace {

// Longest caption in characters, before any shortcut text is added. Buffers that receive host text
// are one larger for the terminating zero.
constexpr size_t kMaxCaption = 250;

// Kept as a plain pointer and possibly null, so users test it before asking the host for anything.
TRWinHostMenus* gHostMenus = nullptr;

// The root menu being built: one parse runs at a time, on the host thread.
struct Build {
    TRBuildMode mode = TRBuildMode::kPlain;
    std::vector<TRShortcut> shortcuts;
    int32_t nextID = kTRFirstItemID;
};
Build* gBuild = nullptr;

HMENU H(tag_opaque_menu* menu) { return reinterpret_cast<HMENU>(menu); }
HMENU H(tag_opaque_mbar* bar) { return reinterpret_cast<HMENU>(bar); }
tag_opaque_menu* Opaque(HMENU menu) { return reinterpret_cast<tag_opaque_menu*>(menu); }

bool HostAware() { return gBuild && gBuild->mode == TRBuildMode::kHostAware; }
// Null outside host-aware building or while no list object exists. Counting and positioning then
// work on the real menu items alone.
TRDynamicItems* Lists() { return HostAware() && TRDynamicItems::Exists() ? &TRDynamicItems::GetInstance() : nullptr; }

std::string Capped(std::string text)
{
    if (text.size() > kMaxCaption)
        text.resize(kMaxCaption);
    return text;
}

// Visible entries of a menu: its items, and the placeholders of host-aware building.
long CountEntries(HMENU menu)
{
    if (TRDynamicItems* lists = Lists())
        return lists->CountItems(menu);
    return TRItemCount(menu);
}

// A menu shows at most 65535 entries: one that shows as many takes no other (an entry past them
// would have no visible index).
bool ShowsAllItFits(HMENU menu) { return CountEntries(menu) >= UINT16_MAX; }

// The item index of a visible position (1-based in, 0-based out); later placeholders move on.
UINT StoredPosition(HMENU menu, long position)
{
    uint16_t stored = uint16_t(position);
    if (TRDynamicItems* lists = Lists()) {
        lists->ToStoredIndex(menu, stored);
        lists->ShiftItems(menu, uint16_t(position));
    }
    return UINT(std::min<long>(stored - 1, TRItemCount(menu)));
}

tag_opaque_menu* CreateWinMenu(const tag_menu_info* info)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    // A menu that cannot hold its host id is of no use to the caller, so it is destroyed here
    // instead of being returned.
    if (!TRSetMenuHostID(menu, info ? info->menu_name_id : 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return Opaque(menu);
}

// A plain DestroyMenu would not do: it destroys submenus too, and an item may show one that
// belongs to the host. It would also leave the items' blobs allocated.
void DestroyWinMenu(tag_opaque_menu* menu) { TRDestroyItems(H(menu)); }

// The first source that has something wins: the caption given, the title the host's menu shows
// now, the default for the id, then an empty text. The host is asked only in host-aware building
// and for an id other than 0.
std::string SubmenuCaption(const char* caption, uint32_t hostMenuID)
{
    if (caption)
        return caption;
    const char* fallback = nullptr;
    std::string text = TRGetFMMenuDefaultCaption(hostMenuID, &fallback) && fallback ? fallback : "";
    HMENU holder = nullptr;
    int position = -1;
    if (HostAware() && hostMenuID && gHostMenus && gHostMenus->FindFMMenuByID(hostMenuID, &holder, &position) &&
        holder && position >= 0) {
        char title[kMaxCaption + 1] = {};
        if (GetMenuStringA(holder, UINT(position), title, sizeof title, MF_BYPOSITION) > 0)
            text = title;
    }
    return Capped(text);
}

bool InsertSubmenu(HMENU parent, HMENU submenu, const std::string& caption, long position)
{
    // All refusals come before StoredPosition, which would otherwise move placeholders for an
    // entry that is never made.
    if (!parent || !submenu || position < 1 || position > UINT16_MAX || ShowsAllItFits(parent))
        return false;
    const UINT at = StoredPosition(parent, position);
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<char*>(caption.c_str());
    return InsertMenuItemA(parent, at, TRUE, &item);
}

bool AppendWinSubmenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info)
{
    // Appending is inserting one past the visible entries, placeholders included: with three
    // entries the new one gets position 4.
    return info && InsertSubmenu(H(parent), H(menu), SubmenuCaption(info->caption, info->menu_name_id),
                                 CountEntries(H(parent)) + 1);
}

bool InsertWinSubmenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const char* caption, long position,
                      bool replace)
{
    const std::string text = Capped(caption ? caption : "");
    // TRMakeEntry receives the insertion as a callable, so submenus and items share one way of
    // handling replace and the lists.
    return TRMakeEntry(parent, position, replace, Lists(),
                       [&] { return InsertSubmenu(H(parent), H(menu), text, position); });
}

// The caption's shortcut text from the code's modifiers and key; the key joins the table.
void AddOwnShortcut(const tag_item_info& info, std::string& caption, int32_t id)
{
    const bool ctrl = info.modifiers & mb_modifier_ctrl, alt = info.modifiers & mb_modifier_alt;
    // Windows right-aligns what follows a tab in a menu caption. Ctrl and Alt together give
    // "\tCtrl+Alt+", and the key's name follows.
    caption += '\t';
    if (ctrl)
        caption += "Ctrl+";
    if (alt)
        caption += "Alt+";
    const int virtualKey = GetKeyCodeAndName(info.key, &caption);
    // The entry carries the same id as the menu item, so the shortcut and a click lead to the same
    // command.
    gBuild->shortcuts.push_back({TRMakeKey((ctrl ? kTRCtrl : 0) | (alt ? kTRAlt : 0), virtualKey), id});
}

// What the new item takes from the host's own item of its command.
struct HostItem {
    HMENU submenu = nullptr;
    HBITMAP checked = nullptr, unchecked = nullptr;
    std::string text;  // the host's caption, up to its tab
    std::string shortcutText;  // from the tab on
};

// Splits the caption at its first tab: "Save\tCtrl+S" becomes "Save" and "\tCtrl+S". Without a tab
// the whole caption is text and the shortcut part is empty. On failure out is left untouched.
bool ReadHostItem(HMENU menu, int position, HostItem& out)
{
    char text[kMaxCaption + 1] = {};
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_STRING;
    item.dwTypeData = text;
    item.cch = sizeof text - 1;
    if (!GetMenuItemInfoA(menu, UINT(position), TRUE, &item))
        return false;
    out.submenu = item.hSubMenu;
    out.checked = item.hbmpChecked;
    out.unchecked = item.hbmpUnchecked;
    const std::string all(text);
    const size_t tab = all.find('\t');
    out.text = all.substr(0, tab);
    out.shortcutText = tab == std::string::npos ? std::string() : all.substr(tab);
    return true;
}

// A placeholder counts as success although no Win32 item was made, hence three outcomes instead of
// a bool.
enum class Placed { kFailed, kItem, kPlaceholder };

// Looks the command up in the host's bar: a placeholder for the host's lists, else the host's item.
Placed LookUpHostItem(HMENU menu, long position, const tag_item_info& info, HostItem& host, bool& found)
{
    found = false;
    const int32_t command = int32_t(info.item_data.fmaker.item_name_id);
    HMENU hostMenu = nullptr;
    int hostPosition = -1;
    if (!gHostMenus->FindFMMenuItem(command, &hostMenu, &hostPosition))
        return command == kHiddenWindows ? Placed::kItem : Placed::kFailed;
    // The command is known but sits in no host menu, so the item is built from the code and the
    // default caption.
    if (!hostMenu)
        return Placed::kItem;
    if (TRDynamicItems::IsDynamicCommand(command)) {
        TRDynamicItems* lists = Lists();
        if (!lists)
            return Placed::kFailed;
        // The list object remembers the visible position; nothing is inserted into the menu and no
        // item id is used up. The cast cannot lose anything, as InsertWinItem has limited the
        // position to 65535.
        lists->AddItem(command, info.user_string ? info.user_string : "", info.enabled, menu, uint16_t(position));
        return Placed::kPlaceholder;
    }
    // An item that cannot be read is still placed, only without the host's text, marks and
    // submenu.
    found = hostPosition >= 0 && ReadHostItem(hostMenu, hostPosition, host);
    return Placed::kItem;
}

// Builds a command or script item in steps: host lookup, caption, shortcut, insertion, record.
// Scripts skip the lookup, and so do commands in plain building.
bool InsertCommandItem(HMENU menu, long position, const tag_item_info& info)
{
    HostItem host;
    bool fromHost = false;
    if (info.kind == mb_item_kind_menuitem && HostAware() && gHostMenus) {
        Placed placed = LookUpHostItem(menu, position, info, host, fromHost);
        if (placed != Placed::kItem)
            return placed == Placed::kPlaceholder;
    }
    const char* fallback = nullptr;
    if (!info.caption && info.kind == mb_item_kind_menuitem)
        TRGetFMMenuItemDefaultCaption(info.item_data.fmaker.item_name_id, &fallback);
    // Only a null caption falls through to the host's text and then to the default. An empty
    // caption from the code stands as given.
    std::string caption = Capped(info.caption ? info.caption : fromHost ? host.text : fallback ? fallback : "");
    // The id is only read here and counted up at the end, so a failed insertion leaves the number
    // for the next item.
    const int32_t id = gBuild->nextID;
    // A key given in the code replaces the host's shortcut altogether, both in the caption and in
    // the table.
    if (info.key != 0) {
        AddOwnShortcut(info, caption, id);
    } else if (fromHost && !host.shortcutText.empty()) {
        caption += host.shortcutText;
        int modifiers = 0, virtualKey = 0;
        // The tab is cut off before parsing. Shortcut text that cannot be parsed still shows in
        // the caption but adds nothing to the table.
        if (ParseHostShortcutText(host.shortcutText.substr(1), modifiers, virtualKey))
            gBuild->shortcuts.push_back({TRMakeKey(modifiers, virtualKey), id});
    }
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_TYPE | MIIM_STATE;
    item.fType = MFT_STRING;
    // Only scripts take their check mark from the code; a host command's mark is copied from the
    // host when the menu opens.
    item.fState = (info.enabled ? MFS_ENABLED : MFS_GRAYED) |
                  (info.kind == mb_item_kind_script && info.checked ? MFS_CHECKED : 0);
    item.wID = UINT(id);
    item.dwTypeData = caption.data();
    if (fromHost) {
        // These fields join the mask only when the host's item was read, so other items keep the
        // system's marks and have no submenu.
        item.fMask |= MIIM_SUBMENU | MIIM_CHECKMARKS;
        item.hSubMenu = host.submenu;
        item.hbmpChecked = host.checked;
        item.hbmpUnchecked = host.unchecked;
    }
    const UINT at = StoredPosition(menu, position);
    if (!InsertMenuItemA(menu, at, TRUE, &item))
        return false;
    // The record is what later marks the item as the plug-in's own. An item without one would be
    // passed over when the menu is refreshed, so it is taken out again.
    if (!WinItemData::Attach(FMMenuItemData(info), menu, at)) {
        RemoveMenu(menu, at, MF_BYPOSITION);  // a new item shows the host's submenu or none
        return false;
    }
    ++gBuild->nextID;
    return true;
}

bool InsertSeparator(HMENU menu, long position)
{
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_TYPE;
    item.fType = MFT_SEPARATOR;
    // A separator uses up an id like other items but gets no record, so refreshing a menu skips
    // it.
    item.wID = UINT(gBuild->nextID);
    if (!InsertMenuItemA(menu, StoredPosition(menu, position), TRUE, &item))
        return false;
    ++gBuild->nextID;
    return true;
}

// The one gate for all items. It needs a running build, since ids and shortcuts go there, and it
// keeps positions within 1 to 65535, which the 16-bit casts further down rely on.
bool InsertWinItem(HMENU menu, long position, const tag_item_info* info)
{
    if (!gBuild || !menu || !info || position < 1 || position > UINT16_MAX || ShowsAllItFits(menu))
        return false;
    switch (info->kind) {
    case mb_item_kind_menuitem:
    case mb_item_kind_script:
        return InsertCommandItem(menu, position, *info);
    case mb_item_kind_menuseparator:
        return InsertSeparator(menu, position);
    default:
        return false;
    }
}

bool AppendWinItem(tag_opaque_menu* menu, const tag_item_info* info)
{
    return InsertWinItem(H(menu), CountEntries(H(menu)) + 1, info);
}

bool InsertWinItemAt(const tag_item_info* info, tag_opaque_menu* menu, long position, bool replace)
{
    return TRMakeEntry(menu, position, replace, Lists(), [&] { return InsertWinItem(H(menu), position, info); });
}

tag_opaque_mbar* CreateWinMenuBar()
{
    HMENU bar = CreateMenu();
    return reinterpret_cast<tag_opaque_mbar*>(bar);
}

void DestroyWinMenuBar(tag_opaque_mbar* bar) { TRDestroyItems(H(bar)); }

bool AppendWinBarSubmenu(tag_opaque_mbar* bar, tag_opaque_menu* menu, const tag_menu_info* info)
{
    // On Windows a bar and a popup are both HMENUs, so the bar can go through the same code as a
    // menu.
    return bar && AppendWinSubmenu(Opaque(H(bar)), menu, info);
}

menu_callbacks_t Callbacks()
{
    // The braces zero the table, so a callback that is not assigned below is null rather than a
    // stray pointer.
    menu_callbacks_t table{};
    table.mbar_create_proc = CreateWinMenuBar;
    table.mbar_delete_proc = DestroyWinMenuBar;
    table.mbar_append_menu_proc = AppendWinBarSubmenu;
    table.menu_create_proc = CreateWinMenu;
    table.menu_delete_proc = DestroyWinMenu;
    table.menu_append_item_proc = AppendWinItem;
    table.menu_append_menu_proc = AppendWinSubmenu;
    table.menu_insert_item_proc = InsertWinItemAt;
    table.menu_insert_menu_proc = InsertWinSubmenu;
    return table;
}

// Sets the build up for one parse and takes it down again, whatever happens.
class BuildScope {
public:
    // Makes the object's own member the current build, so the scope must outlive the parse and
    // must not be copied or moved meanwhile. The earlier pointer is saved and put back at the end,
    // also when an exception passes.
    BuildScope(TRBuildMode mode, std::vector<TRShortcut> shortcuts = {}, int32_t nextID = kTRFirstItemID)
    {
        build_.mode = mode;
        build_.shortcuts = std::move(shortcuts);
        build_.nextID = nextID;
        previous_ = gBuild;
        gBuild = &build_;
    }
    ~BuildScope() { gBuild = previous_; }
    // Hands the shortcut table and the next item id to the root's record.
    void Keep(HMENU root, const std::string& title)
    {
        TRWinAdoptMenu(root, title);
        TRWinMenuRecord* record = TRWinMenuRecordOf(root);
        record->shortcuts = std::move(build_.shortcuts);
        record->nextItemID = build_.nextID;
    }
    Build& build() { return build_; }

private:
    Build build_;
    Build* previous_;
};

}  // namespace

void TRSetWinHostMenus(TRWinHostMenus* hostMenus) { gHostMenus = hostMenus; }
TRWinHostMenus* TRGetWinHostMenus() { return gHostMenus; }

// The scope has to exist before the parser runs, as the callbacks find mode, ids and shortcuts
// through gBuild. On success the caller gets the bar in out.menu; on failure out is left alone and
// the result is the parser's code.
int TRWinParseMenuBar(const std::string& code, bool noScripts, TRBuildMode mode, TRWinParsed& out, int& line)
{
    BuildScope scope(mode);
    const menu_callbacks_t table = Callbacks();
    tag_opaque_mbar* bar = nullptr;
    line = 0;
    const int result = mbar_create(&table, code.data(), code.size(), mb_platform_win, noScripts, &bar, &line);
    // A failed parse can leave a partly built bar, which is destroyed here. Success without a bar
    // is reported as a failed callback, so mb_parse_ok always comes with a menu.
    if (result != mb_parse_ok || !bar) {
        if (bar)
            DestroyWinMenuBar(bar);
        return result != mb_parse_ok ? result : int(mb_parse_callback_failed);
    }
    scope.Keep(H(bar), "");
    out.menu = H(bar);
    return mb_parse_ok;
}

int TRWinParseContextMenu(const std::string& code, bool popup, TRWinParsed& out, int& line)
{
    BuildScope scope(TRBuildMode::kHostAware);
    const menu_callbacks_t table = Callbacks();
    tag_opaque_menu* menu = nullptr;
    line = 0;
    // Both parsers take the same arguments, so the choice is made once; the menu is host-aware
    // either way.
    auto parse = popup ? popup_menu_create : context_menu_create;
    const int result = parse(&table, code.data(), code.size(), mb_platform_win, &menu, &line);
    if (result != mb_parse_ok || !menu) {
        if (menu)
            DestroyWinMenu(menu);
        return result != mb_parse_ok ? result : int(mb_parse_callback_failed);
    }
    scope.Keep(H(menu), "");
    out.menu = H(menu);
    return mb_parse_ok;
}

// Adds code to a menu that exists already. The root's record supplies the shortcuts and ids to go
// on from, so a root without a record is refused.
int TRWinParseItemInto(const std::string& code, HMENU root, HMENU menu, long position, bool replace, int& line,
                       bool onlyMenus, int insertionLevel)
{
    TRWinMenuRecord* record = TRWinMenuRecordOf(root);
    if (!record || !menu)
        return mb_parse_callback_failed;
    // The build works on a copy of the table and starts one past the stored id: from 33005 the
    // first new item gets 33006. The record itself is not touched while parsing.
    BuildScope scope(TRBuildMode::kHostAware, record->shortcuts, record->nextItemID + 1);
    const menu_callbacks_t table = Callbacks();
    long offset = 0;
    line = 0;
    int result = mb_parse_callback_failed;
    try {
        FMSyntaxParser parser(code.data(), code.size(), mb_platform_win, false);
        parser.SetInsertionLevel(insertionLevel);
        result = parser.ParseItem(&offset, &table, Opaque(menu), position, replace, onlyMenus);
    } catch (...) {
        return mb_parse_callback_failed;
    }
    // Written back only on success, so a failed parse does not add its shortcuts to the root's
    // table.
    if (result == mb_parse_ok) {
        record->shortcuts = std::move(scope.build().shortcuts);
        record->nextItemID = scope.build().nextID;
    }
    return result;
}
