// The plug-in's one log: started and stopped by the framework, written by every part of the
// plug-in through LogPrintf, which does nothing while no log is open.
#pragma once

#include <cstdint>
#include <ctime>

#include "fmx/FilePath.h"

namespace __Corvid__ {

class LogStream;

// Mode 2 stops the open log; otherwise opens one (mode 1 empties the file) unless one is open.
bool StartLog(const fmx::FilePath& path, int32_t mode, int32_t limit, bool stamps, bool banner);
// False when no log is open; writes an empty record and the stop line when asked.
bool StopLog(bool writeStopLine);
// One record, stamped when the log was started with stamps and the format is not empty; flushed.
// Answers 0, or the stream's result of the write or the flush that failed.
int LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The open log, or null.
LogStream* CurrentLog();

// The wall clock the log stamps its records with.
std::time_t LogClockNow();
// The system's name the log's start line ends with.
const char* LogSystemName();

}  // namespace __Corvid__
