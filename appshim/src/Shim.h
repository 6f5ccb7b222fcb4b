// What the pieces of libappshim share.
#pragma once

#include "appkit/AppKit.h"
#include "appshim/AppShim.h"

#define SHIM_EXPORT __attribute__((visibility("default")))

namespace appshim {

// The Carbon menu behind an AppKit menu through AppKit's private lookup; null when the lookup
// is missing or there is no menu.
MenuRef CarbonMenuOf(appkit::NSMenu* menu);

}  // namespace appshim
