#include "TRMenuMgr.h"

#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "TRMacMenus.h"

namespace {

constexpr int32_t kHelpContents = 135;

// Every host command of a standard bar with its path, in one walk; the first item of a command
// wins, as in the reader's path lookup.
void CollectPaths(MenuRef menu, int depth, std::array<int32_t, 4>& path, std::map<int32_t, std::array<int32_t, 4>>& out)
{
    for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) {
        path[depth] = i;
        FMMenuItemData data;
        if (FMMenuItemData::Probe(menu, i, data)) {
            if (data.kind == FMMenuItemData::kHostCommand && !out.count(data.commandID)) {
                std::array<int32_t, 4> found = path;
                if (uint32_t(data.commandID) == kFMCommandQuit)
                    found[depth] = -1;  // the host's Quit item is the last of its menu
                out.emplace(data.commandID, found);
            }
        } else if (MenuRef submenu = TRItemSubmenu(menu, i); submenu && depth + 1 < 4) {
            CollectPaths(submenu, depth + 1, path, out);
        }
        path[depth] = 0;
    }
}

std::map<int32_t, std::array<int32_t, 4>> PathsOf(const TRRootMenu* bar)
{
    std::map<int32_t, std::array<int32_t, 4>> paths;
    std::array<int32_t, 4> path{};
    if (bar)
        CollectPaths(AsMenuRef(bar->GetMenu()), 0, path, paths);
    return paths;
}

}  // namespace

TRMenuMgr::TRMenuMgr(TRFrontWindow& front) : TRXMenuMgr(front)
{
    TRSetHostMenus(this);
    SetCurrentManager(this);
}

TRMenuMgr::~TRMenuMgr()
{
    if (TRGetHostMenus() == this)
        TRSetHostMenus(nullptr);
    if (CurrentManager() == this)
        SetCurrentManager(nullptr);
}

bool TRMenuMgr::ParseMenuBar(const std::string& code, bool noScripts, fmx::Data& result, TRParsedBar& out,
                             bool defaults)
{
    int line = 0;
    if (TRParseMenuBarCode(code, noScripts, defaults, out, line) != 0) {
        SetSyntaxErrorResult(result, line);
        return false;
    }
    SetResultText(result, kTROK);
    return true;
}

std::unique_ptr<TRRootMenu> TRMenuMgr::CreateMenuBar(const std::string& code, bool noScripts, const std::string& name,
                                                     int32_t mode, const std::string& layout, const std::string& file,
                                                     fmx::Data& result)
{
    TRParsedBar parsed;
    if (!ParseMenuBar(code, noScripts, result, parsed, false))
        return nullptr;
    std::unique_ptr<TRRootMenu> bar;
    try {
        bar = std::make_unique<TRRootMenu>(parsed.menu, parsed.settings, layout, file, false);
        bar->SetName(name);
        bar->SetMode(mode);
    } catch (...) {
        ReleaseMenu(parsed.menu);
        throw;
    }
    ReleaseMenu(parsed.menu);
    return bar;
}

std::unique_ptr<TRRootMenu> TRMenuMgr::CreateMenuBarFromText(const std::string& text)
{
    TRParsedBar parsed;
    int line = 0;
    if (TRParseMenuBarCode(text, true, true, parsed, line) != 0)
        return nullptr;
    std::unique_ptr<TRRootMenu> bar;
    try {
        bar = std::make_unique<TRRootMenu>(parsed.menu, parsed.settings, "", "", true);
        bar->SetMode(0);
    } catch (...) {
    }
    ReleaseMenu(parsed.menu);
    return bar;
}

bool TRMenuMgr::ParseRootMenu(const std::string& code, bool popup, fmx::Data& result, MenuRef& out)
{
    int line = 0;
    try {
        if (TRParseContextMenuCode(code, popup, out, line) != 0) {
            SetSyntaxErrorResult(result, line);
            return false;
        }
    } catch (...) {
        SetResultText(result, kTRGenericError);
        return false;
    }
    SetResultText(result, kTROK);
    return true;
}

bool TRMenuMgr::ParseContextMenu(const std::string& code, fmx::Data& result, MenuRef& out)
{
    return ParseRootMenu(code, false, result, out);
}

bool TRMenuMgr::ParsePopupMenu(const std::string& code, fmx::Data& result, MenuRef& out)
{
    return ParseRootMenu(code, true, result, out);
}

