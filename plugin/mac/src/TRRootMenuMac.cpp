// What an installed bar gives back to the host's application menu items.
#include "TRBarInstall.h"
#include "TRMenu.h"

void TRRootMenu::RestoreApplicationMenuItems() { TRRestoreApplicationMenuItems(*this); }
