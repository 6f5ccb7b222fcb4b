// The Carbon menu behind an AppKit menu: made at the first look, its items brought in line with
// the AppKit items whenever they changed since the last look. What the host's AppKit answers
// through its private lookup.
#pragma once

#include "appkit/AppKit.h"

namespace appkit {

MenuRef CarbonMenuOf(NSMenu& menu);
// An AppKit menu over an existing Carbon menu (retained), as an application's Carbon menus appear
// in its AppKit main menu: the lookup answers that menu as it is.
std::shared_ptr<NSMenu> MenuDrawnByCarbon(MenuRef carbon, const std::string& title);

}  // namespace appkit
