// AppKit's private lookup from a menu to its Carbon menu, in an image of its own so that a host
// can have it or not ("__NSGetCarbonMenu" on the Mac).
#include "../src/CarbonMenuMirror.h"

extern "C" __attribute__((visibility("default"))) MenuRef NSGetCarbonMenuImpl(appkit::NSMenu* menu) __asm__("_NSGetCarbonMenu");

MenuRef NSGetCarbonMenuImpl(appkit::NSMenu* menu) { return menu ? appkit::CarbonMirror::Of(*menu) : nullptr; }
