/*
 * Finds the menu that applies to a file, layout and mode, or that bears a name. Bars are kept in
 * order of arrival, with two hash indexes from context and from name to iterators into that list;
 * adding, erasing and clearing keep all three in step. Lookups go from the most specific context
 * to the most general and then to the alternative menus, which are chosen by mode alone. Layout
 * mode gets no menu from the context lookups.
 */
#include "TRMenuLists.h"

#include <algorithm>

namespace {

// The pointer stays good until its entry is erased, since std::list does not move its elements.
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

// Lookups pass a ContextView while the index stores a Context with its own strings, so equal parts
// must hash alike in both forms.
size_t TRBarList::ContextHash::operator()(const ContextView& c) const noexcept
{
    const std::hash<std::string_view> text;
    return (text(c.file) * 31 + text(c.layout)) * 31 + size_t(c.mode);
}

namespace {

// Adds a bar at the end of its key's bars; on failure the index is as it was.
template <class Index, class View, class MakeKey>
void AddToIndex(Index& index, const View& key, TRBarList::iterator at, MakeKey makeKey)
{
    auto found = index.find(key);
    try {
        if (found == index.end())
            found = index.emplace(makeKey(), std::vector<TRBarList::iterator>()).first;
        found->second.push_back(at);
    } catch (...) {
        // If the key was added but push_back threw, an empty vector is left behind. It has to go,
        // because the finders call front() on whatever they find.
        if (found != index.end() && found->second.empty())
            index.erase(found);
        throw;
    }
}

// The bar must be listed under its key if the key exists, since erasing end() is undefined. A key
// goes with its last bar, so no vector in an index is empty.
template <class Index, class View>
void RemoveFromIndex(Index& index, const View& key, TRBarList::iterator at)
{
    auto found = index.find(key);
    if (found == index.end())
        return;
    std::vector<TRBarList::iterator>& same = found->second;
    same.erase(std::find(same.begin(), same.end(), at));
    if (same.empty())
        index.erase(found);
}

}  // namespace

void TRBarList::push_back(const TRRootMenu& bar)
{
    iterator at = bars_.insert(bars_.end(), bar);
    // The view is taken from the stored copy, not from the caller's bar, and is used only while
    // that copy is in the list.
    const ContextView c = ViewOf(*at);
    try {
        AddToIndex(byContext_, c, at, [&] { return Context{std::string(c.file), std::string(c.layout), c.mode}; });
    } catch (...) {
        // A bar the indexes do not know is no bar of the list.
        bars_.erase(at);
        throw;
    }
    try {
        AddToIndex(byName_, at->GetName(), at, [&] { return at->GetName(); });
    } catch (...) {
        // The context entry is undone before the bar is erased, because its key is read through
        // the bar.
        RemoveFromIndex(byContext_, c, at);
        bars_.erase(at);
        throw;
    }
}

TRBarList::iterator TRBarList::erase(iterator at)
{
    // The keys are worked out again from the bar, so its context and name must still be those it
    // was added under. Both indexes let go of the iterator before the erase makes it invalid.
    RemoveFromIndex(byContext_, ViewOf(*at), at);
    RemoveFromIndex(byName_, at->GetName(), at);
    return bars_.erase(at);
}

void TRBarList::clear()
{
    byContext_.clear();
    byName_.clear();
    bars_.clear();
}

TRBarList::iterator TRBarList::FindFirstWithContext(const std::string& file, const std::string& layout, int32_t mode)
{
    auto found = byContext_.find(ContextView{file, layout, mode});
    return found == byContext_.end() ? bars_.end() : found->second.front();
}

TRBarList::iterator TRBarList::FindFirstNamed(const std::string& name)
{
    auto found = byName_.find(name);
    return found == byName_.end() ? bars_.end() : found->second.front();
}

TRRootMenu* TRMenuLists::FindAltMenu(int32_t mode) { return OfMode(altMenus_, mode); }

// For layout "L" in browse mode the order is L with browse, L with any mode, no layout with
// browse, no layout with any mode, then the alternative menus. Among bars of equal context the
// first one added wins.
TRRootMenu* TRMenuLists::FindMenuForContext(const std::string& file, const std::string& layout, int32_t mode)
{
    if (mode == kTRModeLayout)
        return nullptr;
    const std::string none;
    struct Rank {
        const std::string* layout;
        int32_t mode;
    } ranks[] = {{&layout, mode}, {&layout, kTRModeAny}, {&none, mode}, {&none, kTRModeAny}};
    for (const Rank& r : ranks)
        if (auto found = mainMenus_.FindFirstWithContext(file, *r.layout, r.mode); found != mainMenus_.end())
            return &*found;
    return OfModeElseAny(altMenus_, mode);
}

// A menu whose zone holds the point beats one without a zone, even if the zoned one is for any
// mode and the other for this very mode. Zones count only in the ranks of the given layout; the
// fallbacks without a layout take zoneless menus.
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
    // True with a null entry means that the file's context menus are suppressed and no custom one
    // takes their place; false means that nothing applies. Suppression therefore also hides the
    // alternative menus, but not the file's own menus found above.
    if (IsSuppressed(file))
        return true;
    *entry = OfModeElseAny(altContextMenus_, mode);
    return *entry != nullptr;
}

// Offers menus to f until it returns true. The same menu can come twice: a zoneless one for the
// layout and mode matches the first rank and again the third, which takes any zone. So f must bear
// repeated calls for a menu it has turned down.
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

// Context menus win over bars of the same name. The flag tells the caller which derived type the
// returned pointer has.
TRFMMenu* TRMenuLists::FindMenuByName(const std::string& name, bool* isMainBar)
{
    *isMainBar = false;
    if (TRContextualMenu* c = First(contextMenus_, [&](const TRContextualMenu& e) { return e.GetName() == name; }))
        return c;
    auto bar = mainMenus_.FindFirstNamed(name);
    *isMainBar = bar != mainMenus_.end();
    return *isMainBar ? &*bar : nullptr;
}

void TRMenuLists::RemoveFMContextMenus(const std::string& file)
{
    // Each file is listed once, however often it is suppressed.
    if (!IsSuppressed(file))
        suppressedFiles_.push_back(file);
}

bool TRMenuLists::IsSuppressed(const std::string& file) const
{
    return std::find(suppressedFiles_.begin(), suppressedFiles_.end(), file) != suppressedFiles_.end();
}
