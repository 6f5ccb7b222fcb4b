// The simulated host (56-2) with the plug-in's bundle loaded and its init call accepted, for the
// benchmarks that go through the plug-in's entry.
#pragma once

#include <cstdlib>
#include <string>

#include "host/SimulatedHost.h"

namespace bench {

// Aborts when the bundle does not load or the plug-in refuses the host.
inline host::SimulatedHost* NewHostWithPlugin(const char* profileRoot, const char* bundle)
{
    auto* s = new host::SimulatedHost(*host::FindProfile("56-2"), profileRoot);
    std::string error;
    if (!s->LoadPlugin(bundle, error) || s->Host().Init() < 50)
        std::abort();
    return s;
}

// The host with the plug-in, one database "Invoices.fmp12" with a layout "Entry" and a script
// "Run", and its window open on that layout.
inline host::SimulatedHost* NewHostWithInvoicesWindow(const char* profileRoot, const char* bundle)
{
    auto* s = NewHostWithPlugin(profileRoot, bundle);
    host::Database& db = s->Host().OpenDatabase("Invoices.fmp12");
    s->Host().AddLayout(db, "Entry");
    s->Host().AddScript(db, "Run");
    s->Objects().OpenWindow(db, "Invoices", db.FindLayout("Entry"));
    return s;
}

}  // namespace bench
