// The Windows implementations of the host objects come with the session, database, window,
// layout and script bodies over the host function table; until they are registered the registry
// holds the host function table only.
#include "fmx/AccessMgr.h"

namespace fmx {

void RegisterPlatformImplementations(AccessMgr&) {}

}  // namespace fmx
