// The reader's callbacks on the Mac: Carbon menus whose custom items carry their item data.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "FMMenuCreate.h"
#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "TRDynamicItems.h"
#include "TRMacMenuBuild.h"
#include "TRMacMenus.h"
#include "TRReplaceEntry.h"
#include "fmx/AppShim.h"

namespace {

// Turns the menu code reader's callbacks into Carbon menus. The two parse functions pick a
// callback table, run the reader and hand the finished menu to the caller; in between, menus are
// created, filled with items and hung into their parents. The live callbacks consult gHostMenus
// for titles and items of the host and keep the dynamic lists in step, while the default ones use
// stock captions and no lists. Quit and preferences items make no menu item: they are stored in
// gCurrentBar until the bar's parse ends.
constexpr MenuCommand kCustomCommand = 'CMCm';
constexpr int32_t kHiddenWindows = 131;

TRHostMenus* gHostMenus = nullptr;
MacMenuBarInfo* gCurrentBar = nullptr;  // one bar is parsed at a time

MenuRef M(tag_opaque_menu* menu) { return reinterpret_cast<MenuRef>(menu); }
tag_opaque_menu* Opaque(MenuRef menu) { return reinterpret_cast<tag_opaque_menu*>(menu); }
MacMenuBarInfo* Bar(tag_opaque_mbar* bar) { return reinterpret_cast<MacMenuBarInfo*>(bar); }

// The copy comes from strdup because FreeTexts and KeepAppItem give it back with free; a null text
// stays null.
char* CopyText(const char* text) { return text ? strdup(text) : nullptr; }

void FreeTexts(MacMenuBarInfo& info)
{
    // Each pointer is cleared after the free, so a second call on the same record does no harm.
    for (char** text : {&info.quitName, &info.quitScript, &info.prefsName, &info.prefsScript}) {
        std::free(*text);
        *text = nullptr;
    }
}

// Dynamic-list records go with their menu, whoever releases it last.
OSStatus DropListRecords(EventHandlerCallRef, EventRef, void* menu)
{
    if (TRDynamicItems::Exists())
        TRDynamicItems::GetInstance().RemoveMenu(menu);
    // Reporting the event as not handled lets Carbon go on with its own disposal.
    return eventNotHandledErr;
}

// Also makes the menu that stands for a bar. The menu leaves here with its host menu ID stored and
// its dispose handler in place; if either step fails it is released, so callers see a complete
// menu or null.
MenuRef NewMenu(const tag_menu_info* info)
{
    MenuRef menu = nullptr;
    if (!info || CreateNewMenu(0, kMenuAttrExcludesMarkColumn, &menu) != noErr)
        return nullptr;
    static const EventTypeSpec kDispose = {kEventClassMenu, kEventMenuDispose};
    if (!SetMenuCustomData(menu, info->menu_name_id) ||
        InstallEventHandler(GetMenuEventTarget(menu), DropListRecords, 1, &kDispose, menu, nullptr) != noErr) {
        ReleaseMenu(menu);
        return nullptr;
    }
    return menu;
}

std::string DefaultMenuCaption(uint32_t hostMenuID)
{
    const char* caption = nullptr;
    return TRGetFMMenuDefaultCaption(hostMenuID, &caption) && caption ? caption : "";
}

// The title of a host menu without caption as the running host shows it; false when the host's
// standard bar has the menu but its live bar does not.
bool LiveMenuTitle(uint32_t hostMenuID, std::string& title)
{
    MenuRef holder = nullptr;
    MenuItemIndex index = 0;
    // False comes back only when a lookup was made and failed. Without gHostMenus the test is
    // skipped, holder stays null and the default caption is used, as for a menu outside the host's
    // standard bar.
    if (gHostMenus && !gHostMenus->FindFMSubmenu(hostMenuID, &holder, &index))
        return false;
    if (!holder)
        title = DefaultMenuCaption(hostMenuID);
    else if (index == 0)
        title = trnative::MenuTitle(holder);
    else
        title = TRItemText(holder, index);
    return true;
}

tag_opaque_menu* CreateMenu(const tag_menu_info* info, bool live)
{
    MenuRef menu = NewMenu(info);
    if (!menu)
        return nullptr;
    std::string title;
    bool ok = true;
    // A caption from the code wins, even an empty one. Only without it does the host menu ID
    // decide, and 0 must be caught first because there is no host menu to look up for it.
    if (info->caption)
        title = info->caption;
    else if (info->menu_name_id == 0)
        title.clear();  // a custom menu without caption (the root of a context or pop-up menu)
    else if (live)
        ok = LiveMenuTitle(info->menu_name_id, title);
    else
        title = DefaultMenuCaption(info->menu_name_id);
    // A title that cannot be found or set fails the whole creation, and the half-made menu is
    // released here because the reader has not seen it yet.
    if (!ok || !TRSetMenuTitle(menu, title)) {
        ReleaseMenu(menu);
        return nullptr;
    }
    return Opaque(menu);
}

tag_opaque_menu* mac_menu_create_proc(const tag_menu_info* info) { return CreateMenu(info, true); }
tag_opaque_menu* mac_template_menu_create_proc(const tag_menu_info* info) { return CreateMenu(info, false); }

void mac_menu_delete_proc(tag_opaque_menu* menu)
{
    // Null is accepted: TRParseContextMenuCode passes its menu here even when the reader produced
    // none.
    if (menu)
        ReleaseMenu(M(menu));
}

// The host lists of a menu being built or changed: only live menus have them.
TRDynamicItems* Lists(bool live) { return live && TRDynamicItems::Exists() ? &TRDynamicItems::GetInstance() : nullptr; }

// A menu shows at most 65535 items, a host list counting as one: a live menu that shows as many
// takes no other (a real item past them would have no visible index).
bool ShowsAllItFits(MenuRef menu, bool live)
{
    // For a default menu lists is null, so this answers false whatever the menu holds.
    TRDynamicItems* lists = Lists(live);
    return lists && lists->CountItems(menu) >= UINT16_MAX;
}

// Inserts an item that opens the submenu at a visible position; a live menu's lists move on. The
// parent's item takes the caller's reference to the submenu.
bool InsertSubmenu(MenuRef parent, MenuRef submenu, long position, bool live)
{
    // Positions start at 1. Every return of false leaves the submenu's reference with the caller,
    // who still has to release it.
    if (!parent || !submenu || position < 1 || position > UINT16_MAX || ShowsAllItFits(parent, live))
        return false;
    // The visible position counts a host list as one entry; the stored one is the index among the
    // items really in the Carbon menu. Without dynamic lists the two are equal.
    uint16_t visible = uint16_t(position);
    uint16_t stored = visible;
    if (live && TRDynamicItems::Exists()) {
        TRDynamicItems& lists = TRDynamicItems::GetInstance();
        // The stored index is worked out before ShiftItems makes room at the visible position, so
        // it describes the menu as it stands before the insertion.
        lists.ToStoredIndex(parent, stored);
        lists.ShiftItems(parent, visible);
    }
    CFStringRef title = nullptr;
    if (CopyMenuTitleAsCFString(submenu, &title) != noErr)
        return false;
    // A position past the end means append: with 3 items and a stored index of 9, at becomes 4.
    // Carbon inserts after the item it is given, hence at - 1, here 3.
    MenuItemIndex at = std::min<MenuItemIndex>(stored, CountMenuItems(parent) + 1);
    bool ok = InsertMenuItemTextWithCFString(parent, title, at - 1, kMenuItemAttrCustomDraw, kCustomCommand) == noErr;
    CFRelease(title);
    // An item that cannot open its submenu is taken out again, so a failure leaves no dead entry
    // in the parent.
    if (ok && SetMenuItemHierarchicalMenu(parent, at, submenu) != noErr) {
        DeleteMenuItem(parent, at);
        ok = false;
    }
    if (!ok)
        return false;
    // Released last, once nothing can fail any more; from here on the parent's item keeps the
    // submenu alive.
    ReleaseMenu(submenu);
    return true;
}

bool mac_menu_append_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info*)
{
    uint16_t count = TRDynamicItems::Exists() ? TRDynamicItems::GetInstance().CountItems(parent)
                                              : CountMenuItems(M(parent));
    // The sum is made as a long: a menu already showing 65535 entries gives 65536, which
    // InsertSubmenu refuses, where 16 bits would wrap to 0.
    return InsertSubmenu(M(parent), M(menu), long(count) + 1, true);
}

