// The Carbon menu behind an AppKit menu: made at the first look, then one menu with it. Each
// AppKit change first takes in what Carbon calls changed in its items (hidden, texts), then
// changes the Carbon items alike at once (the item inserted, removed or changed; all of them when
// the two sides no longer match item for item), so Carbon calls always meet the items AppKit
// shows. What the host's AppKit answers through its private lookup.
#pragma once

#include "appkit/AppKit.h"

namespace appkit {

class CarbonMirror {
public:
    // The Carbon menu, its items rewritten when the menu changed since they were last.
    static MenuRef Of(NSMenu& menu);
    // Before an AppKit change: the Carbon side's hidden items and item texts go into the menu's items.
    static void TakeEdits(NSMenu& menu);
    // After an AppKit change: the Carbon side follows.
    static void ItemInserted(NSMenu& menu, long index);
    static void ItemRemoved(NSMenu& menu, long index);
    static void ItemChanged(NSMenu& menu, long index);
    static void TitleChanged(NSMenu& menu);
    // An AppKit menu over an existing Carbon menu (retained), as an application's Carbon menus
    // appear in its AppKit main menu: the lookup answers that menu as it is.
    static std::shared_ptr<NSMenu> DrawnByCarbon(MenuRef carbon, const std::string& title);
    // Releases what the menu holds of its Carbon side.
    static void Forget(NSMenu& menu);

private:
    // Whether the Carbon items match the AppKit ones one for one when the menu has `count` items.
    static bool Matches(const NSMenu& menu, long count);
    // Rewrites every item at the next look.
    static void Invalidate(NSMenu& menu);
    static void Rewrite(NSMenu& menu);
    static void WriteTitle(NSMenu& menu);
    // The item as a Carbon item after `after`; its text goes to the menu's mirrored texts there.
    static void InsertItem(NSMenu& menu, NSMenuItem& item, long after);
    static void RemoveItem(NSMenu& menu, long index);
};

}  // namespace appkit
