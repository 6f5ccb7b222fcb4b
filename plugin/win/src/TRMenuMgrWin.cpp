// Building, finding and reading back menus on Windows.
#include <array>

#include "FM_MenuBuilder.h"
#include "TRDynamicItems.h"
#include "TRItemLocation.h"
#include "TRMenuMgr.h"
#include "TRWinHostWindows.h"

namespace {

// The host's own bar: the one saved while a custom bar is installed, else the frame's.
HMENU HostBar(const TRFileMakerMenu* saved)
{
    // While a custom bar is on the frame, GetMenu(frame) would return that custom bar, so the
    // saved handle is asked first.
    if (saved)
        return AsHMENU(saved->GetMenu());
    HWND frame = GetHostFrameWindow();
    return frame ? GetMenu(frame) : nullptr;
}

}  // namespace

// Registers itself in the slot that GetMenuManager reads back. The list registry is created before
// any other method runs, because ResolveItemLocation and WriteItems fetch its instance without
// testing for it.
TRMenuMgr::TRMenuMgr(TRFrontWindow& front) : TRXMenuMgr(front, false)
{
    TRSetWinHostMenus(this);
    if (!TRDynamicItems::Exists())
        TRDynamicItems::Create();
}

TRMenuMgr::~TRMenuMgr()
{
    // Another manager may have registered itself since; its entry must survive this destructor.
    if (TRGetWinHostMenus() == this)
        TRSetWinHostMenus(nullptr);
}

// Uses up the parser's reference to parsed.menu on both outcomes, success and exception, so a
// caller must not release that menu after the call.
std::unique_ptr<TRRootMenu> TRMenuMgr::AdoptBar(const TRWinParsed& parsed, const std::string& layout,
                                                const std::string& file)
{
    std::unique_ptr<TRRootMenu> bar;
    try {
        bar = std::make_unique<TRRootMenu>(parsed.menu, TRAppItemSettings{}, layout, file, false);
    } catch (...) {
        trnative::ReleaseMenu(parsed.menu);
        throw;
    }
    trnative::ReleaseMenu(parsed.menu);  // the bar holds its own reference
    return bar;
}

std::unique_ptr<TRRootMenu> TRMenuMgr::CreateMenuBar(const std::string& code, bool noScripts, const std::string& name,
                                                     int32_t mode, const std::string& layout, const std::string& file,
                                                     fmx::Data& result)
{
    TRWinParsed parsed;
    int line = 0;
    if (TRWinParseMenuBar(code, noScripts, TRBuildMode::kHostAware, parsed, line) != 0) {
        SetSyntaxErrorResult(result, line);
        return nullptr;
    }
    TRWinSetMenuTitle(parsed.menu, name);
    std::unique_ptr<TRRootMenu> bar = AdoptBar(parsed, layout, file);
    bar->SetName(name);
    bar->SetMode(mode);
    SetResultText(result, kTROK);
    return bar;
}

