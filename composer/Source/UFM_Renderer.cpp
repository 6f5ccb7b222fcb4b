/*
 * Reads menu code into Carbon menus by handing the reader a table of procedures, which it calls
 * back as it meets bars, menus and items. The three GetPreview methods run such a read and return
 * the finished menu. Appending is insertion at the end: the append procedures pass a position one
 * past the last item to the insert procedures, which do the Carbon work. A bar is a MacMenuBarInfo
 * whose root menu holds the bar's menus as submenus. sMenuBar points at the bar being read,
 * because the item procedures get just a menu and need the bar to put Quit and Preferences aside.
 */
#include "UFM_Renderer.h"

#include "FMMenuCreate.h"
#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "FMSyntaxParserBase.h"
#include "TRKeyGlyphs.h"
#include "TR_GrabberClient.h"

#include <mac/CFString.h>
#include <mac/Gestalt.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr MenuCommand kCustomCommand = 'CMCm';
constexpr MenuAttributes kNoMarkColumn = kMenuAttrExcludesMarkColumn;
constexpr PropertyCreator kCreator = 'MMgr';
constexpr PropertyTag kTag = 'MMDt';
constexpr const char* kAppleMark = "\xEF\xA3\xBF";  // U+F8FF

// The reader's opaque menu is the MenuRef itself, so the casts here and in Opaque allocate nothing
// and keep null as null.
MenuRef M(tag_opaque_menu* menu)
{
    return reinterpret_cast<MenuRef>(menu);
}

tag_opaque_menu* Opaque(MenuRef menu)
{
    return reinterpret_cast<tag_opaque_menu*>(menu);
}

// An opaque bar is the record made by mac_mbar_create_proc, not a menu, so it must not go through
// M.
MacMenuBarInfo* Bar(tag_opaque_mbar* mbar)
{
    return reinterpret_cast<MacMenuBarInfo*>(mbar);
}

// A host text (UTF-8) as a CFString; null when it is no valid text.
CFStringRef HostText(const char* text)
{
    // Null text counts as empty text. The caller owns the string and has to release it.
    return CFStringCreateWithCString(nullptr, text != nullptr ? text : "", TRGetFileMakerEncoding());
}

char* Duplicate(const char* text)
{
    return text != nullptr ? strdup(text) : nullptr;
}

void FreeBarStrings(MacMenuBarInfo& bar)
{
    for (char** text : {&bar.quitName, &bar.quitScript, &bar.prefName, &bar.prefScript}) {
        // Null is left behind, so a second call, or a later std::free of the same field, does
        // nothing.
        std::free(*text);
        *text = nullptr;
    }
}

// The shortcut as the Mac shows it: Command for CTRL, Option for ALT, a glyph for a key name;
// a character key needs a modifier, a function key stands alone.
bool SetShortcut(MenuRef menu, MenuItemIndex item, const tag_item_info& info)
{
    // Key names are negative numbers, and those below this bound are the function keys. A letter
    // without a modifier leaves with true: the item stays, just without a shortcut.
    const bool functionKey = info.key < -kFirstFunctionKeyIndex;
    if (!((info.modifiers != 0 && info.key != 0) || functionKey))
        return true;
    // Carbon implies Command unless told otherwise, so it is the absence of CTRL that sets a flag.
    // CTRL with ALT gives kMenuNoModifiers plus Option, shown as Command-Option; ALT alone gives
    // no-Command plus Option.
    UInt8 modifiers = (info.modifiers & mb_modifier_ctrl) ? kMenuNoModifiers : kMenuNoCommandModifier;
    if (info.modifiers & mb_modifier_alt)
        modifiers |= kMenuOptionModifier;
    if (SetMenuItemModifiers(menu, item, modifiers) != noErr)
        return false;
    if (info.key < 0) {
        // A key name without a glyph (0) still counts as success; the item just shows none.
        const SInt16 glyph = TRKeyGlyph(info.key);
        return glyph == 0 || SetMenuItemKeyGlyph(menu, item, glyph) == noErr;
    }
    // Carbon takes 16 bits here. A larger key is refused before the cast could cut it down, and
    // the caller then removes the item.
    return info.key <= 0xFFFF && SetMenuItemCommandKey(menu, item, false, UInt16(info.key)) == noErr;
}

