/*
 * Fills in the host's versions and application type when a plug-in exists, answers false
 * otherwise, and registers that function as the identity source.
 */
#include "TRHostIdentity.h"

#include "TRDefaultMenus.h"
#include "fmx/Plugin.h"

bool TRPluginHostIdentity(TRHostIdentity* identity)
{
    if (!identity || !fmx::Plugin::Exists())
        return false;
    identity->extnVersion = fmx::Plugin::GetHostExtnVersion();
    identity->hostVersion = fmx::Plugin::GetHostVersion();
    identity->appType = fmx::Plugin::GetHostAppType();
    return true;
}

void TRUsePluginHostIdentity() { TRSetHostIdentitySource(&TRPluginHostIdentity); }
