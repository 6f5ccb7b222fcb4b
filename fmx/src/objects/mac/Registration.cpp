/*
 * Registers a new Mac implementation for each of five object classes; MacScriptImp::Perform relies
 * on these exact types when it casts.
 */
#include "MacImps.h"
#include "fmx/AccessMgr.h"

namespace fmx {

void RegisterPlatformImplementations(AccessMgr& registry)
{
    registry.Register(kSessionClass, new mac::MacSessionImp);
    registry.Register(kDatabaseClass, new mac::MacDatabaseImp);
    registry.Register(kWindowClass, new mac::MacWindowImp);
    registry.Register(kLayoutClass, new mac::MacLayoutImp);
    registry.Register(kScriptClass, new mac::MacScriptImp);
}

}  // namespace fmx
