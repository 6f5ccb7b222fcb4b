// The running host's identity for the default menu bars, as the plug-in's binding knows it.
#pragma once

struct TRHostIdentity;

// Fills the identity from the plug-in's host (normalised interface version, version digit,
// application type); false before the plug-in knows its host.
bool TRPluginHostIdentity(TRHostIdentity* identity);
// Makes the default bars of the plug-in (TRGetDefaultMenuCode and its siblings) follow the
// plug-in's host. Call once the plug-in knows its host, before the default bars are read.
void TRUsePluginHostIdentity();
