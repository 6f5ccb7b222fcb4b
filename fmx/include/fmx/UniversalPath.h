// Conversions between fmx::FilePath and the host's own path object (three host texts: scheme,
// folder with every component ended by U+E000, name).
#pragma once

#include "fmx/FilePath.h"

namespace fmx {

// "filemac" and "fmnet" paths (and, from interface version 51, "file" paths, taken as "filemac");
// false for other schemes or texts that are no valid path. Components and the name are escaped as
// in the text form ("%" as %25, "/" as %2F, bytes 1 to 31 as %XX).
bool FromUniversalPath(FilePath& path, const void* hostPath);
// Kinds 1 and 3 with a name only; the host path must be constructed.
bool ToUniversalPath(const FilePath& path, void* hostPath);

}  // namespace fmx
