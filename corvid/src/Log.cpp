/*
 * Keeps one process-wide log behind free functions: StartLog creates the stream, LogPrintf formats
 * a record into it and flushes, and StopLog closes and drops it. With no log open LogPrintf
 * returns 0 and StopLog false, so callers need no check of their own. The stamp setting is shared
 * by later records and is taken over at the start of StartLog, even when that call then fails.
 */
#include "corvid/Log.h"

#include "corvid/DeferredTaskMgr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "corvid/LogStream.h"

namespace __Corvid__ {

namespace {

std::unique_ptr<LogStream> gLog;
bool gStamps = false;

std::tm LocalNow()
{
    std::time_t now = LogClockNow();
    std::tm fields{};
#if defined(_WIN32)
    // The Windows function takes the result first, the POSIX one the time first.
    localtime_s(&fields, &now);
#else
    localtime_r(&now, &fields);
#endif
    return fields;
}

// The ctime text of now without its line break ("Mon Mar  5 14:09:02 2007").
std::string CTimeNow()
{
    static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm fields = LocalNow();
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[fields.tm_wday % 7],
                  kMonths[fields.tm_mon % 12], fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec,
                  fields.tm_year + 1900);
    return text;
}

// "05.03.2007 14:09:02" in local time.
std::string Stamp()
{
    std::tm fields = LocalNow();
    char text[64];
    std::snprintf(text, sizeof text, "%.2d.%.2d.%d %.2d:%.2d:%.2d", fields.tm_mday, fields.tm_mon + 1,
                  fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

}  // namespace

LogStream* CurrentLog() { return gLog.get(); }

bool StartLog(const fmx::FilePath& path, int32_t mode, int32_t limit, bool stamps, bool banner)
{
    gStamps = stamps;
    if (mode == LogStream::kModeStop)
        return StopLog(true);
    // An open log is kept, not replaced; only the stamp setting has changed by now.
    if (gLog)
        return false;
    try {
        // A limit of 0 asks for the largest one. The constructor throws when the file cannot be
        // opened, which leaves gLog empty.
        gLog = std::make_unique<LogStream>(path, limit == 0 ? LogStream::kMaxLimit : limit, mode);
    } catch (...) {
        return false;
    }
    // Tasks that fail are told in the log (nothing is written while no log is open).
    DeferredTaskMgr::SetFailureReporter([](const char* text) { LogPrintf("%s", text); });
    if (banner)
        LogPrintf("Log started at %s", CTimeNow().c_str());
    return true;
}

bool StopLog(bool writeStopLine)
{
    if (!gLog)
        return false;
    if (writeStopLine) {
        gLog->Write("", 0);  // an empty record, never stamped
        LogPrintf("Log stopped at %s", CTimeNow().c_str());
    }
    try {
        gLog->Close();
    } catch (...) {
        return false;
    }
    gLog.reset();
    return true;
}

int LogPrintf(const char* format, ...)
{
    if (!gLog || !format)
        return 0;
    // Longer text is cut at kMaxRecord bytes, with room for the closing zero.
    char text[LogStream::kMaxRecord + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        text[0] = 0;
    // The format decides, not the text: an empty string printed through "%s" still gets a stamp. A
    // stamp such as "[05.03.2007 14:09:02] - " takes 24 bytes of the record bound that Printf
    // applies again.
    int32_t written = (gStamps && *format) ? gLog->Printf("[%s] - %s", Stamp().c_str(), text)
                                           : gLog->Write(text, std::strlen(text));
    int32_t flushed = gLog->Flush();
    return written != 0 ? written : flushed;  // a failed write is not hidden by the next flush
}

}  // namespace __Corvid__
