#include "TRHostHooks.h"

// Not wired yet: the host's windows are left alone.
bool InstallHostHooks() { return true; }
void RemoveHostHooks() {}
bool SubclassHostWindows() { return false; }
