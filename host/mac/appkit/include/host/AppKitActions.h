// The user commands that act on the host's AppKit side (listed in UserActions.h).
#pragma once

#include <string>
#include <vector>

#include "host/SimulatedHost.h"

namespace host {

// "appmenu [<index>]" and "scroll <window> <h> <v>"; answers the failure, or "".
std::string RunAppKitCommand(SimulatedHost& sim, const std::vector<std::string>& words);

}  // namespace host
