#include "corvid/LogStream.h"

#include "corvid/FileStreams.h"

#include <cstdarg>
#include <cstdint>
#include <kstd/auto_buffer.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace __Corvid__ {

namespace {

// How long a record waits for another process's step on the file.
const int kLogLockWaitMilliseconds = 2000;

// Opens the file for reading and writing without emptying it: several processes may share it,
// and emptying it for mode 1 is done under the lock like every other change of its length.
std::FILE* OpenLogFile(const fmx::FilePath& path)
{
    std::string name;
    if (!GetNativeFileName(path, name))
        return nullptr;
    if (std::FILE* f = std::fopen(name.c_str(), "r+b"))
        return f;
    if (std::FILE* created = std::fopen(name.c_str(), "ab"))  // made when missing, never emptied
        std::fclose(created);
    return std::fopen(name.c_str(), "r+b");
}

// CR and LF inside a record become backslash r and backslash n.
bool NeedsEscape(const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return true;
    }
    return false;
}

std::string Escaped(const char* bytes, size_t count)
{
    std::string out;
    out.reserve(count + 16);
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\r')
            out += "\\r";
        else if (bytes[i] == '\n')
            out += "\\n";
        else
            out += bytes[i];
    }
    return out;
}

}  // namespace

// The lock that every process writing the file takes for one step (a record with its trim, the
// emptying, the closing trim and cut), so that no step lands over another's. Taken once when
// steps nest; it outlasts the file's closing within the step. A lock busy past its wait belongs
// to a holder that stopped: the step goes on without it, and later steps do not wait again until
// the lock is had.
class LogStream::Hold {
public:
    explicit Hold(LogStream& log) : log_(log)
    {
        if (log.held_ || !log.file_)
            return;
        lock_.emplace(log.file_, log.lockWaitSpent_ ? 0 : kLogLockWaitMilliseconds);
        log.lockWaitSpent_ = lock_->GetState() == OpenFileLock::kBusy;
        log.held_ = true;
    }
    ~Hold()
    {
        if (lock_)
            log_.held_ = false;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    LogStream& log_;
    std::optional<OpenFileLock> lock_;
};

int32_t LogStream::NormalizeLimit(int32_t limit)
{
    if (limit < kMinLimit)
        return kMinLimit;
    if (limit > kMaxLimit)
        return kMaxLimit;
    return (limit + 1023) / 1024 * 1024;
}

LogStream::LogStream(const fmx::FilePath& path, int32_t limit, int32_t mode)
{
    if (Open(path, limit, mode) != kOK)
        throw std::runtime_error("open log-file failed");
}

LogStream::~LogStream()
{
    if (file_)
        Close();
}

int32_t LogStream::Open(const fmx::FilePath& pathIn, int32_t limit, int32_t mode)
{
    const fmx::FilePath path = pathIn;  // may be our own path, which Close clears
    const bool wasOpen = file_ != nullptr;
    if (wasOpen)
        Close();
    std::FILE* f = OpenLogFile(path);
    if (!f)
        return kNotOpen;
    file_ = f;
    path_ = path;
    limit_ = NormalizeLimit(limit);
    head_ = readPos_ = 0;
    lastOp_ = kOpNone;
    filePos_ = -1;
    Hold hold(*this);
    if ((mode == kModeEmpty && !CutOpenFile(file_, path_, 0)) || !Resync()) {
        Close();
        return kNotOpen;
    }
    if (end_ > limit_) {
        // An oversized file is trimmed to its newest lines and cut before use.
        int32_t closed = Close();
        int32_t reopened = Open(path, limit, closed == kOK ? kModeAppend : kModeEmpty);
        if (reopened != kOK)
            return reopened;
    }
    return wasOpen ? kReopened : kOK;
}

// The forced trim moves the live part to the file's start and cuts the file behind it, under the
// lock: no other process's record can land in between.
int32_t LogStream::Close()
{
    if (!file_)
        return kNotOpen;
    Hold hold(*this);
    const bool trimmed = Resync() && Trim(true);
    std::fclose(file_);
    file_ = nullptr;
    filePos_ = -1;
    path_ = fmx::FilePath();
    return trimmed ? kOK : kClosed;
}

// After an I/O error, holding the lock: reopen the same file keeping every record known to be on
// disk (cut off behind them, which drops a record cut short); only when the file cannot be cut
// there, or the error came while the live part was being moved, is it emptied.
int32_t LogStream::Reopen()
{
    if (!file_)
        return kNotOpen;
    Hold hold(*this);
    const fmx::FilePath path = path_;
    const int32_t limit = limit_;
    const bool keep = !compacting_ && CutOpenFile(file_, path_, durableEnd_);
    std::fclose(file_);
    file_ = nullptr;
    path_ = fmx::FilePath();
    compacting_ = false;
    return Open(path, limit, keep ? kModeAppend : kModeEmpty);
}

// Another process may have written, trimmed or cut the file since this one last held the lock:
// the end becomes the file's size now. Buffered bytes read before may be stale and are dropped.
bool LogStream::Resync()
{
    lastOp_ = kOpNone;
    filePos_ = -1;
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file_);
    if (size < 0)
        return false;
    end_ = durableEnd_ = int32_t(size > INT32_MAX ? INT32_MAX : size);
    if (head_ > end_)
        head_ = 0;
    if (readPos_ > end_)
        readPos_ = end_;
    return true;
}

