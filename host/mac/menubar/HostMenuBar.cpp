#include "HostMenuBar.h"

#include <cstring>
#include <string>
#include <vector>

#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "TRDefaultMenus.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/Menus.h"

namespace {

constexpr OSErr kNoSuchObject = -1728;

TRHostIdentity gIdentity{};
KstMenuBarLog gLog = nullptr;
MenuRef gRoot = nullptr;
MenuID gNextID = 1000;

void Log(const std::string& topic, const std::string& text)
{
    if (gLog)
        gLog(topic.c_str(), text.c_str());
}

bool Identity(TRHostIdentity* out)
{
    *out = gIdentity;
    return true;
}

CFStringRef Text(const char* s)
{
    return CFStringCreateWithCString(nullptr, s ? s : "", kCFStringEncodingUTF8);
}

std::string Utf8(CFStringRef s)
{
    if (!s)
        return "";
    char buf[1024];
    return CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8) ? buf : "";
}

std::string MenuTitle(const tag_menu_info* info)
{
    const char* caption = info->caption;
    if (!caption)
        TRGetFMMenuDefaultCaption(info->menu_name_id, &caption);
    return caption ? caption : "";
}

// Appends a titled item that opens a submenu.
bool AppendSubmenu(MenuRef parent, MenuRef menu, const std::string& title)
{
    CFStringRef t = Text(title.c_str());
    SetMenuTitleWithCFString(menu, t);
    MenuItemIndex index = 0;
    bool ok = AppendMenuItemTextWithCFString(parent, t, 0, 0, &index) == noErr &&
              SetMenuItemHierarchicalMenu(parent, index, menu) == noErr;
    CFRelease(t);
    if (ok)
        ReleaseMenu(menu);  // the parent's item holds it now
    return ok;
}

tag_opaque_mbar* BarCreate()
{
    MenuRef m = nullptr;
    return CreateNewMenu(0, 0, &m) == noErr ? reinterpret_cast<tag_opaque_mbar*>(m) : nullptr;
}
void BarDelete(tag_opaque_mbar* bar) { ReleaseMenu(reinterpret_cast<MenuRef>(bar)); }
bool BarAppend(tag_opaque_mbar* bar, tag_opaque_menu* menu, const tag_menu_info* info)
{
    return AppendSubmenu(reinterpret_cast<MenuRef>(bar), reinterpret_cast<MenuRef>(menu), MenuTitle(info));
}
tag_opaque_menu* MenuCreate(const tag_menu_info*)
{
    MenuRef m = nullptr;
    return CreateNewMenu(gNextID++, 0, &m) == noErr ? reinterpret_cast<tag_opaque_menu*>(m) : nullptr;
}
void MenuDelete(tag_opaque_menu* menu)
{
    if (menu)
        ReleaseMenu(reinterpret_cast<MenuRef>(menu));
}
bool MenuAppendItem(tag_opaque_menu* menu, const tag_item_info* info)
{
    auto m = reinterpret_cast<MenuRef>(menu);
    bool separator = info->kind == mb_item_kind_menuseparator;
    const char* caption = info->caption;
    if (!caption && info->kind == mb_item_kind_menuitem)
        TRGetFMMenuItemDefaultCaption(info->item_data.fmaker.item_name_id, &caption);
    CFStringRef t = Text(separator ? "" : caption);
    MenuItemIndex index = 0;
    OSStatus e = AppendMenuItemTextWithCFString(m, t, separator ? MenuItemAttributes(kMenuItemAttrSeparator) : 0, 0, &index);
    CFRelease(t);
    if (e == noErr && info->kind == mb_item_kind_menuitem)
        SetMenuItemCommandID(m, index, info->item_data.fmaker.item_name_id);
    return e == noErr;
}
bool MenuAppendMenu(tag_opaque_menu* parent, tag_opaque_menu* menu, const tag_menu_info* info)
{
    return AppendSubmenu(reinterpret_cast<MenuRef>(parent), reinterpret_cast<MenuRef>(menu), MenuTitle(info));
}
tag_opaque_menu* AppleMenuCreate() { return MenuCreate(nullptr); }
bool BarAppendApple(tag_opaque_mbar* bar, tag_opaque_menu* menu, const char* caption)
{
    return AppendSubmenu(reinterpret_cast<MenuRef>(bar), reinterpret_cast<MenuRef>(menu), caption ? caption : "");
}

// The object specifiers of a 'menu' event, outermost container first.
bool Specifiers(const AEDesc& spec, std::vector<AEDesc>& chain)
{
    if (spec.descriptorType != typeObjectSpecifier)
        return spec.descriptorType == typeNull;
    AEDesc container;
    if (AEGetKeyDesc(&spec, keyAEContainer, typeWildCard, &container) != noErr)
        return false;
    bool ok = Specifiers(container, chain);
    AEDisposeDesc(&container);
    AEDesc copy;
    if (!ok || AEDuplicateDesc(&spec, &copy) != noErr)
        return false;
    chain.push_back(copy);
    return true;
}

