// The menus scripts have built, and the fixed orders in which the one that applies is found.
#pragma once

#include <functional>
#include <list>
#include <string>

#include "TRMenu.h"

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
    std::list<TRRootMenu> mainMenus_;
    std::list<TRRootMenu> altMenus_;
    std::list<TRContextualMenu> altContextMenus_;
    std::list<TRContextualMenu> contextMenus_;
    std::list<std::string> suppressedFiles_;
};
