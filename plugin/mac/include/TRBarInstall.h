// Making a custom bar the menu bar: the installed copy of a bar with its trailing hidden item, the
// host's application menu, Help items and Quit, Hide and Preferences texts moved into it, and
// given back when it goes.
#pragma once

#include <memory>

#include "TRMenu.h"
#include "mac/CarbonEvents.h"
#include "mac/Menus.h"

// A copy of the entry's bar (sharing its menus) that ends with the hidden item "Hidden", whose
// empty submenu runs `onDispose` with the copy's menu as data when the copy goes. Null on failure.
std::unique_ptr<TRRootMenu> TRCreateInstalledCopy(const TRRootMenu& entry, EventHandlerUPP onDispose);

// Gives the root's Hide, Quit and Preferences items the host's texts and submenu kept in the copy.
void TRRestoreApplicationMenuItems(TRRootMenu& installed);
