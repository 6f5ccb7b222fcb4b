// A file system without locks, played for the program that links RefusedFileLocks.cpp: that file
// stands in for the system's flock, and refuses every lock while told to.
#pragma once

// From now on flock fails with `error` (ENOLCK, EOPNOTSUPP...) on every file, the lock files and
// the temporaries alike; 0 lets them be locked again.
void RefuseFileLocks(int error);