int32_t LogStream::Failed() { return Reopen() == kOK ? kReopened : kClosed; }

bool LogStream::SeekFor(Op op, int32_t offset)
{
    if (lastOp_ != op || filePos_ != offset) {
        if (std::fseek(file_, offset, SEEK_SET) != 0) {
            filePos_ = -1;
            return false;
        }
        filePos_ = offset;
    }
    lastOp_ = op;
    return true;
}

int32_t LogStream::Write(const char* bytes, size_t count)
{
    if (!file_)
        return kNotOpen;
    // The separator and the record go out in one piece, flushed before the lock is let go.
    std::string record;
    if (NeedsEscape(bytes, count))
        record = Escaped(bytes, count);
    else
        record.assign(bytes, count);
    Hold hold(*this);
    if (!Resync())
        return Failed();
    if (end_ != 0)
        record.insert(record.begin(), '\n');
    if (!SeekFor(kOpWrite, end_))
        return Failed();
    if (!record.empty() && std::fwrite(record.data(), 1, record.size(), file_) != record.size())
        return Failed();
    if (std::fflush(file_) != 0)
        return Failed();
    long pos = std::ftell(file_);
    if (pos < 0)
        return Failed();
    end_ = filePos_ = durableEnd_ = int32_t(pos);
    if (!Trim(false))
        return Failed();
    return kOK;
}

