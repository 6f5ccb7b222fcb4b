// Test side of the Process Manager: who the current process is and where the registry lives.
#pragma once

#include <mac/Processes.h>

#include <string>
#include <vector>

namespace mac::testing {

// The current process's type, creator, name and bundle (a Mac path in the File Manager's
// sandbox). Without a call: 'APPL', an unknown creator, the program's name and no bundle. Set it
// before the process starts listening for Apple events: the registry entry is named by it.
void SetCurrentProcessIdentity(OSType type, OSType creator, const std::string& name,
                               const std::string& bundlePath);
// The registry folder: by default <TMPDIR or /tmp>/com.kestro.processes.<uid>. Tests give each
// run a folder of its own; it is made with mode 0700 when missing.
void SetProcessRegistryFolder(const std::string& folder);
std::string ProcessRegistryFolder();

// Each SetFrontProcessWithOptions call as one line: "SetFrontProcessWithOptions(<low word>,<options>)".
std::vector<std::string> FrontProcessRequests();
void ResetFrontProcessRequests();

} // namespace mac::testing