bool mac_menu_insert_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const char*, long position,
                               bool replace)
{
    // The insertion goes in as a callable, so this helper serves submenus here and items in
    // mac_menu_insert_item_proc_p, with or without replacing.
    return TRMakeEntry(parent, position, replace, Lists(true),
                       [&] { return InsertSubmenu(M(parent), M(menu), position, true); });
}

// The item's shortcut: Command unless CTRL is missing, Option with ALT, a glyph for key names.
bool SetShortcut(MenuRef menu, MenuItemIndex item, const tag_item_info& info)
{
    // Keys below -13 make a shortcut without modifiers; others need both a key and a modifier. Key
    // 65 with modifiers 0 therefore gets no shortcut, which counts as success, while key -14 with
    // modifiers 0 goes on to its glyph.
    bool fKey = info.key < -13;
    if (!((info.modifiers != 0 && info.key != 0) || fKey))
        return true;
    // In Carbon kMenuNoModifiers still means the Command key, which has to be switched off
    // explicitly. CTRL with ALT gives Command-Option, ALT alone gives Option without Command.
    UInt8 modifiers = (info.modifiers & mb_modifier_ctrl) ? kMenuNoModifiers : kMenuNoCommandModifier;
    if (info.modifiers & mb_modifier_alt)
        modifiers |= kMenuOptionModifier;
    if (SetMenuItemModifiers(menu, item, modifiers) != noErr)
        return false;
    // Key 0 has already returned above, so the key is negative here. A key name without a glyph is
    // no failure: the item just keeps its modifiers.
    if (info.key < 1) {
        SInt16 glyph = TRKeyGlyph(info.key);
        return glyph == 0 || SetMenuItemKeyGlyph(menu, item, glyph) == noErr;
    }
    // The range is tested before the cast, since 0x10041 would otherwise be cut to 0x41 and show
    // as A. Such a key fails, and InsertCommandItem then removes the item.
    return info.key <= 0xFFFF && SetMenuItemCommandKey(menu, item, false, UInt16(info.key)) == noErr;
}

