// The system library's own file functions (fopen, the standard file streams, rename) take the
// same POSIX paths as the File Manager. On these machines such a path lies inside the File
// Manager's sandbox; this gives the name under which the machine's file functions reach it.
#pragma once

#include <string>

// The machine's name for a Mac POSIX path (UTF-8); empty when the path is not absolute.
std::string MacPosixPathToHostPath(const char* posixPath);
