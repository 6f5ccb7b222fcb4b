// Conversions between fmx::FilePath and the host's own path object (three host texts: scheme,
// folder with every component ended by U+E000, name).
#pragma once

#include "fmx/FilePath.h"

namespace fmx {

// The host's texts hold the file system's names; the path holds them escaped as in its text form
// ("%" as %25, "/" as %2F, bytes 1 to 31 as %XX), so each converts back to the other unchanged.

// "filemac" and "fmnet" paths (and, from interface version 51, "file" paths, taken as "filemac");
// false for other schemes or texts that are no valid path.
bool FromUniversalPath(FilePath& path, const void* hostPath);
// Kinds 1 and 3 with a name only; the host path must be constructed. False for a name the host
// cannot hold as it is: an escape of a NUL or of a stray UTF-8 byte, bytes the host reads in
// another form, or U+E000 (its separator) inside a folder name.
bool ToUniversalPath(const FilePath& path, void* hostPath);

}  // namespace fmx