// Unlike CreateMenuBar it has no result to fill: a syntax error and an exception both come back as
// null, and the bar gets no layout, file, name or mode here.
std::unique_ptr<TRRootMenu> TRMenuMgr::CreateMenuBarFromText(const std::string& text)
{
    TRWinParsed parsed;
    int line = 0;
    if (TRWinParseMenuBar(text, true, TRBuildMode::kPlain, parsed, line) != 0)
        return nullptr;
    try {
        return AdoptBar(parsed, "", "");
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<TRContextualMenu> TRMenuMgr::CreateContextMenu(const std::string& code, const std::string& name,
                                                               const std::string& layout, const TRRect& zone,
                                                               int32_t mode, const std::string& file,
                                                               fmx::Data& result)
{
    TRWinParsed parsed;
    try {
        int line = 0;
        if (TRWinParseContextMenu(code, false, parsed, line) != 0) {
            SetSyntaxErrorResult(result, line);
            return nullptr;
        }
        TRWinSetMenuTitle(parsed.menu, name);
        auto entry = std::make_unique<TRContextualMenu>(parsed.menu, zone, file, layout);
        entry->SetMode(mode);
        trnative::ReleaseMenu(parsed.menu);
        SetResultText(result, kTROK);
        return entry;
    } catch (...) {
        if (parsed.menu)
            trnative::ReleaseMenu(parsed.menu);  // the half-made menu goes
        SetResultText(result, kTRGenericError);
        return nullptr;
    }
}

void TRMenuMgr::ReleaseMenuBar(TRRootMenu& entry, bool release)
{
    TRXMenuMgr::ReleaseMenuBar(entry, release);
    if (release)
        StripMDISystemMenu(AsHMENU(entry.GetMenu()));
}

// SaveHostMenuBar captures only while capturedBar_ is empty, so after this the next installation
// saves the host's bar afresh.
void TRMenuMgr::ReleaseFileMakerMenu() { capturedBar_.reset(); }

// Walks up to four 1-based positions down from the bar; 0 ends the path and -1 means the last
// entry. Without a document icon, {2, 3, 0, 0} takes entry 1 of the bar, steps into its submenu
// and ends there with position 2. If that submenu has only two entries the result is still true,
// but with position -1, so callers must test the position too.
bool TRMenuMgr::ResolveItemPath(HMENU bar, const int32_t path[4], HMENU* menu, int* position)
{
    HMENU current = bar;
    int at = -1;
    for (int level = 0; level < 4 && path[level] != 0; ++level) {
        if (level > 0) {
            if (at < 0)
                continue;  // a position beyond its menu: the walk stays where it is
            current = TRItemSubmenu(current, at);
            if (!current)
                return false;
        }
        const int count = TRItemCount(current);
        at = path[level] == -1 ? count - 1 : path[level] - 1;
        // The document icon takes the first place in the bar, which moves the host's menus one to
        // the right: path 2 first gives 1, then 2.
        if (level == 0 && TRHasMDIIcon(current))
            ++at;
        if (at >= count)
            at = -1;
    }
    if (!current)
        return false;
    *menu = current;
    *position = at;
    return true;
}

// There are three outcomes to tell apart: false when the bar or a submenu on the way is missing,
// true with a null menu when the command has no standard place, and true with a menu whose
// position may still be -1. RunFMCommand and ShowToolbars therefore test all of them.
bool TRMenuMgr::FindFMMenuItem(int32_t commandID, HMENU* menu, int* position)
{
    *menu = nullptr;
    *position = -1;
    int32_t path[4];
    if (!DefaultCommandPath(commandID, path))
        return true;  // no place in the host's standard bar: a plain custom item
    // The path counts entries of the host's standard bar, so it is walked there even while a
    // custom bar is shown.
    HMENU bar = HostBar(SavedHostBar());
    return bar && ResolveItemPath(bar, path, menu, position);
}

// Takes the path from the default menu's structure and walks the same path in the live host bar.
// An id the default menu lacks gives true with a null menu, as in FindFMMenuItem.
bool TRMenuMgr::FindFMMenuByID(uint32_t hostMenuID, HMENU* menu, int* position)
{
    *menu = nullptr;
    *position = -1;
    int32_t path[4];
    TRRootMenu* standard = GetDefaultMenu();
    if (!standard || !standard->FindItemPathBySubmenuID(hostMenuID, path))
        return true;
    HMENU bar = HostBar(SavedHostBar());
    return bar && ResolveItemPath(bar, path, menu, position);
}

// All indexes but the last lead down through submenus; the last is handed back 1-based for
// InsertItemFromCode without being opened. The outputs are written only on success, and onlyMenus
// is set when the place is directly in a bar.
bool TRMenuMgr::ResolveItemLocation(const std::string& location, TRMenuHandle* menu, uint16_t* index,
                                    bool* onlyMenus, bool rangeCheck)
{
    TRItemLocation parsed;
    if (!TRParseItemLocation(location, parsed))
        return false;
    bool isMainBar = false;
    TRFMMenu* entry = FindMenuByName(parsed.menuName, &isMainBar);
    if (!entry || !entry->GetMenu())
        return false;
    HMENU current = AsHMENU(entry->GetMenu());
    // InstallMenu makes installed_ a separate copy of an entry, so the two are matched by menu
    // handle and not by address. Only the bar on the frame carries a document icon and buttons,
    // hence the corrections below depend on this.
    const bool installed = isMainBar && installed_ && installed_->GetMenu() == entry->GetMenu();
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    for (size_t level = 0; level + 1 < parsed.indexes.size(); ++level) {
        int32_t index = parsed.indexes[level];
        if (level == 0 && installed && TRHasMDIIcon(current))
            ++index;
        // Must precede the narrowing: 65537 would become 1 and open the wrong submenu.
        if (index > UINT16_MAX)
            return false;
        // Callers count a host list as one entry although the menu may hold several items for it.
        // The visible index is therefore translated to the stored one, which is still 1-based, so
        // the submenu lookup subtracts 1.
        uint16_t stored = uint16_t(index);
        if (!lists.ToStoredIndex(current, stored))
            return false;  // a host list holds no menu
        current = TRItemSubmenu(current, stored - 1);
        if (!current)
            return false;
    }
    int32_t last = parsed.indexes.back();
    // With a single index the loop above did not run, so the shift for the icon has to be made
    // here.
    if (parsed.indexes.size() == 1 && installed && TRHasMDIIcon(current))
        ++last;
    // The buttons of a maximized document that end the installed bar are no entries of ours.
    const int buttons = parsed.indexes.size() == 1 && installed ? TRCountMDIButtons(current) : 0;
    const int32_t count = lists.CountItems(current);
    // With 12 entries, 3 of them buttons, the largest index accepted is 9.
    if (rangeCheck && last > count - buttons)
        return false;
    if (!TRTakeIndexPastTheLargest(last, count))
        return false;
    *menu = current;
    *index = uint16_t(last);
    *onlyMenus = isMainBar && parsed.indexes.size() == 1;
    return true;
}

// The target may be a submenu at some depth, while the shortcut table belongs to the root, so the
// root is looked for first. An unknown menu and bad code end in the same error text, without a
// line number.
bool TRMenuMgr::InsertItemFromCode(const std::string& code, TRMenuHandle menu, uint16_t index, bool replace,
                                   bool onlyMenus, fmx::Data& result)
{
    // The root's shortcut table and item ids continue: find the built menu that holds this one.
    struct Owner {
        HMENU wanted;
        HMENU root = nullptr;
    } owner{AsHMENU(menu)};
    auto consider = [&](const TRFMMenu& entry) {
        // The first root that holds the menu wins; main bars are tried before alternate bars, then
        // the context menus.
        if (owner.root)
            return;
        // The callback is a lambda without captures, so its state travels through the void
        // pointer.
        struct Search {
            HMENU wanted;
            bool found = false;
        } search{owner.wanted};
        entry.ForEachSubmenu(
            [](TRMenuHandle m, void* a) {
                auto* s = static_cast<Search*>(a);
                // Once true it stays true; a later submenu that does not match must not undo the
                // hit.
                s->found = s->found || AsHMENU(m) == s->wanted;
            },
            &search);
        if (search.found)
            owner.root = AsHMENU(entry.GetMenu());
    };
    for (const TRRootMenu& e : mainMenus_)
        consider(e);
    for (const TRRootMenu& e : altMenus_)
        consider(e);
    for (const TRContextualMenu& e : contextMenus_)
        consider(e);
    for (const TRContextualMenu& e : altContextMenus_)
        consider(e);
    int line = 0;
    // Without an owner the test short-circuits and the code is not parsed at all.
    if (!owner.root || TRWinParseItemInto(code, owner.root, owner.wanted, index, replace, line, onlyMenus,
                                                    InsertionLevel()) != 0) {
        SetResultText(result, kTRInvalidMenuItem);
        return false;
    }
    SetResultText(result, kTROK);
    return true;
}

namespace {

// Writes a menu's entries (items, submenus and host lists where they stand) to the writer; depth is
// the menu's level (a context menu and a bar's menus are level 1).
bool WriteItems(tag_opaque_mbuilder* writer, HMENU menu, const std::vector<TRShortcut>& shortcuts, int depth);

bool WriteSubmenu(tag_opaque_mbuilder* writer, HMENU submenu, const std::string& title,
                  const std::vector<TRShortcut>& shortcuts, int depth)
{
    const tag_menu_info info{mb_platform_all, title.c_str(), TRMenuHostID(submenu)};
    // The chain stops at the first failure and leaves the writer unfinished; GetMenuCode then
    // discards the whole text.
    return mbuilder_begin_menu(writer, &info) && WriteItems(writer, submenu, shortcuts, depth + 1) &&
           mbuilder_end_menu(writer);
}

// Items with item data are written in full. The rest are told apart in order: submenu, separator,
// and anything else, which is left out yet counts as success so that the remaining menu is still
// written.
bool WriteItem(tag_opaque_mbuilder* writer, HMENU menu, int position, const std::vector<TRShortcut>& shortcuts,
               int depth)
{
    const std::string text = TRItemText(menu, position);
    // Windows shows the shortcut after a tab, so "Open\tCtrl+O" gives "Open"; the shortcut itself
    // is written from the table below. Without a tab the whole text is kept.
    const std::string caption = text.substr(0, text.find('\t'));
    FMMenuItemData data;
    if (!WinItemData::Probe(menu, UINT(position), true, data)) {
        if (HMENU submenu = TRItemSubmenu(menu, position))
            return WriteSubmenu(writer, submenu, caption, shortcuts, depth);
        if (!(TRItemType(menu, position) & MFT_SEPARATOR))
            return true;  // an item of no kind the code knows
        tag_item_info separator{};
        separator.platform = mb_platform_all;
        separator.kind = mb_item_kind_menuseparator;
        separator.enabled = 1;
        return mbuilder_menu_append_item(writer, &separator);
    }
    tag_item_info info{};
    info.platform = mb_platform_all;
    // The cast keeps the number, so the kinds in FMMenuItemData must have the same values as those
    // of e_item_kind_t.
    info.kind = e_item_kind_t(data.kind);
    // The record only points into caption and data, so both must outlive the append call at the
    // end.
    info.caption = caption.c_str();
    info.enabled = data.enabled;
    info.user_string = data.userString.c_str();
    info.checked = data.kind != FMMenuItemData::kHostCommand ? data.checked : 0;
    if (data.kind == FMMenuItemData::kHostCommand)
        info.item_data.fmaker.item_name_id = uint32_t(data.commandID);
    else
        info.item_data.script_name = data.scriptName.c_str();
    const UINT id = TRItemID(menu, position);
    for (const TRShortcut& s : shortcuts) {
        if (UINT(s.itemID) != id)
            continue;
        // The key holds the modifiers in its high byte and the virtual key in its low byte: 0x0253
        // splits into 0x02 and 0x53. The mask after the shift also drops any copied sign bits.
        const int modifiers = (s.key >> 8) & 0xFF;
        info.modifiers = e_modifier_t(((modifiers & kTRCtrl) ? mb_modifier_ctrl : 0) |
                                      ((modifiers & kTRAlt) ? mb_modifier_alt : 0));
        info.key = VirtualKeyToKeyCode(s.key & 0xFF);
        break;
    }
    return mbuilder_menu_append_item(writer, &info);
}

// A host list goes out as one item with its command number, whatever number of entries it shows at
// the moment, and has neither caption nor shortcut.
bool WriteList(tag_opaque_mbuilder* writer, const TRDynamicItems::Record& r)
{
    tag_item_info info{};
    info.platform = mb_platform_all;
    info.kind = mb_item_kind_menuitem;
    info.enabled = uint8_t(r.enabled != 0);
    info.user_string = r.userString.c_str();
    info.item_data.fmaker.item_name_id = uint32_t(r.commandID);
    return mbuilder_menu_append_item(writer, &info);
}

bool WriteItems(tag_opaque_mbuilder* writer, HMENU menu, const std::vector<TRShortcut>& shortcuts, int depth)
{
    // Ends the recursion through WriteSubmenu; a menu nested too deeply fails the whole text
    // instead of being cut short.
    if (depth > kMaxMenuNesting)
        return false;
    TRDynamicItems& lists = TRDynamicItems::GetInstance();
    const std::vector<TRDynamicItems::Record> records = lists.GetMenuRecords(menu);
    const uint16_t entries = lists.CountItems(menu);  // copies are stripped first
    // The counter is wider than entries: a 16-bit one would wrap at 65535 and the loop would not
    // end.
    for (uint32_t visible = 1; visible <= entries; ++visible) {
        bool wrote = true, list = false;
        for (const TRDynamicItems::Record& r : records)
            if (r.position == visible) {
                wrote = WriteList(writer, r);
                list = true;
                break;
            }
        if (!list) {
            // Visible positions skip the extra items of host lists, while the Win32 calls need the
            // stored, 0-based position.
            const int position = lists.StoredIndexOf(menu, visible) - 1;
            if (TRItemType(menu, position) & MFT_BITMAP)
                continue;  // the MDI document icon
            wrote = WriteItem(writer, menu, position, shortcuts, depth);
        }
        if (!wrote)
            return false;
    }
    return true;
}

}  // namespace

// An unknown name returns true and leaves the result untouched; false means that writing the text
// failed.
bool TRMenuMgr::GetMenuCode(const std::string& name, fmx::Data& result)
{
    bool isMainBar = false;
    TRFMMenu* entry = FindMenuByName(name, &isMainBar);
    if (!entry)
        return true;
    HMENU menu = AsHMENU(entry->GetMenu());
    const TRWinMenuRecord* record = TRWinMenuRecordOf(menu);
    // A static empty table lets both arms of the choice be const objects that the reference can
    // bind to without a copy.
    static const std::vector<TRShortcut> kNone;
    const std::vector<TRShortcut>& shortcuts = record ? record->shortcuts : kNone;
    tag_opaque_mbuilder* writer = nullptr;
    bool ok = false;
    if (isMainBar) {
        writer = mbuilder_create_mbar_builder(false);
        ok = writer && mbuilder_begin_mbar(writer);
        for (int i = 0; ok && i < TRItemCount(menu); ++i) {
            if (TRItemType(menu, i) & MFT_BITMAP)
                continue;  // a maximized document's icon and buttons
            // A bar's text holds only menus, so an entry without a submenu is passed over.
            if (HMENU submenu = TRItemSubmenu(menu, i)) {
                const std::string text = TRItemText(menu, i);
                // The bar is level 0: its menus are level 1, as a context menu is.
                ok = WriteSubmenu(writer, submenu, text.substr(0, text.find('\t')), shortcuts, 0);
            }
        }
        ok = ok && mbuilder_end_mbar(writer);
    } else {
        const std::string title = entry->GetName();
        const tag_menu_info info{mb_platform_all, title.c_str(), 0};
        writer = mbuilder_create_hier_menu_builder(&info, false);
        ok = writer && WriteItems(writer, menu, shortcuts, 1);
    }
    long length = 0;
    std::string code;
    if (ok && mbuilder_get_syntax_length(writer, &length) && length >= 0) {
        // One extra byte takes the terminating zero and is cut off again: a length of 120 uses a
        // buffer of 121.
        code.resize(size_t(length) + 1);
        ok = mbuilder_get_syntax(writer, code.data());
        code.resize(size_t(length));
    } else {
        ok = false;
    }
    // Stands before the test of ok so that a failed write gives up its builder too.
    mbuilder_dispose_builder(writer);
    if (!ok)
        return false;
    SetResultUtf8(result, code);
    return true;
}
