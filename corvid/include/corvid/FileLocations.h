// Where the plug-in keeps its files: the plug-in bundle's folder, the host application's bundle
// and three per-user folders with a folder of the plug-in's own inside. Each location is worked
// out on first use and kept for the rest of the process.
#pragma once

#include <cstdint>

#include <kstd/basic_buffer.h>

#include "fmx/FilePath.h"

namespace __Corvid__ {

enum UserFolderKind : int32_t { kUserPreferences = 0, kUserDocuments = 1, kUserAppSupport = 2 };

// The maker's reverse-domain prefix of the per-user folders.
constexpr char kMakerPrefix[] = "com.kestro.";

bool GetHostAppFolder(fmx::FilePath& path);
bool GetHostAppBundle(fmx::FilePath& path);
bool GetPlugInFolder(fmx::FilePath& path);
bool GetPlugInBundle(fmx::FilePath& path);
// Appends the bundle's (or module's) file name, whole or without its extension.
bool AppendPlugInFileName(kstd::basic_buffer<char>& out, bool withoutExtension);
// Sets path to the user folder of a kind; creates its missing folders when asked, else tests
// that it exists.
bool GetUserFolder(int32_t kind, fmx::FilePath& path, bool create);
// prefix, "major.minor-", the host type's code, "generation.minor", suffix.
void GetVersionTag(kstd::basic_buffer<char>& out, const char* prefix, const char* suffix);

// Forgets the locations worked out so far (a new plug-in in the same process, and tests).
void ResetFileLocations();

}  // namespace __Corvid__
