#include "HostMenuBar.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "TRDefaultMenus.h"
#include "mac/AEObjects.h"
#include "mac/AppleEvents.h"
#include "mac/CFBundle.h"
#include "mac/Menus.h"

namespace {

constexpr OSErr kNoSuchObject = -1728;
const char* const kAppleLogo = "\xEF\xA3\xBF";

TRHostIdentity gIdentity{};
KstMenuBarLog gLog = nullptr;
// The host's own bars, retained: Browse (also shown in Preview and Layout mode) and Find.
enum BarKind { kBrowseBar = 0, kFindBar = 1 };
MenuRef gBars[2] = {};
BarKind gShown = kBrowseBar;  // the bar of the front window's mode

MenuID gNextID = 1000;

MenuRef ShownBar() { return gBars[gShown]; }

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

std::string ItemText(MenuRef menu, MenuItemIndex item)
{
    CFStringRef text = nullptr;
    if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr)
        return "";
    std::string out = Utf8(text);
    CFRelease(text);
    return out;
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

std::string ApplicationName()
{
    CFBundleRef main = CFBundleGetMainBundle();
    CFTypeRef name = main ? CFBundleGetValueForInfoDictionaryKey(main, kCFBundleNameKey) : nullptr;
    std::string text = name && CFGetTypeID(name) == CFStringGetTypeID() ? Utf8(static_cast<CFStringRef>(name)) : "";
    return text.empty() ? "FileMaker Pro" : text;
}

// Appends an item with a command and a Command-key shortcut (key 0: none).
void AppendSystemItem(MenuRef menu, const std::string& text, MenuCommand command, char key = 0, UInt8 modifiers = 0)
{
    CFStringRef t = Text(text.c_str());
    MenuItemIndex index = 0;
    AppendMenuItemTextWithCFString(menu, t, text == "-" ? MenuItemAttributes(kMenuItemAttrSeparator) : 0, command,
                                   &index);
    CFRelease(t);
    if (key) {
        SetItemCmd(menu, index, key);
        SetMenuItemModifiers(menu, index, modifiers);
    }
}

// What the system puts below the application's own items in its application menu.
void AppendSystemItems(MenuRef menu)
{
    const std::string app = ApplicationName();
    AppendSystemItem(menu, "-", 0);
    AppendSystemItem(menu, "Preferences...", kHICommandPreferences, ',');
    AppendSystemItem(menu, "-", 0);
    MenuRef services = nullptr;
    if (CreateNewMenu(gNextID++, 0, &services) == noErr)
        AppendSubmenu(menu, services, "Services");
    AppendSystemItem(menu, "-", 0);
    AppendSystemItem(menu, "Hide " + app, kHICommandHide, 'H');
    AppendSystemItem(menu, "Hide Others", kHICommandHideOthers, 'H', kMenuOptionModifier);
    AppendSystemItem(menu, "Show All", 'shal');
    AppendSystemItem(menu, "-", 0);
    AppendSystemItem(menu, "Quit " + app, kHICommandQuit, 'Q');
}

// The application menu goes first in the bar, titled with the Apple logo whatever its caption.
bool BarAppendApple(tag_opaque_mbar* bar, tag_opaque_menu* menu, const char*)
{
    MenuRef m = reinterpret_cast<MenuRef>(menu);
    AppendSystemItems(m);
    return AppendSubmenu(reinterpret_cast<MenuRef>(bar), m, kAppleLogo);
}

// Before version 55 the host's Help items go into the system Help menu, which the Menu Manager
// shows as the bar's last menu: the bar's own Help menu is emptied into it and removed.
void MoveHelpIntoSystemHelpMenu(MenuRef bar)
{
    MenuRef help = nullptr, system = nullptr;
    MenuItemIndex first = 0;
    UInt16 last = CountMenuItems(bar);
    if (!last || GetMenuItemHierarchicalMenu(bar, last, &help) != noErr || !help ||
        HMGetHelpMenu(&system, &first) != noErr || !system)
        return;
    if (CountMenuItems(system) >= first)
        DeleteMenuItems(system, first, CountMenuItems(system) - first + 1);  // a rebuilt bar's items replace them
    CopyMenuItems(help, 1, CountMenuItems(help), system, CountMenuItems(system));
    DeleteMenuItem(bar, last);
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

std::string TitleOf(MenuRef menu)
{
    CFStringRef title = nullptr;
    if (!menu || CopyMenuTitleAsCFString(menu, &title) != noErr)
        return "";
    std::string text = Utf8(title);
    CFRelease(title);
    return text;
}

// The submenu of an item of `menu` whose title is the name: the item's own submenu, or the menu
// of its hierarchical ID.
MenuRef SubmenuNamed(MenuRef menu, const std::string& name)
{
    for (UInt32 i = 1; menu && i <= CountMenuItems(menu); ++i) {
        MenuRef sub = nullptr;
        MenuID id = 0;
        if (GetMenuItemHierarchicalMenu(menu, i, &sub) != noErr || !sub)
            sub = GetMenuItemHierarchicalID(menu, i, &id) == noErr && id ? GetMenuHandle(id) : nullptr;
        if (sub && TitleOf(sub) == name)
            return sub;
    }
    return nullptr;
}

bool IsHelpName(const std::string& name)
{
    return name.size() == 4 && std::tolower(name[0]) == 'h' && std::tolower(name[1]) == 'e' &&
           std::tolower(name[2]) == 'l' && std::tolower(name[3]) == 'p';
}

// The system Help menu, where the host's Help items begin at the first custom index.
MenuRef SystemHelpMenu(SInt32* indexOffset)
{
    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    if (HMGetHelpMenu(&help, &first) != noErr)
        return nullptr;
    *indexOffset = first - 1;
    return help;
}

// " (FM_NAME)" for a host command, " ('quit')" for a system command, else nothing.
std::string CommandSuffix(MenuCommand command)
{
    const char* name = nullptr;
    if (command && command < 0x10000 && TRGetFMMenuItemName(command, &name) && name)
        return std::string(" (") + name + ")";
    if (command >= 0x10000) {
        std::string code = " ('";
        for (int shift = 24; shift >= 0; shift -= 8)
            code += char(command >> shift);
        return code + "')";
    }
    return "";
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
    MenuRef current = ShownBar();
    SInt32 indexOffset = 0;  // the system Help menu's own items come before the host's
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
            MenuRef next = SubmenuNamed(current, name);
            if (!next && level == 0 && IsHelpName(name))
                next = SystemHelpMenu(&indexOffset);
            path += std::string(name) + " > ";
            current = next;
            if (!current)
                result = kNoSuchObject;
        } else if (last && cls == 'cmen' && form == formAbsolutePosition) {
            SInt32 index = 0;
            AEGetKeyPtr(&chain[level], keyAEKeyData, typeSInt32, &type, &index, sizeof index, &size);
            if (index > 0)
                index += indexOffset;
            CFStringRef text = nullptr;
            if (!current || index < 1 || index > CountMenuItems(current) ||
                CopyMenuItemTextAsCFString(current, MenuItemIndex(index), &text) != noErr) {
                result = kNoSuchObject;
                break;
            }
            MenuCommand command = 0;
            GetMenuItemCommandID(current, MenuItemIndex(index), &command);
            Log("menu", "ran " + path + Utf8(text) + CommandSuffix(command));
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

// Builds a bar from its default menu text; the caller owns the answer.
MenuRef BuildBar(BarKind kind, int* line)
{
    const char* code = kind == kFindBar ? TRGetDefaultFindMenuCode() : TRGetDefaultMenuCode();
    if (!code) {
        Log("menubar", "no default bar for version " + std::to_string(gIdentity.extnVersion));
        return nullptr;
    }
    static const menu_callbacks_t callbacks = {BarCreate,      BarDelete,       BarAppend,       MenuCreate,
                                               MenuDelete,     MenuAppendItem,  MenuAppendMenu,  AppleMenuCreate,
                                               BarAppendApple, nullptr,         nullptr};
    tag_opaque_mbar* bar = nullptr;
    int result = mbar_create(&callbacks, code, std::strlen(code), mb_platform_maccarbon, true, &bar, line);
    if (result != mb_parse_ok || !bar) {
        Log("menubar", "the default bar does not parse: " + std::to_string(result) + " at line " +
                           std::to_string(line ? *line : 0));
        return nullptr;
    }
    MenuRef root = reinterpret_cast<MenuRef>(bar);
    if (gIdentity.extnVersion < 55)
        MoveHelpIntoSystemHelpMenu(root);
    return root;
}

void ReleaseBars()
{
    for (MenuRef& bar : gBars) {
        if (bar)
            ReleaseMenu(bar);
        bar = nullptr;
    }
}

// Builds one of the host's bars anew and makes it its own; the shown one becomes the root menu.
bool BuildOwnBar(BarKind kind, int* line)
{
    MenuRef bar = BuildBar(kind, line);
    if (!bar)
        return false;
    if (kind == gShown)
        SetRootMenu(bar);
    if (gBars[kind])
        ReleaseMenu(gBars[kind]);
    gBars[kind] = bar;  // our reference: the root may be replaced by a plug-in
    return true;
}

// Puts the names of one list in its place in a bar.
void FillList(MenuRef bar, uint32_t commandID, const char* const* names, int count)
{
    static std::map<uint32_t, std::string> captions;  // the list's caption in the default bars
    MenuRef menu = nullptr;
    MenuItemIndex first = 0;
    if (GetIndMenuItemWithCommandID(bar, commandID, 1, &menu, &first) != noErr)
        return;
    if (!captions.count(commandID))
        captions[commandID] = ItemText(menu, first);
    MenuItemIndex end = first;
    MenuCommand command = 0;
    while (end <= CountMenuItems(menu) && GetMenuItemCommandID(menu, end, &command) == noErr && command == commandID)
        ++end;
    DeleteMenuItems(menu, first, end - first);
    for (int i = 0; i < std::max(count, 1); ++i) {
        CFStringRef t = Text(count ? names[i] : captions[commandID].c_str());
        InsertMenuItemTextWithCFString(menu, t, first + i - 1, 0, commandID);
        CFRelease(t);
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int KstInstallHostMenuBar(int16_t extnVersion, uint8_t hostVersion,
                                                                           uint8_t appType, KstMenuBarLog log, int* line)
{
    gIdentity = TRHostIdentity{extnVersion, hostVersion, appType};
    gLog = log;
    TRSetHostIdentitySource(Identity);
    gShown = kBrowseBar;
    // The shown bar last: before version 55 the system Help menu holds the Help items of the bar
    // built last.
    if (!BuildOwnBar(kFindBar, line) || !BuildOwnBar(kBrowseBar, line))
        return mb_parse_callback_failed;
    AEInstallEventHandler('misc', 'menu', NewAEEventHandlerUPP(HandleMenuEvent), nullptr, false);
    Log("menubar", "installed " + std::to_string(CountMenuItems(ShownBar())) + " menus (bar " +
                       std::to_string(TRGetDefaultMenuIndex()) + ")");
    return 0;
}

extern "C" __attribute__((visibility("default"))) int KstRebuildHostMenuBar()
{
    int line = 0;
    if (!BuildOwnBar(gShown, &line))
        return mb_parse_callback_failed;

    Log("menubar", "the host rebuilt its bar of " + std::to_string(CountMenuItems(ShownBar())) + " menus");
    return 0;
}

extern "C" __attribute__((visibility("default"))) bool KstShowHostModeBar(bool find)
{
    const BarKind kind = find ? kFindBar : kBrowseBar;
    if (kind == gShown || !gBars[kind])
        return false;
    gShown = kind;
    SetRootMenu(gBars[kind]);
    Log("menubar", std::string("the host shows its ") + (find ? "Find" : "Browse") + " bar");
    return true;
}

extern "C" __attribute__((visibility("default"))) bool KstInsertHostMenu(const char* title)
{
    std::string wanted = title ? title : "";
    MenuRef own = ShownBar();
    for (UInt32 i = 1; own && i <= CountMenuItems(own); ++i) {
        MenuRef sub = nullptr;
        if (GetMenuItemHierarchicalMenu(own, i, &sub) != noErr || !sub || TitleOf(sub) != wanted)
            continue;
        MenuRef root = AcquireRootMenu();
        MenuItemIndex at = i <= CountMenuItems(root) ? i : MenuItemIndex(CountMenuItems(root) + 1);
        CFStringRef t = Text(wanted.c_str());
        InsertMenuItemTextWithCFString(root, t, MenuItemIndex(at - 1), 0, 0);
        CFRelease(t);
        SetMenuItemHierarchicalMenu(root, at, sub);
        ReleaseMenu(root);
        Log("menubar", "the host inserted its menu " + wanted + " at " + std::to_string(at));
        return true;
    }
    return false;
}

extern "C" __attribute__((visibility("default"))) const char* KstHostCommandName(uint32_t command)
{
    const char* name = nullptr;
    return TRGetFMMenuItemName(command, &name) ? name : nullptr;
}

extern "C" __attribute__((visibility("default"))) void KstRemoveHostMenuBar()
{
    AERemoveEventHandler('misc', 'menu', NewAEEventHandlerUPP(HandleMenuEvent), false);
    MenuRef current = AcquireRootMenu();
    if (current && (current == gBars[kBrowseBar] || current == gBars[kFindBar])) {  // leave an empty bar behind
        MenuRef empty = nullptr;
        if (CreateNewMenu(0, 0, &empty) == noErr) {
            SetRootMenu(empty);
            ReleaseMenu(empty);
        }
    }
    if (current)
        ReleaseMenu(current);
    ReleaseBars();
    TRSetHostIdentitySource(nullptr);
    gLog = nullptr;
}

extern "C" __attribute__((visibility("default"))) void* KstHostMenuBarRoot() { return ShownBar(); }

// The host's lists, in each of its bars: the run of items carrying the list's command is replaced
// by one item per name (the list's own item, as the bar was built, when there are none).
extern "C" __attribute__((visibility("default"))) void KstFillHostMenuList(uint32_t commandID, const char* const* names,
                                                                          int count)
{
    for (MenuRef bar : gBars)
        if (bar)
            FillList(bar, commandID, names, count);
}