bool InsertCommandOrScript(MenuRef menu, MenuItemIndex at, const tag_item_info& info)
{
    const char* caption = info.caption;
    // A null caption asks for the host's own, which only a command has a name id to look up. A
    // script, or an id without a default caption, gets empty text.
    if (caption == nullptr && !(info.kind == mb_item_kind_menuitem &&
                                TRGetFMMenuItemDefaultCaption(info.item_data.fmaker.item_name_id, &caption)))
        caption = "";
    CFStringRef text = HostText(caption);
    if (text == nullptr)
        text = HostText("");
    // Carbon inserts after the given index, so at - 1 puts the item at `at`; for the first place
    // that is 0.
    const OSStatus inserted = InsertMenuItemTextWithCFString(menu, text, MenuItemIndex(at - 1),
                                                             kMenuItemAttrCustomDraw, kCustomCommand);
    CFRelease(text);
    if (inserted != noErr)
        return false;
    CheckMenuItem(menu, at, info.checked != 0);
    // The item's description travels with the menu item as a flat block of bytes. Carbon copies
    // it, so the vector may go when this function ends.
    const std::vector<uint8_t> blob = FMMenuItemData(info).CreateFlattenData();
    if (SetMenuItemProperty(menu, at, kCreator, kTag, blob.size(), blob.data()) != noErr ||
        !SetShortcut(menu, at, info)) {
        // Takes the half-made item out again, so after false the menu has the items it had before.
        DeleteMenuItem(menu, at);
        return false;
    }
    if (info.enabled == 0)
        DisableMenuItem(menu, at);
    return true;
}

}  // namespace

e_platform_value_t UFM_Renderer::PreviewPlatform()
{
    // The version is binary-coded decimal: 0x0922 masks to 0x0900, below 0x1000, and is classic;
    // 0x1039 masks to 0x1000 and is Carbon. If Gestalt fails the answer is Carbon too.
    SInt32 version = 0;
    if (Gestalt(gestaltSystemVersion, &version) == noErr && (version & 0xFF00) < 0x1000)
        return mb_platform_macclassic;
    return mb_platform_maccarbon;
}

menu_callbacks_t UFM_Renderer::PreviewCallbacks()
{
    menu_callbacks_t table{};
    table.mbar_create_proc = &mac_mbar_create_proc;
    table.mbar_delete_proc = &mac_mbar_delete_proc;
    table.mbar_append_menu_proc = &mac_mbar_append_menu_proc;
    table.menu_create_proc = &mac_menu_create_proc;
    table.menu_delete_proc = &mac_menu_delete_proc;
    table.menu_append_item_proc = &mac_menu_append_item_proc;
    table.menu_append_menu_proc = &mac_menu_append_menu_proc;
    table.menu_create_apple_menu_proc = &mac_menu_create_apple_menu;
    table.mbar_append_apple_menu_proc = &mac_mbar_append_apple_menu;
    return table;
}

MenuRef UFM_Renderer::GetPreviewMenuBar(const char* text, size_t length, int* errorLine)
{
    const menu_callbacks_t callbacks = PreviewCallbacks();
    tag_opaque_mbar* mbar = nullptr;
    int line = 0;
    const int result = mbar_create(&callbacks, text, length, PreviewPlatform(), false, &mbar, &line);
    if (errorLine != nullptr)
        *errorLine = line;
    if (result != mb_parse_ok || mbar == nullptr)
        return nullptr;
    // The bar's own Quit and Preferences items are not shown; only its root menu is kept.
    MacMenuBarInfo* bar = Bar(mbar);
    // The root goes to the caller, so only the record around it is deleted. mac_mbar_delete_proc
    // would not do here, as it releases the root.
    MenuRef root = bar->root;
    FreeBarStrings(*bar);
    delete bar;
    if (sMenuBar == bar)
        sMenuBar = nullptr;
    return root;
}

MenuRef UFM_Renderer::GetPreviewContextMenu(const char* text, size_t length, int* errorLine)
{
    const menu_callbacks_t callbacks = PreviewCallbacks();
    tag_opaque_menu* menu = nullptr;
    int line = 0;
    const int result = context_menu_create(&callbacks, text, length, PreviewPlatform(), &menu, &line);
    if (errorLine != nullptr)
        *errorLine = line;
    return result == mb_parse_ok ? M(menu) : nullptr;
}

