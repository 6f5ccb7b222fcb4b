// The Carbon menu behind an AppKit menu: made at the first look, its items brought in line with
// the AppKit items whenever they changed since the last look. What the host's AppKit answers
// through its private lookup.
#pragma once

#include "appkit/AppKit.h"

namespace appkit {

MenuRef CarbonMenuOf(NSMenu& menu);

}  // namespace appkit