bool InsertPlainItem(MenuRef menu, CFStringRef text, MenuItemIndex stored, MenuItemIndex& at)
{
    // Clamped as in InsertSubmenu, and handed back because the caller sets data, shortcut and
    // state on the item at this index.
    at = std::min<MenuItemIndex>(stored, CountMenuItems(menu) + 1);
    return InsertMenuItemTextWithCFString(menu, text, at - 1, kMenuItemAttrCustomDraw, kCustomCommand) == noErr;
}

// Whether a host menu is its application menu (Services is its fifth item). While one text is
// read the host's menus stay as they are, so the answers for the few menus met are kept until
// it is read; outside a reading each question looks again.
class ApplicationMenus {
public:
    bool Is(MenuRef host)
    {
        for (size_t i = 0; i < count_; ++i)
            if (known_[i].menu == host)
                return known_[i].application;
        // The count is tested first so that item 5 exists when its text is compared.
        const bool application = CountMenuItems(host) >= 5 && TRItemTextIs(host, 5, "Services");
        // Once eight menus are kept, further ones are still answered correctly but looked up on
        // every question.
        if (reading_ && count_ < kKept)
            known_[count_++] = {host, application};
        return application;
    }
    // Keeps answers from now until the reading ends.
    class Reading {
    public:
        // Forgetting at both ends matters: a menu reference kept beyond the reading could later
        // belong to a different menu or to one whose items have changed.
        explicit Reading(ApplicationMenus& menus) : menus_(menus) { menus_.Reset(true); }
        ~Reading() { menus_.Reset(false); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        ApplicationMenus& menus_;
    };

private:
    void Reset(bool reading)
    {
        count_ = 0;
        reading_ = reading;
    }
    static constexpr size_t kKept = 8;
    struct Known {
        MenuRef menu;
        bool application;
    };
    Known known_[kKept];
    size_t count_ = 0;
    bool reading_ = false;
};
ApplicationMenus gApplicationMenus;

// Copies the host's item into the menu; from version 55 on the application menu's items come
// from its AppKit side.
bool CopyHostItem(MenuRef host, MenuItemIndex k, MenuRef menu, MenuItemIndex at)
{
    if (TRHostVersion() >= 55 && gApplicationMenus.Is(host)) {
        // The same index k is tried in the Apple menu first and then in the Help menu; the first
        // copy that succeeds wins.
        for (MenuRef source : {fmx::ShimGetCarbonAppleMenu(), fmx::ShimGetCarbonHelpMenu()})
            if (source && CopyMenuItems(source, k, 1, menu, at - 1) == noErr)
                return true;
        return false;
    }
    return CopyMenuItems(host, k, 1, menu, at - 1) == noErr;
}

// kList means that the dynamic lists took a record and no item was inserted, so there is no index
// to which data, a shortcut or a state could be given.
enum class Placed { kFailed, kItem, kList };

// The item's text as a CFString, made on first use: an item copied from the host without a
// caption of its own keeps the host's text and needs none.
class ItemText {
public:
    // Holds the pointer, not a copy, so the text must outlive this object.
    explicit ItemText(const char* utf8) : utf8_(utf8) {}
    ItemText(const ItemText&) = delete;
    ItemText& operator=(const ItemText&) = delete;
    ~ItemText()
    {
        if (text_)
            CFRelease(text_);
    }
    // Null when the text cannot be made (it is no UTF-8).
    CFStringRef Get()
    {
        if (!text_)
            text_ = TRCreateCFString(utf8_);
        return text_;
    }

private:
    const char* utf8_;
    CFStringRef text_ = nullptr;
};

// Places a host command or script item; `at` is the new item's index.
Placed PlaceCommandItem(MenuRef menu, uint16_t visible, uint16_t stored, const tag_item_info& info, ItemText& text,
                        bool live, MenuItemIndex& at)
{
    TRDynamicItems* lists = Lists(live);
    MenuRef host = nullptr;
    MenuItemIndex k = 0;
    int32_t command = int32_t(info.item_data.fmaker.item_name_id);
    // Default builds, script items and builds without gHostMenus skip the lookup; host stays null
    // and they end as plain text items below.
    if (live && info.kind == mb_item_kind_menuitem && gHostMenus) {
        // A lookup that fails stops the item, except for kHiddenWindows, which goes on. One that
        // succeeds with null outputs also goes on and becomes a plain item.
        if (!gHostMenus->FindFMMenuItem(command, &host, &k) && command != kHiddenWindows)
            return Placed::kFailed;
        if (host && TRDynamicItems::IsDynamicCommand(command)) {
            if (!lists)
                return Placed::kFailed;
            // The record takes the visible position, as the lists count in entries and not in
            // Carbon indexes. The enabled state goes with it because InsertCommandItem does no
            // more work on a list.
            lists->AddItem(command, info.user_string ? info.user_string : "", info.enabled, menu, visible);
            return Placed::kList;
        }
    }
    if (host && k) {
        at = std::min<MenuItemIndex>(stored, CountMenuItems(menu) + 1);
        // When the host item cannot be copied, a plain item with the caption takes its place, and
        // InsertPlainItem sets at anew.
        if (!CopyHostItem(host, k, menu, at) && !(text.Get() && InsertPlainItem(menu, text.Get(), stored, at)))
            return Placed::kFailed;
        // The lists are shifted after the item is in, so a failed placement leaves their records
        // alone.
        if (lists)
            lists->ShiftItems(menu, visible);
        // The copy brings the host item's attributes with it; an item hidden in the host's bar has
        // to show here.
        ChangeMenuItemAttributes(menu, at, 0, kMenuItemAttrHidden);
        // The text cannot be null at this point: InsertCommandItem has already turned away a
        // caption that makes no CFString.
        if (info.caption)
            SetMenuItemTextWithCFString(menu, at, text.Get());
        // Replaces the command copied from the host, so that the item carries the same command as
        // the other custom items. The host command itself is kept in the item data.
        SetMenuItemCommandID(menu, at, kCustomCommand);
        // gHostMenus needs no test, since host is set only through it.
        gHostMenus->AttachFMSubmenu(menu, at);
        return Placed::kItem;
    }
    if (!text.Get() || !InsertPlainItem(menu, text.Get(), stored, at))
        return Placed::kFailed;
    if (lists)
        lists->ShiftItems(menu, visible);
    CheckMenuItem(menu, at, info.checked != 0);  // a host command made here has no host mark to show
    return Placed::kItem;
}

bool InsertCommandItem(MenuRef menu, uint16_t visible, const tag_item_info& info, bool live)
{
    const char* caption = info.caption;
    // The stock caption is fetched even for an item that will be copied, as it is the fallback
    // text if the copy fails. If none is found either, the text is empty.
    if (!caption && info.kind == mb_item_kind_menuitem)
        TRGetFMMenuItemDefaultCaption(info.item_data.fmaker.item_name_id, &caption);
    ItemText text(caption ? caption : "");
    // Checked before anything is placed, so a bad caption leaves menu and lists untouched.
    if (info.caption && !text.Get())
        return false;  // no UTF-8
    uint16_t stored = visible;
    if (live && TRDynamicItems::Exists())
        TRDynamicItems::GetInstance().ToStoredIndex(menu, stored);
    MenuItemIndex at = 0;
    Placed placed = PlaceCommandItem(menu, visible, stored, info, text, live, at);
    // A list is complete at this point and counts as success; a failed placement has left nothing
    // to undo.
    if (placed != Placed::kItem)
        return placed == Placed::kList;
    if (!FMMenuItemData(info).SetMenuItemData(menu, at) || !SetShortcut(menu, at, info)) {
        DeleteMenuItem(menu, at);  // no half-made item
        // Takes back the shift made in PlaceCommandItem, so that later entries return to their
        // former visible positions.
        if (live && TRDynamicItems::Exists())
            TRDynamicItems::GetInstance().RemoveRecordAt(menu, visible);
        return false;
    }
    // New and copied items alike get the disabled state when the code asks for it; an enabled item
    // keeps the state it was placed with.
    if (!info.enabled)
        DisableMenuItem(menu, at);
    return true;
}

bool InsertSeparator(MenuRef menu, uint16_t visible, bool live)
{
    uint16_t stored = visible;
    if (live && TRDynamicItems::Exists()) {
        TRDynamicItems& lists = TRDynamicItems::GetInstance();
        lists.ToStoredIndex(menu, stored);
        // As with submenus, the lists make room after the stored index is known. A separator gets
        // command 0 and no item data, so FMMenuItemData::Probe does not take it for a custom item.
        lists.ShiftItems(menu, visible);
    }
    static const CFStringRef kDash = CFSTR("-");  // lives for the process
    MenuItemIndex at = std::min<MenuItemIndex>(stored, CountMenuItems(menu) + 1);
    return InsertMenuItemTextWithCFString(menu, kDash, at - 1, kMenuItemAttrSeparator, 0) == noErr;
}

bool KeepAppItem(const tag_item_info& info)
{
    if (!gCurrentBar)
        return true;  // only a bar has these items
    bool quit = info.kind == mb_item_kind_macquit;
    char*& name = quit ? gCurrentBar->quitName : gCurrentBar->prefsName;
    char*& script = quit ? gCurrentBar->quitScript : gCurrentBar->prefsScript;
    // With two quit items in one bar the later one wins: the texts of the first are freed before
    // the pointers are overwritten. The same holds for preferences.
    std::free(name);
    std::free(script);
    name = CopyText(info.caption);
    script = CopyText(info.item_data.script_name);
    (quit ? gCurrentBar->quitEnabled : gCurrentBar->prefsEnabled) = info.enabled;
    return true;
}

bool InsertItem(MenuRef menu, long position, const tag_item_info* info, bool live)
{
    // The limits are checked before the kind, so the cast to 16 bits below loses nothing.
    if (!menu || !info || position < 1 || position > UINT16_MAX || ShowsAllItFits(menu, live))
        return false;
    uint16_t visible = uint16_t(position);
    switch (info->kind) {
    case mb_item_kind_menuitem:
    case mb_item_kind_script:
        return InsertCommandItem(menu, visible, *info, live);
    case mb_item_kind_menuseparator:
        return InsertSeparator(menu, visible, live);
    case mb_item_kind_macquit:
    case mb_item_kind_macpreferences:
        // Nothing is inserted for these kinds, so the position is not used and the menu's count
        // stays the same.
        return KeepAppItem(*info);
    default:
        return false;
    }
}

bool mac_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info)
{
    // The end is counted in visible entries, because InsertItem expects a visible position.
    uint16_t count = TRDynamicItems::Exists() ? TRDynamicItems::GetInstance().CountItems(menu)
                                              : CountMenuItems(M(menu));
    return InsertItem(M(menu), long(count) + 1, info, true);
}

