/*
 * Keeps the custom menu bars and context menus in four lists, picks the one that suits the front
 * window and swaps the installed bar. Building or restoring a bar changes its list first and then
 * goes through uninstall, update and install, so that the screen follows the list. Context menus
 * are not part of the bar and skip that step. Records of dynamic items belong to native menus and
 * are dropped when an entry leaves its list. Exceptions in the build methods end as a generic
 * error in the result.
 */
#include "TRXMenuMgr.h"

#include <algorithm>

#include "TRDefaultMenus.h"
#include "TRDynamicItems.h"
#include "TRHostState.h"
#include "TRItemLocation.h"
#include "TRParsing.h"

namespace {

// Callback for ForEachSubmenu. The test for existence comes first because GetInstance throws while
// the singleton has not been created.
void DropRecords(TRMenuHandle menu, void*)
{
    if (TRDynamicItems::Exists())
        TRDynamicItems::GetInstance().RemoveMenu(menu);
}

template <class List, class Pred>
typename List::iterator FindIn(List& list, Pred pred)
{
    return std::find_if(list.begin(), list.end(), pred);
}

}  // namespace

TRXMenuMgr::~TRXMenuMgr() = default;

// Without a document window no custom bar applies, not even an alternative one.
TRRootMenu* TRXMenuMgr::FindActiveMenu()
{
    if (!front_.HasDocumentWindow())
        return nullptr;
    std::string file, layout;
    int32_t mode = 0;
    // When file, layout and mode are all known, the answer of the context search is final, even if
    // it is null. The alternative bars below serve a document window for which one of the three
    // cannot be read; the one for any mode goes before the one for browse mode.
    if (front_.FileName(file) && front_.LayoutName(layout) && front_.Mode(mode))
        return FindMenuForContext(file, layout, mode);
    if (TRRootMenu* any = FindAltMenu(kTRModeAny))
        return any;
    return FindAltMenu(kTRModeBrowse);
}

// Pass false when the menus live on elsewhere: the installed copy shares its native menus with the
// list entry, and dropping the records there would lose the dynamic items of a bar that is still
// listed.
void TRXMenuMgr::ReleaseMenuBar(TRRootMenu& entry, bool release)
{
    if (release)
        entry.ForEachSubmenu(DropRecords, nullptr);
}

void TRXMenuMgr::ReleaseContextMenu(TRContextualMenu& entry, bool release)
{
    if (release)
        entry.ForEachSubmenu(DropRecords, nullptr);
}

// Takes the installed copy away but leaves the lists alone. While frozen_ is set the copy stays
// and is just marked as outdated, so callers can't count on installed_ being null afterwards.
void TRXMenuMgr::UninstallMenu(bool release)
{
    if (!installed_)
        return;
    if (frozen_) {
        // The copy is still the root menu: its quit and preferences items must keep working.
        copyOutdated_ = true;
        return;
    }
    // Must come before the reset, since it walks the submenus of the copy.
    ReleaseMenuBar(*installed_, release);
    installed_.reset();
    copyOutdated_ = false;
}

// Chooses the host's standard bar for the current mode; preview shares the one of browse mode.
// Null means that no default bar fits.
TRRootMenu* TRXMenuMgr::GetDefaultMenu()
{
    int32_t mode = 0;
    // An unreadable mode has two meanings: with no window at all the browse bar applies, but a
    // front window without a mode gets none.
    if (!front_.Mode(mode))
        return front_.HasFrontWindow() ? nullptr : defaultBrowse_.get();
    switch (mode) {
    case kTRModeBrowse:
    case kTRModePreview:
        return defaultBrowse_.get();
    case kTRModeFind:
        return defaultFind_.get();
    default:
        return nullptr;
    }
}

// The command paths are collected after both bars exist, so a false return means that this call
// filled neither path table.
bool TRXMenuMgr::CreateDefaultMenus()
{
    const char* browse = TRGetDefaultMenuCode();
    if (!browse || !(defaultBrowse_ = CreateMenuBarFromText(browse)))
        return false;
    const char* find = TRGetDefaultFindMenuCode();
    if (!find || !(defaultFind_ = CreateMenuBarFromText(find)))
        return false;
    browsePaths_.Collect(defaultBrowse_.get(), quitIsLast_);
    findPaths_.Collect(defaultFind_.get(), quitIsLast_);
    return true;
}

// Finds the path table by comparing pointers with the two default bars, so it follows the same
// choice of mode as GetDefaultMenu and is null when that is null.
TRHostCommandPaths* TRXMenuMgr::CurrentPaths()
{
    TRRootMenu* bar = GetDefaultMenu();
    return !bar ? nullptr : bar == DefaultBrowseMenu() ? &browsePaths_ : bar == DefaultFindMenu() ? &findPaths_ : nullptr;
}

