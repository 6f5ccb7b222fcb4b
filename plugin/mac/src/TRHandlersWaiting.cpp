// What waits for the manager's Carbon event wiring: without it no handlers are installed.
#include "TRPlugin.h"

bool TRInstallMenuEvents(TRMenuMgr&) { return false; }
TRApplMenuUpdateProc TRApplMenuUpdateCallback() { return nullptr; }