bool mac_template_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info)
{
    // Default menus have no host lists, so the plain Carbon count is already the visible one.
    return InsertItem(M(menu), long(CountMenuItems(M(menu))) + 1, info, false);
}

bool mac_menu_insert_item_proc_p(const tag_item_info* info, tag_opaque_menu* menu, long position, bool replace)
{
    return TRMakeEntry(menu, position, replace, Lists(true), [&] { return InsertItem(M(menu), position, info, true); });
}

tag_opaque_mbar* mac_mbar_create_proc()
{
    // The bar is an ordinary menu with host menu ID 0, whose items open the bar's menus. This lets
    // the menu functions above work on it unchanged.
    tag_menu_info info{mb_platform_all, "", 0};
    MenuRef bar = NewMenu(&info);
    if (!bar)
        return nullptr;
    if (gCurrentBar) {  // a bar left behind by a parse that never finished
        FreeTexts(*gCurrentBar);
        delete gCurrentBar;
    }
    gCurrentBar = new MacMenuBarInfo;
    gCurrentBar->bar = bar;
    return reinterpret_cast<tag_opaque_mbar*>(gCurrentBar);
}

void mac_mbar_delete_proc(tag_opaque_mbar* mbar)
{
    MacMenuBarInfo* info = Bar(mbar);
    if (!info)
        return;
    // Null after a successful TRParseMenuBarCode, which has taken the menu out; then just the
    // record and its texts go.
    if (info->bar)
        ReleaseMenu(info->bar);
    FreeTexts(*info);
    // Compared first, so that deleting some other record does not make KeepAppItem lose the bar
    // being parsed.
    if (gCurrentBar == info)
        gCurrentBar = nullptr;
    delete info;
}

