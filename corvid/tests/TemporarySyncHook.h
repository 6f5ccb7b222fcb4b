// A save caught between writing its new file and putting it in place, for the program that links
// TemporarySyncHook.cpp: that file stands in for the system's fsync and, on the new file of a
// save (a name holding ".tmp-"), runs a step of the test's own first.
#pragma once

#include <functional>

// From now on every sync of a save's new file runs step first; an empty step stops that.
void BeforeTemporarySync(std::function<void()> step);