MenuRef UFM_Renderer::GetPreviewPopupMenu(const char* text, size_t length, int* errorLine)
{
    const menu_callbacks_t callbacks = PreviewCallbacks();
    tag_opaque_menu* menu = nullptr;
    int line = 0;
    const int result = popup_menu_create(&callbacks, text, length, PreviewPlatform(), &menu, &line);
    if (errorLine != nullptr)
        *errorLine = line;
    return result == mb_parse_ok ? M(menu) : nullptr;
}

// --- bars

tag_opaque_mbar* UFM_Renderer::mac_mbar_create_proc()
{
    // The caption is empty and not null, so no default caption is looked up for id 0.
    const tag_menu_info info{mb_platform_all, "", 0};
    MenuRef root = M(mac_menu_create_proc(&info));
    if (root == nullptr)
        return nullptr;
    auto* bar = new MacMenuBarInfo;
    bar->root = root;
    // From here until the bar goes, Quit and Preferences items land in this record. There is one
    // such pointer, so bars have to be read one at a time.
    sMenuBar = bar;
    return reinterpret_cast<tag_opaque_mbar*>(bar);
}

void UFM_Renderer::mac_mbar_delete_proc(tag_opaque_mbar* mbar)
{
    MacMenuBarInfo* bar = Bar(mbar);
    if (bar == nullptr)
        return;
    if (bar->root != nullptr)
        ReleaseMenu(bar->root);
    FreeBarStrings(*bar);
    // Otherwise a Quit item of a context or pop-up menu read later would be written into the
    // deleted record.
    if (sMenuBar == bar)
        sMenuBar = nullptr;
    delete bar;
}

bool UFM_Renderer::mac_mbar_append_menu_proc(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const tag_menu_info* info)
{
    return mbar != nullptr && mac_menu_append_menu_proc(Opaque(Bar(mbar)->root), menu, info);
}

tag_opaque_menu* UFM_Renderer::mac_menu_create_apple_menu()
{
    const tag_menu_info info{mb_platform_mac, kAppleMark, 0};
    return mac_menu_create_proc(&info);
}

bool UFM_Renderer::mac_mbar_append_apple_menu(tag_opaque_mbar* mbar, tag_opaque_menu* menu, const char* title)
{
    if (mbar == nullptr)
        return false;
    CFStringRef text = HostText(title);
    // The title goes to the root menu; the Apple menu keeps the mark it was made with. If the
    // title can not be set, the menu is not appended.
    const bool titled = text != nullptr && SetMenuTitleWithCFString(Bar(mbar)->root, text) == noErr;
    if (text != nullptr)
        CFRelease(text);
    return titled && mac_mbar_append_menu_proc(mbar, menu, nullptr);
}

// --- menus

tag_opaque_menu* UFM_Renderer::mac_menu_create_proc(const tag_menu_info* info)
{
    if (info == nullptr)
        return nullptr;
    MenuRef menu = nullptr;
    if (CreateNewMenu(0, kNoMarkColumn, &menu) != noErr)
        return nullptr;
    const UInt32 hostMenuID = info->menu_name_id;
    // Item 0 stands for the menu itself, so the host menu id becomes a property of the whole menu.
    SetMenuItemProperty(menu, 0, kCreator, kTag, sizeof hostMenuID, &hostMenuID);
    const char* caption = info->caption;
    if (caption == nullptr && !TRGetFMMenuDefaultCaption(info->menu_name_id, &caption))
        caption = "";
    // A caption that is no valid text leaves the title empty.
    CFStringRef title = HostText(caption);
    if (title == nullptr)
        title = HostText("");
    const OSStatus titled = SetMenuTitleWithCFString(menu, title);
    CFRelease(title);
    if (titled != noErr) {
        ReleaseMenu(menu);
        return nullptr;
    }
    return Opaque(menu);
}

tag_opaque_menu* UFM_Renderer::mac_template_menu_create_proc(const tag_menu_info* info)
{
    return mac_menu_create_proc(info);
}

void UFM_Renderer::mac_menu_delete_proc(tag_opaque_menu* menu)
{
    if (menu != nullptr)
        ReleaseMenu(M(menu));
}