bool mac_mbar_append_menu_proc(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const tag_menu_info* info)
{
    // The bar's menu is the parent, so a menu in the bar follows the same rules of position and
    // ownership as a submenu.
    return mbar && mac_menu_append_menu_proc(Opaque(Bar(mbar)->bar), menu, info);
}

tag_opaque_menu* mac_menu_create_apple_menu()
{
    // The caption is given outright, so no title is looked up, neither live nor by default.
    tag_menu_info info{mb_platform_mac, kTRAppleMenuTitle, 0};
    return mac_template_menu_create_proc(&info);
}

bool mac_mbar_append_apple_menu(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const char* caption)
{
    // The caption becomes the title of the bar, not of the appended menu, which keeps the title it
    // was created with. A null caption clears the bar's title.
    if (!mbar || !TRSetMenuTitle(Bar(mbar)->bar, caption ? caption : ""))
        return false;
    tag_menu_info info{mb_platform_mac, "", 0};
    return mac_mbar_append_menu_proc(mbar, menu, &info);
}

}  // namespace

void TRSetHostMenus(TRHostMenus* hostMenus) { gHostMenus = hostMenus; }
TRHostMenus* TRGetHostMenus() { return gHostMenus; }


menu_callbacks_t TRMacMenuCallbacks(bool defaults, bool withInsertion)
{
    // Starts with all members null, so without withInsertion the reader finds no insertion
    // callbacks.
    menu_callbacks_t table{};
    table.mbar_create_proc = mac_mbar_create_proc;
    table.mbar_delete_proc = mac_mbar_delete_proc;
    table.mbar_append_menu_proc = mac_mbar_append_menu_proc;
    table.menu_create_proc = defaults ? mac_template_menu_create_proc : mac_menu_create_proc;
    table.menu_delete_proc = mac_menu_delete_proc;
    table.menu_append_item_proc = defaults ? mac_template_menu_append_item_proc : mac_menu_append_item_proc;
    // Shared by both tables: the default build also hangs its submenus in through the live
    // function.
    table.menu_append_menu_proc = mac_menu_append_menu_proc;
    table.menu_create_apple_menu_proc = mac_menu_create_apple_menu;
    table.mbar_append_apple_menu_proc = mac_mbar_append_apple_menu;
    if (withInsertion) {
        table.menu_insert_item_proc = mac_menu_insert_item_proc_p;
        table.menu_insert_menu_proc = mac_menu_insert_menu_proc;
    }
    return table;
}