// The caller's array is written only on success; a missing default bar and an unknown command both
// return false and leave it as it was.
bool TRXMenuMgr::DefaultCommandPath(int32_t commandID, int32_t path[4])
{
    const TRHostCommandPaths* paths = CurrentPaths();
    const TRHostCommandPaths::Path* found = paths ? paths->Find(commandID) : nullptr;
    if (!found)
        return false;
    std::copy(found->begin(), found->end(), path);
    return true;
}

// The records are kept because the listed bars still use them. If the bar is frozen, the first
// step merely marks the copy as outdated.
void TRXMenuMgr::Reinstall()
{
    UninstallMenu(false);
    UpdateInstalledMenu();
    InstallMenu(true);
}

// The records go first, as finding them needs the live entry. The iterator is invalid afterwards.
void TRXMenuMgr::EraseContextMenu(std::list<TRContextualMenu>& list, std::list<TRContextualMenu>::iterator at)
{
    ReleaseContextMenu(*at, true);
    list.erase(at);
}

// Parses before touching the list, so bad code leaves the existing bars in place and the suitable
// one is installed again.
bool TRXMenuMgr::BuildMenu(const std::string& code, const std::string& name, int32_t mode, const std::string& layout,
                           const std::string& file, fmx::Data& result)
{
    try {
        std::unique_ptr<TRRootMenu> bar = CreateMenuBar(code, false, name, mode, layout, file, result);
        if (!bar) {
            UpdateInstalledMenu();
            InstallMenu(true);
            return false;
        }
        // Has to precede UninstallMenu, which destroys the installed copy. A frozen copy is
        // skipped because it stays in use as the root menu.
        if (installed_ && !frozen_)
            installed_->RestoreApplicationMenuItems();
        UninstallMenu(false);
        // A new bar can displace two old ones. With "A" on layout X and "B" on layout Y of the
        // same file and mode, building "A" for Y removes the first by its name and the second by
        // its context. The context search runs after the first removal, so it can't return an
        // erased entry.
        if (!name.empty())
            if (auto at = mainMenus_.FindFirstNamed(name); at != mainMenus_.end())
                EraseBar(mainMenus_, at);
        if (auto at = mainMenus_.FindFirstWithContext(file, layout, mode); at != mainMenus_.end())
            EraseBar(mainMenus_, at);
        // The list stores its own copy; the parsed original is destroyed before installing, so
        // that the update works from the listed one.
        mainMenus_.push_back(*bar);
        bar.reset();
        UpdateInstalledMenu();
        InstallMenu(true);
        SetResultText(result, kTROK);
        return true;
    } catch (...) {
        // The bar may already have been uninstalled when the exception came, hence the new
        // installation here.
        SetResultText(result, kTRGenericError);
        UpdateInstalledMenu();
        InstallMenu(true);
        return false;
    }
}

// Alternative bars are keyed by mode, not by name: a second bar for the same mode replaces the
// first whatever it is called. Success writes no result text here.
bool TRXMenuMgr::BuildAltMenu(const std::string& code, const std::string& name, int32_t mode, fmx::Data& result)
{
    try {
        std::unique_ptr<TRRootMenu> bar = CreateMenuBar(code, true, name, mode, "", "", result);
        if (!bar) {
            UpdateInstalledMenu();
            InstallMenu(true);
            return false;
        }
        if (auto at = FindIn(altMenus_, [&](const TRRootMenu& e) { return e.GetMode() == mode; });
            at != altMenus_.end())
            EraseBar(altMenus_, at);
        altMenus_.push_back(*bar);
        bar.reset();
        Reinstall();
        return true;
    } catch (...) {
        SetResultText(result, kTRGenericError);
        return false;
    }
}

// Context menus are keyed by name alone, so building "A" for another layout or file replaces the
// earlier "A". The comparison also holds for an empty name.
bool TRXMenuMgr::BuildContextMenu(const std::string& code, const std::string& name, int32_t mode,
                                  const std::string& file, const std::string& layout, const std::string& hotZone,
                                  fmx::Data& result)
{
    try {
        TRRect zone{};
        // Checked before any menu is created, so a malformed zone changes nothing.
        if (!ParseHotZone(hotZone.c_str(), zone)) {
            SetResultText(result, kTRIncorrectParameter);
            return false;
        }
        std::unique_ptr<TRContextualMenu> menu = CreateContextMenu(code, name, layout, zone, mode, file, result);
        if (!menu)
            return false;
        if (auto at = FindIn(contextMenus_, [&](const TRContextualMenu& e) { return e.GetName() == name; });
            at != contextMenus_.end())
            EraseContextMenu(contextMenus_, at);
        contextMenus_.push_back(*menu);
        SetResultText(result, kTROK);
        return true;
    } catch (...) {
        SetResultText(result, kTRGenericError);
        return false;
    }
}

