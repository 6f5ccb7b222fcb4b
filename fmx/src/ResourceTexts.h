// Readers of the texts a plug-in bundle carries for the host: its 'STR#' name list and the
// version keys of its Info.plist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fmx/Plugin.h"

namespace fmx {

// The place (from 0) of wanted in a 'STR#' list (big-endian int16 count, then length-prefixed
// strings), compared bytewise; -1 when absent. A list cut short is read up to the cut.
int16_t FindInStringList(const uint8_t* list, size_t size, const std::string& wanted);

// The version record from the Info.plist texts, each null when its key is missing: "%d.%d.%d" of
// the short version, then "%d" of the build (read only with a short version), and the stage word.
// Numbers too large for an int are taken at the int's limit.
VersionRecord VersionFromKeys(const char* shortVersion, const char* build, const char* stage);

}  // namespace fmx
