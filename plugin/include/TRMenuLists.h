// The menus scripts have built, and the fixed orders in which the one that applies is found.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TRMenu.h"

// The main bars in build order, with indexes by context (file, layout and mode) and by name that
// follow every change made through it: the first bar of a context or of a name is found without a
// walk.
class TRBarList {
public:
    using iterator = std::list<TRRootMenu>::iterator;
    using const_iterator = std::list<TRRootMenu>::const_iterator;

    iterator begin() { return bars_.begin(); }
    iterator end() { return bars_.end(); }
    const_iterator begin() const { return bars_.begin(); }
    const_iterator end() const { return bars_.end(); }
    bool empty() const { return bars_.empty(); }
    size_t size() const { return bars_.size(); }

    void push_back(const TRRootMenu& bar);
    iterator erase(iterator at);
    void clear();
    // The first bar, in build order, with exactly this context; end() for none.
    iterator FindFirstWithContext(const std::string& file, const std::string& layout, int32_t mode);
    // The first bar, in build order, of this name (compared byte for byte); end() for none.
    iterator FindFirstNamed(const std::string& name);

private:
    // A context, owned as the index's key or viewed for a lookup.
    struct Context {
        std::string file, layout;
        int32_t mode;
    };
    struct ContextView {
        std::string_view file, layout;
        int32_t mode;
    };
    struct ContextHash {
        using is_transparent = void;
        size_t operator()(const ContextView& c) const noexcept;
        size_t operator()(const Context& c) const noexcept { return (*this)(View(c)); }
    };
    struct ContextEqual {
        using is_transparent = void;
        bool operator()(const ContextView& a, const ContextView& b) const noexcept
        {
            return a.mode == b.mode && a.file == b.file && a.layout == b.layout;
        }
        bool operator()(const Context& a, const Context& b) const noexcept { return (*this)(View(a), View(b)); }
        bool operator()(const Context& a, const ContextView& b) const noexcept { return (*this)(View(a), b); }
        bool operator()(const ContextView& a, const Context& b) const noexcept { return (*this)(a, View(b)); }
    };
    static ContextView View(const Context& c) { return {c.file, c.layout, c.mode}; }
    static ContextView ViewOf(const TRRootMenu& bar) { return {bar.GetFileName(), bar.GetLayoutName(), bar.GetMode()}; }

    std::list<TRRootMenu> bars_;
    // The bars of each context and of each name, in build order.
    std::unordered_map<Context, std::vector<iterator>, ContextHash, ContextEqual> byContext_;
    std::unordered_map<std::string, std::vector<iterator>> byName_;
};

class TRMenuLists {
public:
    // The main bar for a file, layout and mode: exact context first, then any mode, then any
    // layout, then the alternative bars; none in Layout mode.
    TRRootMenu* FindMenuForContext(const std::string& file, const std::string& layout, int32_t mode);
    TRRootMenu* FindAltMenu(int32_t mode);
    // Whether a context-menu rule applies at the point (v, h) of the layout; `entry` is the menu to
    // show, null when the host's context menu is only to be suppressed.
    bool FindContextMenuAt(const std::string& file, const std::string& layout, int32_t mode, int16_t v, int16_t h,
                           TRContextualMenu** entry);
    // Offers the context menus that apply in the context to f until it accepts one; in Layout mode
    // none applies.
    bool ForEachApplicableMenuIn(const std::string& file, const std::string& layout, int32_t mode,
                                 const std::function<bool(TRContextualMenu&)>& f);
    // A context menu by name, else a main bar by name (then isMainBar is set); alternative menus
    // are not searched.
    TRFMMenu* FindMenuByName(const std::string& name, bool* isMainBar);

    // Marks the file's host context menus as suppressed (once).
    void RemoveFMContextMenus(const std::string& file);
    bool IsSuppressed(const std::string& file) const;

protected:
    TRBarList mainMenus_;
    std::list<TRRootMenu> altMenus_;
    std::list<TRContextualMenu> altContextMenus_;
    std::list<TRContextualMenu> contextMenus_;
    std::list<std::string> suppressedFiles_;
};
