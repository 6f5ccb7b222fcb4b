// A file system without locks, played for the program that links RefusedFileLocks.cpp: that file
// stands in for the system's flock, and refuses the locks beside saved files while told to.
#pragma once

// From now on flock fails with `error` (ENOLCK, EOPNOTSUPP...) on files named "*.lock"; 0 lets
// them be locked again. The temporaries' own locks are left to the shared helper that makes them.
void RefuseFileLocks(int error);
