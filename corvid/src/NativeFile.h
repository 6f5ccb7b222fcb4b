// The few whole-file operations a safe save needs, on names from GetNativeFileName. The bodies
// are per system (posix/, win/).
#pragma once

#include <cstdio>
#include <string>

namespace __Corvid__ {

enum class NativeReadResult { kRead, kMissing, kNotAFile, kFailed };

// Reads the whole file in one go. A folder or other non-file is kNotAFile, nothing read.
NativeReadResult ReadNativeFile(const std::string& name, std::string& bytes);
// Writes all bytes, flushes them and asks the system to put them on disk; closes the file.
bool WriteAndClose(FILE* file, const std::string& bytes);
// Creates and opens for writing a new file with a unique name beside near: it must not exist
// before and is never reached through a link. Null when no such file can be made.
FILE* CreateUniqueTemporary(const std::string& near, std::string& temporaryName);
// The file a name finally stands for when it is a symbolic link (or a chain of them), so that a
// save replaces the target and keeps the link; the name itself otherwise.
std::string ResolveLinks(const std::string& name);
// Replaces (or creates) to by from in one step, and makes the new name last through a power loss.
bool ReplaceNativeFile(const std::string& from, const std::string& to);
bool NativeFileExists(const std::string& name);
// Exists and is a plain file (not a folder or device).
bool IsPlainNativeFile(const std::string& name);
void RemoveNativeFile(const std::string& name);

} // namespace __Corvid__
