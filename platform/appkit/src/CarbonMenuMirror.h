// The Carbon menu behind an AppKit menu: made at the first look, then one menu with it. Each
// AppKit change first takes in what Carbon calls changed in its items (hidden, texts), then
// rewrites the Carbon items at once, so Carbon calls always meet the items AppKit shows. What the
// host's AppKit answers through its private lookup.
#pragma once

#include "appkit/AppKit.h"

namespace appkit {

MenuRef CarbonMenuOf(NSMenu& menu);
// Before an AppKit change: the Carbon side's hidden items and item texts go into the menu's items.
void TakeCarbonEdits(NSMenu& menu);
// An AppKit menu over an existing Carbon menu (retained), as an application's Carbon menus appear
// in its AppKit main menu: the lookup answers that menu as it is.
std::shared_ptr<NSMenu> MenuDrawnByCarbon(MenuRef carbon, const std::string& title);

}  // namespace appkit
