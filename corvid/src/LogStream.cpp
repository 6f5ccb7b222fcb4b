#include "corvid/LogStream.h"

#include "corvid/FileStreams.h"

#include <cstdarg>
#include <cstdint>
#include <kstd/auto_buffer.h>
#include <stdexcept>
#include <string>

namespace __Corvid__ {

namespace {

std::FILE* OpenLogFile(const fmx::FilePath& path, int32_t mode)
{
    std::string name;
    if (!GetNativeFileName(path, name))
        return nullptr;
    if (mode != LogStream::kModeEmpty) {
        if (std::FILE* f = std::fopen(name.c_str(), "r+b"))
            return f;
    }
    return std::fopen(name.c_str(), "w+b");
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
    std::FILE* f = OpenLogFile(path, mode);
    if (!f)
        return kNotOpen;
    file_ = f;
    path_ = path;
    limit_ = NormalizeLimit(limit);
    head_ = readPos_ = 0;
    lastOp_ = kOpNone;
    filePos_ = -1;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        Close();
        return kNotOpen;
    }
    long size = std::ftell(f);
    end_ = mode == kModeEmpty ? 0 : int32_t(size < 0 ? 0 : size > INT32_MAX ? INT32_MAX : size);
    durableEnd_ = end_;
    if (end_ > limit_) {
        // An oversized file is trimmed to its newest lines and cut before use.
        int32_t closed = Close();
        int32_t reopened = Open(path, limit, closed == kOK ? kModeAppend : kModeEmpty);
        if (reopened != kOK)
            return reopened;
    }
    return wasOpen ? kReopened : kOK;
}

int32_t LogStream::Close()
{
    if (!file_)
        return kNotOpen;
    const bool trimmed = Trim(true);
    std::fclose(file_);
    file_ = nullptr;
    filePos_ = -1;
    if (trimmed)
        TruncateFile(path_, end_);
    path_ = fmx::FilePath();
    return trimmed ? kOK : kClosed;
}

// After an I/O error: reopen the same file keeping the records known to be on disk (cut off
// behind them); only when the file cannot be cut there, or the error came while the live part
// was being moved, is it emptied.
int32_t LogStream::Reopen()
{
    if (!file_)
        return kNotOpen;
    const fmx::FilePath path = path_;
    const int32_t limit = limit_;
    const bool keep = !compacting_;
    const int32_t durable = durableEnd_;
    std::fclose(file_);
    file_ = nullptr;
    path_ = fmx::FilePath();
    compacting_ = false;
    const int32_t mode = keep && TruncateFile(path, durable) ? kModeAppend : kModeEmpty;
    return Open(path, limit, mode);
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
    std::string escaped;
    if (NeedsEscape(bytes, count)) {
        escaped = Escaped(bytes, count);
        bytes = escaped.data();
        count = escaped.size();
    }
    if (!SeekFor(kOpWrite, end_))
        return Failed();
    if (end_ != 0 && std::fputc('\n', file_) == EOF)
        return Failed();
    if (count && std::fwrite(bytes, 1, count, file_) != count)
        return Failed();
    long pos = std::ftell(file_);
    if (pos < 0)
        return Failed();
    end_ = filePos_ = int32_t(pos);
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

// Drops the oldest lines until the live part fits the limit.
bool LogStream::SkipHead()
{
    if (end_ - head_ - limit_ < 1)
        return true;
    const int32_t saved = readPos_;
    const int32_t target = end_ - limit_;
    readPos_ = head_;
    while (readPos_ < target) {
        int32_t r = ReadLine(nullptr, 0);
        if (r == kClosed)
            return false;
        if (r == kEnd)
            break;
    }
    head_ = readPos_;
    if (saved > head_) {
        readPos_ = saved;
        lastOp_ = kOpNone;
    }
    return true;
}

// Moves the live part to the file's start; the stale tail stays until Close cuts it.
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
    readPos_ -= head_;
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