int32_t LogStream::Printf(const char* format, ...)
{
    if (!file_)
        return kNotOpen;
    char text[kMaxRecord + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        text[0] = 0;
    return Write(text, std::char_traits<char>::length(text));
}

int32_t LogStream::Flush()
{
    if (!file_)
        return kNotOpen;
    if (std::fflush(file_) != 0)
        return Failed();
    durableEnd_ = end_;
    return kOK;
}

int32_t LogStream::SetLimit(int32_t limit)
{
    if (!file_)
        return kNotOpen;
    if (NormalizeLimit(limit) == limit_)
        return kOK;
    const fmx::FilePath path = path_;
    Close();
    return Open(path, limit, kModeAppend);
}

int32_t LogStream::ReadByte(char& c)
{
    if (readPos_ >= end_)
        return kEnd;
    if (!SeekFor(kOpRead, readPos_))
        return kClosed;
    int ch = std::fgetc(file_);
    if (ch == EOF) {
        filePos_ = -1;
        return kClosed;
    }
    c = char(ch);
    ++readPos_;
    ++filePos_;
    return kOK;
}

// The next line's length (its LF consumed, not stored); -4 at the end when nothing was read,
// -3 on a read error. At most room bytes of it are stored; the rest is consumed.
int32_t LogStream::ReadLine(kstd::basic_buffer<char>* line, int32_t room)
{
    int32_t length = 0;
    bool any = false;
    for (;;) {
        char c;
        int32_t r = ReadByte(c);
        if (r == kEnd)
            return any ? length : kEnd;
        if (r != kOK)
            return kClosed;
        any = true;
        if (c == '\n')
            return length;
        if (line && length < room)
            line->append(c);
        ++length;
    }
}

int32_t LogStream::ReadLines(OutBuff& sink, int32_t count)
{
    sink.Clear();
    if (!file_)
        return kNotOpen;
    if (count == 0)
        return kOK;
    Hold hold(*this);
    if (!Resync())
        return Failed();
    const int32_t saved = readPos_;
    try {
        int32_t total = 0;
        for (int32_t lines = 0;;) {
            kstd::auto_buffer<char, 1025> line;
            if (total > 0)
                line.append('\n');
            const int32_t lineStart = readPos_;
            const int32_t room = kMaxReadTotal - total;
            int32_t r = ReadLine(&line, room);
            if (r == kClosed)
                return Failed();
            if (r == kEnd) {
                lastOp_ = kOpNone;
                return kEnd;
            }
            if (r > room) {
                if (lines > 0) {
                    readPos_ = lineStart;
                    lastOp_ = kOpNone;
                    return kReadLimit;
                }
                // A line that alone exceeds the bound comes cut at it, so reading goes on past it.
                r = room;
            }
            total += r;
            sink.Append(line.data(), line.size());
            if (++lines == count)
                return kOK;
        }
    } catch (...) {
        sink.Clear();
        readPos_ = saved;
        lastOp_ = kOpNone;
        throw;
    }
}

int32_t LogStream::ReadLines(kstd::basic_buffer<char>& out, int32_t count)
{
    logstrm::StdOutBuff sink(out);
    return ReadLines(sink, count);
}

int32_t LogStream::ReadLines(fmx::Text& out, int32_t count)
{
    logstrm::FmxOutBuff sink(out);
    return ReadLines(sink, count);
}

int32_t LogStream::SeekLines(int32_t origin, int32_t count)
{
    if (!file_)
        return kNotOpen;
    Hold hold(*this);
    if (!Resync())
        return Failed();
    if (origin == 2) {
        readPos_ = end_;
        return kOK;
    }
    if (count < 0)
        return kOK;
    if (origin == 0)
        readPos_ = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t r = ReadLine(nullptr, 0);
        if (r == kEnd)
            return kEnd;
        if (r == kClosed)
            return Failed();
    }
    return kOK;
}

// Drops the oldest lines: the head becomes the start of the first line at or after end - limit,
// so that the live part is the newest whole lines that fit. It is found from the file itself,
// where another process's records and trims are, by reading the line that holds the byte before
// that offset.
bool LogStream::SkipHead()
{
    const int32_t target = end_ - limit_;
    if (target < 1) {
        head_ = 0;
        return true;
    }
    const int32_t saved = readPos_;
    readPos_ = target - 1;
    if (ReadLine(nullptr, 0) == kClosed)
        return false;
    const int32_t head = readPos_;
    readPos_ = saved;
    if (head > head_ && readPos_ <= head)
        readPos_ = head;  // a reader before the newly dropped lines goes on at the oldest kept one
    lastOp_ = kOpNone;
    head_ = head;
    return true;
}

// Moves the live part to the file's start and cuts the file behind it.
bool LogStream::Compact()
{
    char chunk[1024];
    int32_t from = head_, to = 0;
    compacting_ = true;
    while (from < end_) {
        size_t n = size_t(end_ - from < int32_t(sizeof chunk) ? end_ - from : int32_t(sizeof chunk));
        if (!SeekFor(kOpRead, from) || std::fread(chunk, 1, n, file_) != n)
            return false;
        filePos_ += int32_t(n);
        if (!SeekFor(kOpWrite, to) || std::fwrite(chunk, 1, n, file_) != n || std::fflush(file_) != 0)
            return false;
        filePos_ += int32_t(n);
        from += int32_t(n);
        to += int32_t(n);
    }
    // Cut at once: the next writer, of this process or another, appends at the file's end.
    if (!CutOpenFile(file_, path_, end_ - head_))
        return false;
    lastOp_ = kOpNone;
    filePos_ = -1;
    readPos_ = readPos_ > head_ ? readPos_ - head_ : 0;
    end_ -= head_;
    head_ = 0;
    durableEnd_ = end_;
    compacting_ = false;
    return true;
}

bool LogStream::Trim(bool force)
{
    if (!SkipHead()) {
        filePos_ = -1;
        return false;
    }
    if (end_ - limit_ <= 0 && head_ == 0)
        return true;
    if (head_ == 0 || !(force || end_ - limit_ >= limit_ / 2))
        return true;
    if (!Compact()) {
        filePos_ = -1;
        return false;
    }
    return true;
}

}  // namespace __Corvid__