std::unique_ptr<TRContextualMenu> TRMenuMgr::CreateContextMenu(const std::string& code, const std::string& name,
                                                               const std::string& layout, const TRRect& zone,
                                                               int32_t mode, const std::string& file,
                                                               fmx::Data& result)
{
    MenuRef menu = nullptr;
    if (!ParseContextMenu(code, result, menu))
        return nullptr;
    std::unique_ptr<TRContextualMenu> entry;
    try {
        TRSetMenuTitle(menu, name);
        entry = std::make_unique<TRContextualMenu>(menu, zone, file, layout);
        entry->SetMode(mode);
    } catch (...) {
        ReleaseMenu(menu);
        throw;
    }
    ReleaseMenu(menu);
    SetResultText(result, kTROK);
    return entry;
}

bool TRMenuMgr::CreateDefaultMenus()
{
    if (!TRXMenuMgr::CreateDefaultMenus())
        return false;
    browsePaths_ = PathsOf(DefaultBrowseMenu());
    findPaths_ = PathsOf(DefaultFindMenu());
    return true;
}

bool TRMenuMgr::DefaultCommandPath(int32_t commandID, int32_t path[4])
{
    TRRootMenu* bar = GetDefaultMenu();
    const auto* paths = bar == DefaultBrowseMenu() ? &browsePaths_ : bar == DefaultFindMenu() ? &findPaths_ : nullptr;
    if (!bar || !paths)
        return false;
    auto at = paths->find(commandID);
    if (at == paths->end())
        return false;
    for (int i = 0; i < 4; ++i)
        path[i] = at->second[size_t(i)];
    return true;
}

bool TRMenuMgr::MapDefaultPath(const int32_t path[4], MenuRef* menu, MenuItemIndex* index, MenuRef* root)
{
    TRFileMakerMenu* captured = CapturedBar();
    MenuRef current = captured ? captured->GetRoot() : AcquireRootMenu();
    MenuRef help = nullptr;
    MenuItemIndex first = 1;
    TRGetHelpMenu(&help, &first);
    static const std::list<TRMenu> kNone;
    bool mapped = TRFileMakerMenu::MapPath(current, help, first, captured ? captured->GetAppItems() : nullptr, path,
                                           captured ? captured->GetSubmenus() : kNone, menu, index);
    *root = current;
    if (!captured && current)
        ReleaseMenu(current);  // the root menu keeps its own reference
    return mapped;
}

bool TRMenuMgr::FindFMMenuItem(int32_t commandID, MenuRef* menu, MenuItemIndex* index)
{
    if (TRHostVersion() >= 55 && commandID == kHelpContents)
        return true;
    *menu = nullptr;
    *index = 0;
    int32_t path[4];
    if (!DefaultCommandPath(commandID, path))
        return true;  // no item of the host's standard bar: a plain custom item
    MenuRef root = nullptr;
    return MapDefaultPath(path, menu, index, &root);
}

bool TRMenuMgr::FindFMSubmenu(uint32_t hostMenuID, MenuRef* menu, MenuItemIndex* index)
{
    *menu = nullptr;
    *index = 0;
    int32_t path[4];
    TRRootMenu* bar = GetDefaultMenu();
    if (!bar || !bar->FindItemPathBySubmenuID(hostMenuID, path))
        return true;
    MenuRef root = nullptr;
    MenuRef mapped = nullptr;
    MenuItemIndex at = 0;
    if (!MapDefaultPath(path, &mapped, &at, &root))
        return false;
    if (mapped != root) {
        *menu = mapped;
        *index = at;
        return true;
    }
    if (path[0] == int32_t(CountMenuItems(root)) + 1) {
        MenuItemIndex first = 1;
        TRGetHelpMenu(menu, &first);
    } else {
        *menu = TRItemSubmenu(root, at);
        if (!*menu)
            return false;
    }
    return true;
}

void TRMenuMgr::AttachFMSubmenu(MenuRef menu, MenuItemIndex item)
{
    MenuID hostID = 0;
    if (!TRItemSubmenu(menu, item) && (GetMenuItemHierarchicalID(menu, item, &hostID) != noErr || !hostID))
        return;  // a plain item: no host submenu to give, and no capture to make for it
    if (TRFileMakerMenu* captured = CapturedBar()) {
        captured->AttachSubmenu(menu, item);
        return;
    }
    if (auto temporary = TRFileMakerMenu::Capture(nullptr, "", "", nullptr))
        temporary->AttachSubmenu(menu, item);
}
