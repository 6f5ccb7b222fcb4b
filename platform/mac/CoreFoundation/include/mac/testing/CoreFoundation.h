// What tests use to inspect the CoreFoundation stand-in.
#pragma once

#include <mac/CFBase.h>

#include <string>
#include <vector>

// Number of CF objects alive now (constant strings and the booleans are not counted). Compare
// it before and after a piece of work to find leaked or over-released objects.
long CFTestGetLiveObjectCount(void);

// Calls refused since the last take, one line each ("CFArrayGetValueAtIndex: index 3 outside
// 0..3"): null or wrong-type references, bad ranges, changes to immutable objects. The
// platform would crash on most of them.
std::vector<std::string> CFTestTakeMisuses(void);

// Makes one later call of the named function fail as if the system could not make the object:
// the call after callsToSkip successful ones answers null (false, or nothing converted, for
// CFStringGetBytes, CFStringGetCString and CFURLGetFileSystemRepresentation). Every Create and
// Copy function can be made to fail.
void CFTestFailNextCall(const char* function, int callsToSkip = 0);
// Forgets failures asked for and not yet used.
void CFTestClearFailures(void);

// Forgets every preference domain kept in memory (unsaved changes included), so the next use
// reads the files again, as a new process would.
void CFTestForgetPreferences(void);
