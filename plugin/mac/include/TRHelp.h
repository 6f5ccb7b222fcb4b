// The host's Help-menu commands on the Mac.
#pragma once

#include <cstdint>

// Runs one of the host's Help-menu commands (134 to 152, not 140): the Help Viewer, a document
// in the host's folder or a page of the host vendor. False for any other command.
bool OpenFMHelp(int32_t command);
