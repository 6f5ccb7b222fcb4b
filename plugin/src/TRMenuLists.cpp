#include "TRMenuLists.h"

#include <algorithm>

namespace {

template <class Menu, class Pred>
Menu* First(std::list<Menu>& list, Pred pred)
{
    auto at = std::find_if(list.begin(), list.end(), pred);
    return at == list.end() ? nullptr : &*at;
}

template <class Menu>
Menu* OfMode(std::list<Menu>& list, int32_t mode)
{
    return First(list, [mode](const Menu& m) { return m.GetMode() == mode; });
}

// The alternative menu of the mode, else the one for any mode.
template <class Menu>
Menu* OfModeElseAny(std::list<Menu>& list, int32_t mode)
{
    Menu* found = OfMode(list, mode);
    return found ? found : OfMode(list, kTRModeAny);
}

}  // namespace

TRRootMenu* TRMenuLists::FindAltMenu(int32_t mode) { return OfMode(altMenus_, mode); }

TRRootMenu* TRMenuLists::FindMenuForContext(const std::string& file, const std::string& layout, int32_t mode)
{
    if (mode == kTRModeLayout)
        return nullptr;
    const std::string none;
    struct Rank {
        const std::string* layout;
        int32_t mode;
    } ranks[] = {{&layout, mode}, {&layout, kTRModeAny}, {&none, mode}, {&none, kTRModeAny}};
    for (const Rank& r : ranks) {
        auto matches = [&](const TRRootMenu& e) { return e.SameContext(*r.layout, file, r.mode); };
        if (TRRootMenu* found = First(mainMenus_, matches))
            return found;
    }
    return OfModeElseAny(altMenus_, mode);
}

bool TRMenuLists::FindContextMenuAt(const std::string& file, const std::string& layout, int32_t mode, int16_t v,
                                    int16_t h, TRContextualMenu** entry)
{
    *entry = nullptr;
    if (mode == kTRModeLayout)
        return false;
    const std::string none;
    struct Rank {
        const std::string* layout;
        int32_t mode;
        bool inZone;  // the zone must hold the point; else the menu must have no zone
    } ranks[] = {{&layout, mode, true}, {&layout, kTRModeAny, true}, {&layout, mode, false},
                 {&layout, kTRModeAny, false}, {&none, mode, false}, {&none, kTRModeAny, false}};
    for (const Rank& r : ranks) {
        *entry = First(contextMenus_, [&](const TRContextualMenu& e) {
            return e.SameContext(*r.layout, file, r.mode) &&
                   (r.inZone ? TRZoneContains(e.GetHotZone(), v, h) : TRZoneIsEmpty(e.GetHotZone()));
        });
        if (*entry)
            return true;
    }
    if (IsSuppressed(file))
        return true;
    *entry = OfModeElseAny(altContextMenus_, mode);
    return *entry != nullptr;
}

bool TRMenuLists::ForEachApplicableMenuIn(const std::string& file, const std::string& layout, int32_t mode,
                                          const std::function<bool(TRContextualMenu&)>& f)
{
    if (mode == kTRModeLayout)
        return false;  // no custom context menu applies, so none of their keys does
    const std::string none;
    struct Rank {
        const std::string* layout;
        int32_t mode;
        bool zoneless;  // only menus without a zone; else any zone
    } ranks[] = {{&layout, mode, true}, {&layout, kTRModeAny, true}, {&layout, mode, false},
                 {&layout, kTRModeAny, false}, {&none, mode, false}, {&none, kTRModeAny, false}};
    for (const Rank& r : ranks)
        for (TRContextualMenu& e : contextMenus_)
            if (e.SameContext(*r.layout, file, r.mode) && (!r.zoneless || TRZoneIsEmpty(e.GetHotZone())) && f(e))
                return true;
    for (int32_t m : {mode, int32_t(kTRModeAny)})
        if (TRContextualMenu* alt = OfMode(altContextMenus_, m); alt && f(*alt))
            return true;
    return false;
}

TRFMMenu* TRMenuLists::FindMenuByName(const std::string& name, bool* isMainBar)
{
    *isMainBar = false;
    if (TRContextualMenu* c = First(contextMenus_, [&](const TRContextualMenu& e) { return e.GetName() == name; }))
        return c;
    TRRootMenu* bar = First(mainMenus_, [&](const TRRootMenu& e) { return e.GetName() == name; });
    *isMainBar = bar != nullptr;
    return bar;
}

void TRMenuLists::RemoveFMContextMenus(const std::string& file)
{
    if (!IsSuppressed(file))
        suppressedFiles_.push_back(file);
}

bool TRMenuLists::IsSuppressed(const std::string& file) const
{
    return std::find(suppressedFiles_.begin(), suppressedFiles_.end(), file) != suppressedFiles_.end();
}
