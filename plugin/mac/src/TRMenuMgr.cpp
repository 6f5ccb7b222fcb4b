/*
 * Menu bars, context menus and pop-ups are built from code text here, and host commands and
 * submenus are found in the host's live menus. The constructor registers the manager for both
 * roles, so it must exist before anything asks for host menus. Each parse for a script runs inside
 * a BuildScope, whose stamp lets FindFMMenuItem reuse places already found. AttachFMSubmenu takes
 * a new stamp, because attaching changes the menus those places point into.
 */
#include "TRMenuMgr.h"

#include <algorithm>

#include "FMMenuItemData.h"
#include "FMNameTables.h"
#include "TRMacMenus.h"

namespace {

constexpr int32_t kHelpContents = 135;

}  // namespace

TRMenuMgr::TRMenuMgr(TRFrontWindow& front) : TRXMenuMgr(front, true)
{
    TRSetHostMenus(this);
    SetCurrentManager(this);
}

// Gives up only the roles it still holds, so a manager registered later is not unregistered by the
// end of an earlier one.
TRMenuMgr::~TRMenuMgr()
{
    if (TRGetHostMenus() == this)
        TRSetHostMenus(nullptr);
    if (GetMenuManager() == this)
        SetCurrentManager(nullptr);
}

// While a menu is built, each host command's place in the host's live bar is looked up once: the
// bar does not change under a build except where a host submenu is attached (which forgets them).
class TRMenuMgr::BuildScope {
public:
    // The outer stamp and paths are saved, so a build nested in another one gives them back when
    // it ends.
    explicit BuildScope(TRMenuMgr& manager)
        : manager_(manager), outerStamp_(manager.placesStamp_), outerPaths_(manager.buildPaths_)
    {
        manager_.buildPaths_ = manager_.CurrentPaths();  // the mode stays while a menu is built
        manager_.placesStamp_ = NextStamp();
    }
    ~BuildScope()
    {
        manager_.placesStamp_ = outerStamp_;
        manager_.buildPaths_ = outerPaths_;
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

    // Skips 0 on overflow: after 4294967295 the next stamp is 1.
    static uint32_t NextStamp()
    {
        static uint32_t last = 0;
        if (++last == 0)
            ++last;  // 0 means no build
        return last;
    }

private:
    TRMenuMgr& manager_;
    uint32_t outerStamp_;
    TRHostCommandPaths* outerPaths_;
};

// Fills the result text on success and on a syntax error, the latter with the line number. On
// success the caller must release the menu in out.
bool TRMenuMgr::ParseMenuBar(const std::string& code, bool noScripts, fmx::Data& result, TRParsedBar& out,
                             bool defaults)
{
    BuildScope scope(*this);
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
    // The parser's reference is given back here on success, and in the catch block before the
    // exception goes on.
    ReleaseMenu(parsed.menu);
    return bar;
}

// Reports no error text: a syntax error or a failed construction simply gives null.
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

// Unlike ParseMenuBar, an exception does not pass: it becomes a generic error in the result. On
// success the caller owns the menu.
bool TRMenuMgr::ParseRootMenu(const std::string& code, bool popup, fmx::Data& result, MenuRef& out)
{
    BuildScope scope(*this);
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

// Follows a path of the host's standard bar to the real item, in the captured bar if there is one,
// else in the current root menu. The help menu is passed separately, as it is not among the root's
// own items.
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

// There are three outcomes. True with a menu gives the host item's place, true with a null menu
// means a plain custom item, and false means the host has the command but its item cannot be
// reached now.
bool TRMenuMgr::FindFMMenuItem(int32_t commandID, MenuRef* menu, MenuItemIndex* index)
{
    // Menu and index are not written on this path, so callers start them at null and 0.
    if (TRHostVersion() >= 55 && commandID == kHelpContents)
        return true;
    *menu = nullptr;
    *index = 0;
    // Inside a build the paths chosen at its start are used; outside one they are asked for again.
    TRHostCommandPaths* paths = placesStamp_ != 0 ? buildPaths_ : CurrentPaths();
    const TRHostCommandPaths::Path* path = paths ? paths->Find(commandID) : nullptr;
    if (!path)
        return true;  // no item of the host's standard bar: a plain custom item
    if (const TRHostCommandPaths::Place* place = paths->PlaceOf(commandID, placesStamp_)) {
        *menu = AsMenuRef(place->menu);
        *index = MenuItemIndex(place->index);
        return place->found;
    }
    MenuRef root = nullptr;
    bool found = MapDefaultPath(path->data(), menu, index, &root);
    // Failures are remembered too, so a missing item is not searched for again in the same build.
    paths->RememberPlace(commandID, placesStamp_, {*menu, *index, found});
    return found;
}

// True with a null menu means the standard bar has no such submenu. A nested submenu is given as
// its parent menu and item index, a top-level one as the menu itself with index 0.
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
    // The help menu counts as one past the root's last item: with 7 items in the root, a path
    // starting with 8 means help.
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

// Fills the item with the host submenu it stands for. Only items with a submenu or a hierarchical
// ID get past the first check.
void TRMenuMgr::AttachFMSubmenu(MenuRef menu, MenuItemIndex item)
{
    MenuID hostID = 0;
    if (!TRItemSubmenu(menu, item) && (GetMenuItemHierarchicalID(menu, item, &hostID) != noErr || !hostID))
        return;  // a plain item: no host submenu to give, and no capture to make for it
    if (placesStamp_ != 0)
        placesStamp_ = BuildScope::NextStamp();  // the host's submenus change: look places up again
    if (TRFileMakerMenu* captured = CapturedBar()) {
        captured->AttachSubmenu(menu, item);
        return;
    }
    // With no captured bar, one is captured just for this call and dropped right after.
    if (auto temporary = TRFileMakerMenu::Capture(nullptr, "", "", nullptr))
        temporary->AttachSubmenu(menu, item);
}
