// The native menu behind the menu model: a Carbon menu on the Mac, a Win32 menu on Windows. Each
// build supplies these operations; the shared core never looks inside a handle.
#pragma once

#include <memory>
#include <string>

typedef void* TRMenuHandle;

namespace trnative {

void RetainMenu(TRMenuHandle menu);
void ReleaseMenu(TRMenuHandle menu);
// The menu's title in UTF-8; empty when it has none.
std::string MenuTitle(TRMenuHandle menu);
// Calls f(submenu) for the menu itself and then, depth first in item order, every submenu.
void ForEachSubmenu(TRMenuHandle menu, void (*f)(TRMenuHandle submenu, void* argument), void* argument);
// Gives a bar its application menu at item 1 when it has none (builds without one do nothing).
void EnsureApplicationMenu(TRMenuHandle bar);
// Moves the item at a 1-based index into a menu of its own, the holder (null when the menu has no
// item there); false when the item cannot be moved.
bool DetachItem(TRMenuHandle menu, int index, TRMenuHandle& holder);
// Moves a detached item back to the index and lets go of its holder; false when it cannot go back
// (it is discarded then).
bool ReattachItem(TRMenuHandle holder, TRMenuHandle menu, int index);
// Lets go of a detached item and its holder as deleting the item from its menu would.
void DiscardItem(TRMenuHandle holder);
// Installs the application command handler on the menu when this build and host use one. The answer
// owns the installation: the handler goes when the last copy of it does. Null when none was installed.
std::shared_ptr<void> InstallCommandHandler(TRMenuHandle menu);

}  // namespace trnative