// Selects the item a 'misc'/'menu' event names: menus by name ('cmnu'), the item by index ('cmen').
OSErr HandleMenuEvent(const AppleEvent* event, AppleEvent*, SRefCon)
{
    AEDesc direct;
    if (AEGetParamDesc(event, keyDirectObject, typeWildCard, &direct) != noErr)
        return errAEDescNotFound;
    std::vector<AEDesc> chain;
    bool ok = Specifiers(direct, chain);
    AEDisposeDesc(&direct);
    MenuRef current = gRoot;
    std::string path;
    OSErr result = ok && !chain.empty() ? OSErr(noErr) : OSErr(kNoSuchObject);
    for (size_t level = 0; result == noErr && level < chain.size(); ++level) {
        DescType cls = 0, form = 0, type = 0;
        Size size = 0;
        AEGetKeyPtr(&chain[level], keyAEDesiredClass, typeType, &type, &cls, sizeof cls, &size);
        AEGetKeyPtr(&chain[level], keyAEKeyForm, typeEnumerated, &type, &form, sizeof form, &size);
        bool last = level + 1 == chain.size();
        if (!last && cls == 'cmnu' && form == formName) {
            char name[1024] = {};
            AEGetKeyPtr(&chain[level], keyAEKeyData, typeUTF8Text, &type, name, sizeof name - 1, &size);
            MenuRef next = nullptr;
            for (MenuItemIndex i = 1; current && i <= CountMenuItems(current) && !next; ++i) {
                MenuRef sub = nullptr;
                CFStringRef title = nullptr;
                if (GetMenuItemHierarchicalMenu(current, i, &sub) == noErr && sub &&
                    CopyMenuTitleAsCFString(sub, &title) == noErr) {
                    if (Utf8(title) == name)
                        next = sub;
                    CFRelease(title);
                }
            }
            path += std::string(name) + " > ";
            current = next;
            if (!current)
                result = kNoSuchObject;
        } else if (last && cls == 'cmen' && form == formAbsolutePosition) {
            SInt32 index = 0;
            AEGetKeyPtr(&chain[level], keyAEKeyData, typeSInt32, &type, &index, sizeof index, &size);
            CFStringRef text = nullptr;
            if (!current || index < 1 || index > CountMenuItems(current) ||
                CopyMenuItemTextAsCFString(current, MenuItemIndex(index), &text) != noErr) {
                result = kNoSuchObject;
                break;
            }
            MenuCommand command = 0;
            GetMenuItemCommandID(current, MenuItemIndex(index), &command);
            const char* name = nullptr;
            TRGetFMMenuItemName(command, &name);
            Log("menu", "ran " + path + Utf8(text) + (name ? std::string(" (") + name + ")" : std::string()));
            CFRelease(text);
        } else {
            result = kNoSuchObject;
        }
    }
    for (auto& d : chain)
        AEDisposeDesc(&d);
    if (result != noErr)
        Log("menu", "no such item " + path);
    return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int KstInstallHostMenuBar(int16_t extnVersion, uint8_t hostVersion,
                                                                           uint8_t appType, KstMenuBarLog log, int* line)
{
    gIdentity = TRHostIdentity{extnVersion, hostVersion, appType};
    gLog = log;
    TRSetHostIdentitySource(Identity);
    const char* code = TRGetDefaultMenuCode();
    if (!code) {
        Log("menubar", "no default bar for version " + std::to_string(extnVersion));
        return mb_parse_no_text;
    }
    static const menu_callbacks_t callbacks = {BarCreate,      BarDelete,       BarAppend,       MenuCreate,
                                               MenuDelete,     MenuAppendItem,  MenuAppendMenu,  AppleMenuCreate,
                                               BarAppendApple, nullptr,         nullptr};
    tag_opaque_mbar* bar = nullptr;
    int result = mbar_create(&callbacks, code, std::strlen(code), mb_platform_maccarbon, true, &bar, line);
    if (result != mb_parse_ok || !bar) {
        Log("menubar", "the default bar does not parse: " + std::to_string(result) + " at line " +
                           std::to_string(line ? *line : 0));
        return result ? result : mb_parse_callback_failed;
    }
    gRoot = reinterpret_cast<MenuRef>(bar);
    SetRootMenu(gRoot);
    ReleaseMenu(gRoot);  // the menu bar holds it now
    AEInstallEventHandler('misc', 'menu', NewAEEventHandlerUPP(HandleMenuEvent), nullptr, false);
    Log("menubar", "installed " + std::to_string(CountMenuItems(gRoot)) + " menus (bar " +
                       std::to_string(TRGetDefaultMenuIndex()) + ")");
    return 0;
}

extern "C" __attribute__((visibility("default"))) void KstRemoveHostMenuBar()
{
    AERemoveEventHandler('misc', 'menu', NewAEEventHandlerUPP(HandleMenuEvent), false);
    MenuRef current = AcquireRootMenu();
    if (gRoot && current == gRoot) {  // leave an empty bar behind
        MenuRef empty = nullptr;
        if (CreateNewMenu(0, 0, &empty) == noErr) {
            SetRootMenu(empty);
            ReleaseMenu(empty);
        }
    }
    if (current)
        ReleaseMenu(current);
    gRoot = nullptr;
    TRSetHostIdentitySource(nullptr);
    gLog = nullptr;
}

extern "C" __attribute__((visibility("default"))) void* KstHostMenuBarRoot() { return gRoot; }