int TRParseMenuBarCode(const std::string& code, bool noScripts, bool defaults, TRParsedBar& out, int& line)
{
    menu_callbacks_t table = TRMacMenuCallbacks(defaults, false);
    // Must live until the reader returns, since the answers it keeps are valid for one text;
    // leaving the function by any path ends the reading.
    ApplicationMenus::Reading reading(gApplicationMenus);
    tag_opaque_mbar* bar = nullptr;
    line = 0;
    int result = mbar_create(&table, code.data(), code.size(), mb_platform_maccarbon, noScripts, &bar, &line);
    // The reader may report success and still give no bar. That is answered as a failed callback,
    // so mb_parse_ok guarantees the caller a menu; a bar left over from an error is deleted.
    if (result != mb_parse_ok || !bar) {
        if (bar)
            mac_mbar_delete_proc(bar);
        return result != mb_parse_ok ? result : int(mb_parse_callback_failed);
    }
    MacMenuBarInfo* info = Bar(bar);
    // The texts are copied into strings here because the record's own are freed a few lines
    // further down; a null text becomes an empty one.
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    out.menu = info->bar;
    out.settings = TRAppItemSettings{text(info->quitName),  text(info->quitScript),  info->quitEnabled,
                                     text(info->prefsName), text(info->prefsScript), info->prefsEnabled};
    // Has to come before the delete, which would otherwise release the menu just handed out.
    info->bar = nullptr;  // the caller's now
    mac_mbar_delete_proc(bar);
    return mb_parse_ok;
}

int TRParseContextMenuCode(const std::string& code, bool popup, MenuRef& out, int& line)
{
    // Live callbacks with the insertion members set, in contrast to a bar, which is built by
    // appending.
    menu_callbacks_t table = TRMacMenuCallbacks(false, true);
    ApplicationMenus::Reading reading(gApplicationMenus);
    tag_opaque_menu* menu = nullptr;
    line = 0;
    // Both readers take the same arguments, so the choice is made once and the handling of the
    // result is shared.
    auto parse = popup ? popup_menu_create : context_menu_create;
    int result = parse(&table, code.data(), code.size(), mb_platform_maccarbon, &menu, &line);
    // On failure out keeps its old value, and whatever menu the reader left is released.
    if (result != mb_parse_ok || !menu) {
        mac_menu_delete_proc(menu);
        return result != mb_parse_ok ? result : int(mb_parse_callback_failed);
    }
    out = M(menu);
    return mb_parse_ok;
}