bool TRXMenuMgr::BuildAltContextMenu(const std::string& code, const std::string& name, int32_t mode,
                                     fmx::Data& result)
{
    try {
        std::unique_ptr<TRContextualMenu> menu = CreateContextMenu(code, name, "", TRRect{}, mode, "", result);
        if (!menu)
            return false;
        // As with the alternative bars, there is one entry for a mode, and the new menu takes its
        // place even under another name.
        if (auto at = FindIn(altContextMenus_, [&](const TRContextualMenu& e) { return e.GetMode() == mode; });
            at != altContextMenus_.end())
            EraseContextMenu(altContextMenus_, at);
        altContextMenus_.push_back(*menu);
        return true;
    } catch (...) {
        SetResultText(result, kTRGenericError);
        return false;
    }
}

// With a name it removes the first bar so called; without one it removes the bars of the front
// file, and finding none of them still counts as success.
int32_t TRXMenuMgr::RestoreMenu(const std::string& name)
{
    int32_t code = kTROK;
    if (!name.empty()) {
        auto at = mainMenus_.FindFirstNamed(name);
        if (at == mainMenus_.end())
            code = kTRBadMenuName;
        else
            EraseBar(mainMenus_, at);
    } else {
        std::string file;
        // Leaves before Reinstall, since nothing has been removed.
        if (!front_.FileName(file))
            return kTRGenericError;
        // Erasing yields the next position, so the iterator is advanced by hand only when an entry
        // is kept.
        for (auto at = mainMenus_.begin(); at != mainMenus_.end();)
            if (at->GetFileName() == file) {
                at->RemoveCommandHandler();
                ReleaseMenuBar(*at, true);
                at = mainMenus_.erase(at);
            } else {
                ++at;
            }
    }
    // Also reached after an unknown name: the bar is refreshed although the returned code reports
    // the error.
    Reinstall();
    return code;
}

void TRXMenuMgr::RestoreContextMenu(const std::string& name, fmx::Data& result)
{
    if (name.empty()) {
        std::string file;
        if (!front_.FileName(file)) {
            SetResultText(result, kTRGenericError);
            return;
        }
        for (auto at = contextMenus_.begin(); at != contextMenus_.end();)
            if (at->GetFileName() == file) {
                at->RemoveCommandHandler();
                ReleaseContextMenu(*at, true);
                at = contextMenus_.erase(at);
            } else {
                ++at;
            }
        // Lifts the suppression of context menus for this file. Restoring by name leaves that list
        // alone.
        suppressedFiles_.remove(file);
        SetResultText(result, kTROK);
        return;
    }
    auto at = FindIn(contextMenus_, [&](const TRContextualMenu& e) { return e.GetName() == name; });
    if (at == contextMenus_.end()) {
        SetResultText(result, kTRBadMenuName);
        return;
    }
    EraseContextMenu(contextMenus_, at);
    SetResultText(result, kTROK);
}

// Names need not be unique here, because building replaces by mode; the first match goes.
bool TRXMenuMgr::RestoreAltMenu(const std::string& name, fmx::Data& result, int32_t* mode)
{
    auto at = FindIn(altMenus_, [&](const TRRootMenu& e) { return e.GetName() == name; });
    if (at == altMenus_.end()) {
        SetResultText(result, kTRBadMenuName);
        return false;
    }
    // Read before the erase, which invalidates the iterator. Callers that don't need the mode pass
    // null.
    if (mode)
        *mode = at->GetMode();
    EraseBar(altMenus_, at);
    Reinstall();
    SetResultText(result, kTROK);
    return true;
}

bool TRXMenuMgr::RestoreAltContextMenu(const std::string& name, fmx::Data& result, int32_t* mode)
{
    auto at = FindIn(altContextMenus_, [&](const TRContextualMenu& e) { return e.GetName() == name; });
    if (at == altContextMenus_.end()) {
        SetResultText(result, kTRBadMenuName);
        return false;
    }
    if (mode)
        *mode = at->GetMode();
    EraseContextMenu(altContextMenus_, at);
    SetResultText(result, kTROK);
    return true;
}

