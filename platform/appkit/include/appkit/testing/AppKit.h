// Test side of the AppKit model: build the host's application menu, open menus and choose
// items as the user does, send mouse-downs, make the private Carbon-menu lookup available, give
// image files EXIF data, and read everything back.
#pragma once

#include <appkit/AppKit.h>

#include <string>
#include <vector>

namespace appkit::testing {

// The host's application menu, as the host makes it: "About <app>", a separator, then the host's
// last nine items: "Preferences...", a separator, "Services" (a submenu), a separator,
// "Hide <app>", "Hide Others", "Show All", a separator, "Quit <app>". The items send their
// actions ("cmdAbout:", "cmdPreferences:", "hide:", "hideOtherApplications:",
// "unhideAllApplications:", "cmdQuit:") to `target`; the menu's delegate is `delegate`. It becomes
// the submenu of item 0 of a new main menu whose last item is a "Help" menu with one item.
struct HostMenuSpec {
    std::string appName = "FileMaker Pro";
    NSObject* target = nullptr;
    NSMenuDelegate* delegate = nullptr;
};
std::shared_ptr<NSMenu> InstallHostApplicationMenu(const HostMenuSpec& spec);
// The number of the host's own items at the end of its application menu.
constexpr long kHostLastItems = 9;

// The menu and its items, one line each, submenus indented below their item:
//   menu "Title"
//     0 "Open" action=open: key=o mask=0x100000 disabled alternate hidden data submenu
// Only what differs from a fresh item is written ("data": a represented object).
std::string DumpMenu(const NSMenu& menu);

// Opens a menu as the user does: the delegate updates it first.
void OpenMenu(NSMenu& menu);
// Chooses an item of a menu (as after opening it): a disabled or separator item does nothing
// and answers false; otherwise its action goes to its target, and the answer is the action's.
bool ChooseItem(NSMenu& menu, long index);

// A left (or right) mouse-down on a window, carrying a Carbon event.
void MouseDown(NSWindow& window, bool right, EventRef carbonEvent);

// Loads the image that defines the private lookup from an AppKit menu to its Carbon menu
// ("__NSGetCarbonMenu"), as a host whose AppKit has it does; without it the lookup is missing.
// An image stays loaded for the process.
bool LoadCarbonMenuLookup();
// The Carbon menu that mirrors an AppKit menu (what the private lookup answers).
MenuRef CarbonMenu(NSMenu& menu);

// Puts the host's own Carbon menus into the main menu after the application menu, in their order,
// in place of every other menu there: from then on the lookup answers those very menus.
void SetMainMenuCarbonMenus(const std::vector<MenuRef>& menus);

// Gives the image file at a path EXIF properties (retained); null takes them away.
void SetImageEXIFProperties(const std::string& path, CFDictionaryRef properties);

// Back to the start: no main menu, no windows, no observers, no posing class, no images.
void ResetAppKit();

}  // namespace appkit::testing