bool UFM_Renderer::mac_menu_append_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info*)
{
    return parent != nullptr && mac_menu_insert_menu_proc(parent, menu, nullptr, CountMenuItems(M(parent)) + 1, false);
}

// The item's text is the submenu's own title. The caller's reference to the submenu is taken over
// on success only; after false the caller still holds it.
bool UFM_Renderer::mac_menu_insert_menu_proc(tag_opaque_menu* parent, tag_opaque_menu* menu, const char*,
                                             long position, bool replace)
{
    MenuRef into = M(parent);
    MenuRef submenu = M(menu);
    // The upper bound keeps at + 1, needed when replacing, within the 16 bits of MenuItemIndex.
    if (into == nullptr || submenu == nullptr || position < 1 || position > 0xFFFE)
        return false;
    CFStringRef title = nullptr;
    if (CopyMenuTitleAsCFString(submenu, &title) != noErr)
        return false;
    // A position past the end means the end: 10 in a menu of three items becomes 4.
    const MenuItemIndex at = MenuItemIndex(std::min<long>(position, CountMenuItems(into) + 1));
    const bool inserted =
        InsertMenuItemTextWithCFString(into, title, MenuItemIndex(at - 1), kMenuItemAttrCustomDraw, kCustomCommand) ==
        noErr;
    CFRelease(title);
    if (!inserted)
        return false;
    if (SetMenuItemHierarchicalMenu(into, at, submenu) != noErr) {
        DeleteMenuItem(into, at);
        return false;
    }
    // The new item has pushed the old one down: replacing item 2 puts the new one at 2 and deletes
    // 3. A failed insertion returns before this, so the old item is then still there.
    if (replace)
        DeleteMenuItem(into, MenuItemIndex(at + 1));
    ReleaseMenu(submenu);  // the item holds it now
    return true;
}

// --- items

bool UFM_Renderer::mac_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info)
{
    return menu != nullptr && mac_menu_insert_item_proc_p(info, menu, CountMenuItems(M(menu)) + 1, false);
}

bool UFM_Renderer::mac_template_menu_append_item_proc(tag_opaque_menu* menu, const tag_item_info* info)
{
    return mac_menu_append_item_proc(menu, info);
}

bool UFM_Renderer::mac_menu_insert_item_proc_p(const tag_item_info* info, tag_opaque_menu* menu, long position,
                                               bool replace)
{
    MenuRef into = M(menu);
    if (info == nullptr || into == nullptr || position < 1 || position > 0xFFFE)
        return false;
    const MenuItemIndex at = MenuItemIndex(std::min<long>(position, CountMenuItems(into) + 1));
    switch (info->kind) {
    case mb_item_kind_menuitem:
    case mb_item_kind_script:
        if (!InsertCommandOrScript(into, at, *info))
            return false;
        break;
    case mb_item_kind_menuseparator: {
        // The attribute makes this a separator, not the dash. Unlike commands and scripts it
        // carries no stored description.
        CFStringRef dash = HostText("-");
        const OSStatus inserted =
            InsertMenuItemTextWithCFString(into, dash, MenuItemIndex(at - 1), kMenuItemAttrSeparator, 0);
        CFRelease(dash);
        if (inserted != noErr)
            return false;
        break;
    }
    case mb_item_kind_macquit:
    case mb_item_kind_macpreferences: {
        // Kept aside for the bar: the Mac puts these into its own application menu.
        if (sMenuBar == nullptr)
            return true;
        const bool quit = info->kind == mb_item_kind_macquit;
        char*& name = quit ? sMenuBar->quitName : sMenuBar->prefName;
        char*& script = quit ? sMenuBar->quitScript : sMenuBar->prefScript;
        // A second item of the same kind replaces the first, whose strings are freed here.
        std::free(name);
        std::free(script);
        name = Duplicate(info->caption);
        script = Duplicate(info->item_data.script_name);
        (quit ? sMenuBar->quitEnabled : sMenuBar->prefEnabled) = info->enabled;
        // Leaves before the replace step: nothing was inserted, so at + 1 would be an unrelated
        // item.
        return true;
    }
    default:
        return false;
    }
    if (replace)
        DeleteMenuItem(into, MenuItemIndex(at + 1));
    return true;
}
