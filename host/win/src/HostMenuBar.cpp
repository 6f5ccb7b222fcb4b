// The host's own menu bar: laid out from the default bar of its version and edition, every command
// an item with its own id and its shortcut after a tab; the lists filled when their menu opens.
#include "HostMenuBar.h"

#include <cstring>
#include <map>
#include <string>

#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "TRDefaultMenus.h"

namespace winhost {

namespace {

// Names for negative key codes, found at -key - 1: -1 is "Left", -14 is "F1", -25 is "F12".
const char* const kKeyNames[25] = {"Left", "Right", "Up",  "Down", "Page Up", "Page Down", "Home", "End", "Esc",
                                   "Enter", "Enter", "Del", "Backspace", "F1", "F2", "F3", "F4", "F5", "F6",
                                   "F7", "F8", "F9", "F10", "F11", "F12"};

// The tab makes Win32 align the shortcut at the menu's right edge. Ctrl with key 'N' gives
// "\tCtrl+N", Alt with key -14 gives "\tAlt+F1", and key 0 gives no text, not even the tab.
std::string ShortcutText(const tag_item_info& info)
{
    if (info.key == 0)
        return "";
    std::string text = "\t";
    if (info.modifiers & mb_modifier_ctrl)
        text += "Ctrl+";
    if (info.modifiers & mb_modifier_alt)
        text += "Alt+";
    if (info.key < 0 && info.key >= -25)
        text += kKeyNames[-info.key - 1];
    else if (info.key > 0 && info.key < 0x80)
        text += char(info.key);
    return text;
}

HMENU M(tag_opaque_menu* m) { return reinterpret_cast<HMENU>(m); }

// The opaque bar and menu pointers are the HMENUs themselves, cast both ways, so there is no
// wrapper to free.
tag_opaque_mbar* BarCreate() { return reinterpret_cast<tag_opaque_mbar*>(CreateMenu()); }
void BarDelete(tag_opaque_mbar* bar) { DestroyMenu(reinterpret_cast<HMENU>(bar)); }
tag_opaque_menu* MenuCreate(const tag_menu_info*) { return reinterpret_cast<tag_opaque_menu*>(CreatePopupMenu()); }
void MenuDelete(tag_opaque_menu* menu) { DestroyMenu(M(menu)); }

// The info's own caption wins over the default for its name id; with neither, the menu gets an
// empty title. MF_POPUP makes the id argument the submenu's handle, and from then on destroying
// the parent destroys the submenu too.
bool AppendMenuTo(HMENU parent, tag_opaque_menu* menu, const tag_menu_info* info)
{
    const char* caption = info->caption;
    if (!caption)
        TRGetFMMenuDefaultCaption(info->menu_name_id, &caption);
    return AppendMenuA(parent, MF_POPUP | MF_STRING, UINT_PTR(M(menu)), caption ? caption : "") != FALSE;
}

bool BarAppend(tag_opaque_mbar* bar, tag_opaque_menu* menu, const tag_menu_info* info)
{
    return AppendMenuTo(reinterpret_cast<HMENU>(bar), menu, info);
}
bool MenuAppendMenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info)
{
    return AppendMenuTo(M(parent), menu, info);
}

bool MenuAppendItem(tag_opaque_menu* menu, const tag_item_info* info)
{
    if (info->kind == mb_item_kind_menuseparator)
        return AppendMenuA(M(menu), MF_SEPARATOR, 0, nullptr) != FALSE;
    // Other kinds add nothing but still count as success.
    if (info->kind != mb_item_kind_menuitem)
        return true;
    const uint32_t command = info->item_data.fmaker.item_name_id;
    const char* caption = info->caption;
    if (!caption)
        TRGetFMMenuItemDefaultCaption(command, &caption);
    const std::string text = std::string(caption ? caption : "") + ShortcutText(*info);
    // The id is derived from the command, so HostCommandOfItemID can turn a chosen item back into
    // it.
    return AppendMenuA(M(menu), MF_STRING, HostCommandItemID(int32_t(command)), text.c_str()) != FALSE;
}

// Where each list command's entries begin, by its item id.
bool IsListCommand(int32_t command)
{
    // The commands whose single item FillHostLists replaces with entries. 0 is not among them, so
    // separators and ids without a command are passed over there.
    switch (command) {
    case 37: case 73: case 123: case 128: case 131: case 167: case 172: case 174: case 193:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Command 37 becomes id 137. Only commands 0 to 999 map back, which keeps these ids below the list
// entries at 1200.
UINT HostCommandItemID(int32_t command) { return UINT(100 + command); }

int32_t HostCommandOfItemID(UINT id)
{
    if (id >= 100 && id < 100 + 1000)
        return int32_t(id - 100);
    // Each list command owns 100 ids: entry 5 of command 37 is 1200 + 3700 + 5 = 4905, and (4905 -
    // 1200) / 100 gives 37 again. The range ends before the plug-in's ids, so list commands must
    // stay below 318.
    if (id >= kListEntryBase && id < kPluginItemBase)
        return int32_t((id - kListEntryBase) / kListEntryRange);
    return 0;
}

// Without a default menu code, or when it does not parse, the result is an empty bar rather than
// null. The caller owns the bar until it is set on a window.
HMENU BuildHostMenuBar(int16_t extnVersion, uint8_t hostVersion, uint8_t appType)
{
    // Static because the source callback captures nothing and may be asked after this function
    // returns; a later call replaces the identity for it as well.
    static TRHostIdentity identity;
    identity = TRHostIdentity{extnVersion, hostVersion, appType};
    TRSetHostIdentitySource([](TRHostIdentity* out) {
        *out = identity;
        return true;
    });
    const char* code = TRGetDefaultMenuCode();
    if (!code)
        return CreateMenu();
    menu_callbacks_t table{};
    table.mbar_create_proc = BarCreate;
    table.mbar_delete_proc = BarDelete;
    table.mbar_append_menu_proc = BarAppend;
    table.menu_create_proc = MenuCreate;
    table.menu_delete_proc = MenuDelete;
    table.menu_append_item_proc = MenuAppendItem;
    table.menu_append_menu_proc = MenuAppendMenu;
    tag_opaque_mbar* bar = nullptr;
    int line = 0;
    if (mbar_create(&table, code, std::strlen(code), mb_platform_win, false, &bar, &line) != mb_parse_ok || !bar)
        return CreateMenu();
    return reinterpret_cast<HMENU>(bar);
}

// Can run each time a menu opens: it finds a list by its original item or by the first entry of an
// earlier fill, cuts it back to that one item and inserts the current names after it.
void FillHostLists(HMENU menu, const std::map<int32_t, std::vector<std::string>>& lists)
{
    // The count is read anew on each pass because the body adds and removes items.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID answers -1 for an item that opens a submenu.
        const int32_t command = id == UINT(-1) ? 0 : HostCommandOfItemID(id);
        if (!IsListCommand(command))
            continue;
        // The list runs from its first entry to the next separator, or to the end for the windows.
        const bool first = id == HostCommandItemID(command) || id == kListEntryBase + UINT(command) * kListEntryRange;
        if (!first)
            continue;
        int end = i + 1;
        while (end < GetMenuItemCount(menu)) {
            const UINT next = GetMenuItemID(menu, end);
            if (next == UINT(-1) || HostCommandOfItemID(next) != command)
                break;
            ++end;
        }
        // Deletes from the end backwards so the remaining positions stay valid. Item i is kept to
        // mark the list's place.
        while (end > i + 1)
            DeleteMenu(menu, UINT(--end), MF_BYPOSITION);
        auto entries = lists.find(command);
        // With no entries, that one item stays as it is.
        if (entries == lists.end() || entries->second.empty())
            continue;
        const auto& names = entries->second;
        // Entry 0 takes over the kept item and gives it an id in the list range, 4900 for command
        // 37, which the next fill recognizes as the start.
        ModifyMenuA(menu, UINT(i), MF_BYPOSITION | MF_STRING, kListEntryBase + UINT(command) * kListEntryRange,
                    names[0].c_str());
        // Entry k goes to position i + k. It must stay below 100, or its id would map to the next
        // command.
        for (size_t k = 1; k < names.size(); ++k) {
            const UINT entryID = kListEntryBase + UINT(command) * kListEntryRange + UINT(k);
            // The separator carries an entry id too, so the next fill counts it as part of the
            // list and removes it; one from the default bar has no such id and ends the list.
            if (names[k] == "-")
                InsertMenuA(menu, UINT(i + int(k)), MF_BYPOSITION | MF_SEPARATOR, entryID, nullptr);
            else
                InsertMenuA(menu, UINT(i + int(k)), MF_BYPOSITION | MF_STRING, entryID, names[k].c_str());
        }
        // Steps over the new entries: three names placed at 2 leave i at 4, and the loop goes on
        // at 5.
        i += int(names.size()) - 1;
    }
}

// MF_BYCOMMAND searches the submenus as well. The text comes with its '&' and tabbed shortcut, cut
// at 299 characters, and is empty when no item has the id.
std::string HostItemText(HMENU bar, UINT id)
{
    char text[300] = {};
    GetMenuStringA(bar, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

}  // namespace winhost
