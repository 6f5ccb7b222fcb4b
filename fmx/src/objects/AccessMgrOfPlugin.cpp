// The registry of the plug-in's own host, as fmx::Plugin describes it.
#include "fmx/AccessMgr.h"
#include "fmx/Plugin.h"

namespace fmx {

AccessMgr& AccessMgr::CreateInstance(const ExternCallBlock& block)
{
    return CreateInstance(block, BoundHost{Plugin::GetHostExtnVersion(), Plugin::GetHostVersion(),
                                           Plugin::GetInstanceHandle()});
}

}  // namespace fmx
