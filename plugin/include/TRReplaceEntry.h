// Changing an item in place: the new entry takes the visible position of the old one.
#pragma once

#include <functional>

#include "TRNativeMenu.h"

class TRDynamicItems;

// Makes an entry at a visible position of the menu with `make`. With replace it takes the place
// of the entry there (a host list or a real item), which is taken out first: a change replaces one
// entry by one and so needs no room, and a menu that shows as many entries as it can takes it too.
// When `make` fails the old entry comes back where it was. `lists` is null for a menu without host
// lists. False when no entry was made.
bool TRMakeEntry(TRMenuHandle menu, long position, bool replace, TRDynamicItems* lists,
                 const std::function<bool()>& make);
