// The few whole-file operations a safe save needs, on names from GetNativeFileName.
#pragma once

#include <cstdio>
#include <string>

namespace __Corvid__ {

// Writes all bytes, flushes them and asks the system to put them on disk; closes the file.
bool WriteAndClose(FILE* file, const std::string& bytes);
// Replaces (or creates) to by from in one step.
bool ReplaceNativeFile(const std::string& from, const std::string& to);
bool NativeFileExists(const std::string& name);
void RemoveNativeFile(const std::string& name);

} // namespace __Corvid__
