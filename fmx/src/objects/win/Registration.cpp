// The Windows implementations of the five host object classes.
#include "WinImps.h"
#include "fmx/AccessMgr.h"

namespace fmx {

void RegisterPlatformImplementations(AccessMgr& registry)
{
    registry.Register(kSessionClass, new win::WinSessionImp);
    registry.Register(kDatabaseClass, new win::WinDatabaseImp);
    registry.Register(kWindowClass, new win::WinWindowImp);
    registry.Register(kLayoutClass, new win::WinLayoutImp);
    registry.Register(kScriptClass, new win::WinScriptImp);
}

}  // namespace fmx
