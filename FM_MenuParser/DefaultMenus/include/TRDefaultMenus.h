// The host's own main menu bars as menu code, for every host version and edition the plug-in
// supports: the bar of Browse and Preview mode and the bar of Find mode.
#pragma once

#include <cstdint>

// Who the running host is, as the host binding knows it.
struct TRHostIdentity {
    int16_t extnVersion;  // normalised host interface version
    uint8_t hostVersion;  // the host's version digit
    uint8_t appType;      // host application type: 1 Pro, 0 Advanced, 2 Runtime
};

// Answers the running host's identity; false while there is none.
using TRHostIdentitySource = bool (*)(TRHostIdentity* identity);

// The host binding installs the source that the lookups below ask; null removes it.
void TRSetHostIdentitySource(TRHostIdentitySource source);

// Slot 0 to 32 of the running host's bars, or -1 when the host has none (or is unknown).
int16_t TRGetDefaultMenuIndex();
// The running host's bars, or null when it has none. The texts live as long as the program.
const char* TRGetDefaultMenuCode();
const char* TRGetDefaultFindMenuCode();