// Empties all four lists and hands the menu bar back. The installed copy goes first with its
// records kept; the loops then drop the records through the listed entries before each list is
// cleared.
void TRXMenuMgr::RemoveAllMenus()
{
    // Must precede UninstallMenu, which would otherwise keep the frozen copy and return early.
    frozen_ = false;  // the host must get its own bar back
    UninstallMenu(false);
    for (TRRootMenu& e : mainMenus_)
        ReleaseMenuBar(e, true);
    mainMenus_.clear();
    for (TRRootMenu& e : altMenus_)
        ReleaseMenuBar(e, true);
    altMenus_.clear();
    for (auto* list : {&contextMenus_, &altContextMenus_}) {
        for (TRContextualMenu& e : *list)
            ReleaseContextMenu(e, true);
        list->clear();
    }
    InstallMenu(true);
    ReleaseFileMakerMenu();
}

// Returns false without calling f when file, layout or mode can't be read.
bool TRXMenuMgr::ForEachApplicableMenu(const std::function<bool(TRContextualMenu&)>& f)
{
    std::string file, layout;
    int32_t mode = 0;
    if (!front_.FileName(file) || !front_.LayoutName(layout) || !front_.Mode(mode))
        return false;
    return ForEachApplicableMenuIn(file, layout, mode, f);
}

// An empty name switches the fallback off, as RunMenuScript skips an empty error script.
void TRXMenuMgr::SetErrScript(const std::string& name, fmx::Data& result)
{
    errorScript_ = name;
    SetResultText(result, kTROK);
}

// Holds the last menu script that was started successfully; a run of the error script does not
// change it.
void TRXMenuMgr::GetLastScript(fmx::Data& result) const { SetResultUtf8(result, lastScript_); }

// The menu name is the text before the first colon, so "Bar:2:1" looks up "Bar". A location
// without a colon names no item and gives null.
TRFMMenu* TRXMenuMgr::FindMenuByLocation(const std::string& location, bool* isMainBar)
{
    *isMainBar = false;
    size_t colon = location.find(':');
    return colon == std::string::npos ? nullptr : FindMenuByName(location.substr(0, colon), isMainBar);
}

// An invalid location is reported through the result while the method returns true; false comes
// from a failed insertion.
bool TRXMenuMgr::SetItem(const std::string& location, const std::string& code, bool replace, fmx::Data& result)
{
    TRMenuHandle menu = nullptr;
    uint16_t index = 0;
    bool onlyMenus = false;
    TRItemLocation parsed;
    // Shifts the level computed below: three indexes give level 2 in a main bar and 3 in a context
    // menu.
    bool isMainBar = false;
    if (!ResolveItemLocation(location, &menu, &index, &onlyMenus, replace) || !TRParseItemLocation(location, parsed) ||
        !FindMenuByLocation(location, &isMainBar)) {
        SetResultText(result, kTRInvalidMenuItem);
        return true;
    }
    // Each index but the last leads one level down from the named menu.
    insertionLevel_ = int(parsed.indexes.size()) - (isMainBar ? 1 : 0);
    if (!InsertItemFromCode(code, menu, index, replace, onlyMenus, result))
        return false;
    // Menus are shared with the installed copy; a change of the bar itself needs a new copy.
    Reinstall();
    return true;
}

bool TRXMenuMgr::RemoveItem(const std::string& location, fmx::Data& result)
{
    TRMenuHandle menu = nullptr;
    uint16_t index = 0;
    bool onlyMenus = false;
    // The order matters: menu and index are valid only after the location is resolved, and the
    // singleton may be used only if it exists.
    bool ok = ResolveItemLocation(location, &menu, &index, &onlyMenus, true) && TRDynamicItems::Exists() &&
              TRDynamicItems::GetInstance().RemoveItem(menu, index);
    SetResultText(result, ok ? kTROK : kTRInvalidMenuItem);
    return ok;
}

// Returns true only if the requested script itself was started, so a successful error script still
// gives false.
bool TRXMenuMgr::RunMenuScript(const std::string& scriptName, const std::string& userString)
{
    lastItemString_ = userString;
    // The file of the installed bar has priority over the front file, which is asked only when
    // there is no bar or the bar names no file.
    std::string file = installed_ ? installed_->GetFileName() : "";
    if (file.empty() && !front_.FileName(file))
        return false;
    if (PerformScriptInFile(file, scriptName, nullptr, ScriptRunCallback())) {
        lastScript_ = scriptName;
        return true;
    }
    // The alert is the last resort: it appears if no error script is set or if that one can't be
    // run either.
    if (errorScript_.empty() || !PerformScriptInFile(file, errorScript_, nullptr, ScriptRunCallback()))
        ShowScriptNotFoundAlert(scriptName);
    return false;
}
