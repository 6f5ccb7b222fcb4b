// The plug-in log's file: records one a line, bounded by a size limit past which the oldest
// lines are dropped. Results: 0 success, -1 an I/O error happened and the log was reopened,
// -2 not open, -3 an I/O error happened and the log could not be reopened (it is closed now),
// -4 end of the log, -5 read limit reached.
// Several processes may keep the same file open (hosts sharing one installation): every step that
// writes the file or changes its length holds a lock on the file, and starts from the file's end
// as it is then, so that their records land whole, one after another.
#pragma once

#include <cstdint>
#include <cstdio>

#include <kstd/basic_buffer.h>

#include "fmx/FMXBase.h"
#include "fmx/FilePath.h"

namespace __Corvid__ {

class LogStream {
public:
    enum : int32_t { kOK = 0, kReopened = -1, kNotOpen = -2, kClosed = -3, kEnd = -4, kReadLimit = -5 };
    enum : int32_t { kModeAppend = 0, kModeEmpty = 1, kModeStop = 2 };
    static constexpr int32_t kMinLimit = 65536;
    static constexpr int32_t kMaxLimit = 1 << 30;
    static constexpr int32_t kMaxRecord = 1024;
    static constexpr int32_t kMaxReadTotal = 0x100000;

    // Where ReadLines puts its lines.
    class OutBuff {
    public:
        virtual ~OutBuff() = default;
        virtual void Clear() = 0;
        virtual void Append(const char* bytes, size_t count) = 0;
    };

    // Opens the file; throws std::runtime_error "open log-file failed".
    LogStream(const fmx::FilePath& path, int32_t limit, int32_t mode);
    ~LogStream();
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    int32_t Open(const fmx::FilePath& path, int32_t limit, int32_t mode);
    int32_t Close();
    int32_t Write(const char* bytes, size_t count);
    int32_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t Flush();
    int32_t SetLimit(int32_t limit);
    // Whole lines from the read position; count < 0 reads all. At most kMaxReadTotal bytes of
    // lines per call (-5 before the line that would pass it); a first line longer than that
    // comes cut at it.
    int32_t ReadLines(OutBuff& sink, int32_t count);
    int32_t ReadLines(kstd::basic_buffer<char>& out, int32_t count);
    int32_t ReadLines(fmx::Text& out, int32_t count);
    // Origin 0 the file's start, 1 the read position, 2 the end; then skips count lines.
    int32_t SeekLines(int32_t origin, int32_t count);

    bool IsOpen() const { return file_ != nullptr; }
    int32_t Limit() const { return limit_; }
    int32_t Head() const { return head_; }
    int32_t End() const { return end_; }
    int32_t ReadPos() const { return readPos_; }

    static int32_t NormalizeLimit(int32_t limit);

private:
    enum Op : int32_t { kOpNone = 0, kOpRead = 1, kOpWrite = 2 };
    class Hold;

    int32_t Reopen();
    int32_t Failed();
    bool Resync();
    bool SeekFor(Op op, int32_t offset);
    int32_t ReadByte(char& c);
    int32_t ReadLine(kstd::basic_buffer<char>* line, int32_t room);
    bool Trim(bool force);
    bool SkipHead();
    bool Compact();

    fmx::FilePath path_;
    std::FILE* file_ = nullptr;
    int32_t limit_ = kMinLimit;
    int32_t head_ = 0;
    int32_t readPos_ = 0;
    int32_t end_ = 0;
    int32_t lastOp_ = kOpNone;
    int32_t filePos_ = -1;    // where stdio stands, -1 unknown
    int32_t durableEnd_ = 0;  // end of the records flushed to the file
    bool compacting_ = false;
    bool held_ = false;           // a Hold of this stream has the lock
    bool lockWaitSpent_ = false;  // the last wait for the lock ran out
};

namespace logstrm {

// Lines into a byte buffer.
class StdOutBuff : public LogStream::OutBuff {
public:
    explicit StdOutBuff(kstd::basic_buffer<char>& buffer) : buffer_(buffer) {}
    void Clear() override;
    void Append(const char* bytes, size_t count) override;

private:
    kstd::basic_buffer<char>& buffer_;
};

// Lines into a host text, LF turned into CR.
class FmxOutBuff : public LogStream::OutBuff {
public:
    explicit FmxOutBuff(fmx::Text& text) : text_(text) {}
    void Clear() override;
    void Append(const char* bytes, size_t count) override;

private:
    fmx::Text& text_;
};

}  // namespace logstrm

// Cuts the file to length bytes.
bool TruncateFile(const fmx::FilePath& path, int64_t length);
// Cuts the file open as file (path names it) to length bytes, its stdio buffer flushed first.
bool CutOpenFile(std::FILE* file, const fmx::FilePath& path, int64_t length);

// An exclusive lock on an open file, which every process that has the file open can take. It is
// held through a copy of the file's handle, so it outlasts the closing of the file itself.
class OpenFileLock {
public:
    enum State { kHeld, kBusy, kNone };  // kNone: the file system has no locks, or no copy could be made
    // Waits at most waitMilliseconds for another holder.
    OpenFileLock(std::FILE* file, int waitMilliseconds);
    ~OpenFileLock();
    OpenFileLock(const OpenFileLock&) = delete;
    OpenFileLock& operator=(const OpenFileLock&) = delete;
    State GetState() const { return state_; }

private:
    intptr_t handle_ = -1;
    State state_ = kNone;
};

}  // namespace __Corvid__
