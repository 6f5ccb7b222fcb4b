#include "Transport.h"

#include "Dispatch.h"
#include "Wire.h"

#include <mac/testing/AppleEvents.h>

#include <mac/processes/Registry.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace macae {
namespace {

constexpr long kServerIOMilliseconds = 2000;  // a stalled sender cannot hold the server longer

long NowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// A point in time, or none (wait for ever).
class Deadline {
public:
    explicit Deadline(long timeoutMs) : end_(timeoutMs < 0 ? -1 : NowMilliseconds() + timeoutMs) {}
    // Milliseconds left for poll: -1 for ever, 0 when passed.
    int Left() const
    {
        if (end_ < 0)
            return -1;
        long left = end_ - NowMilliseconds();
        return left > 0 ? static_cast<int>(left) : 0;
    }
    bool Passed() const { return end_ >= 0 && NowMilliseconds() >= end_; }

private:
    long end_;
};

enum class IO { Done, TimedOut, Closed };

IO WaitFor(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        int ready = poll(&p, 1, deadline.Left());
        if (ready > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) ? IO::Done : IO::Closed;
        if (ready == 0)
            return IO::TimedOut;
        if (errno != EINTR)
            return IO::Closed;
    }
}

IO WriteAll(int fd, const uint8_t* data, size_t size, const Deadline& deadline)
{
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (IO io = WaitFor(fd, POLLOUT, deadline); io != IO::Done)
                return io;
            continue;
        }
        return IO::Closed;
    }
    return IO::Done;
}

IO ReadAll(int fd, uint8_t* data, size_t size, const Deadline& deadline)
{
    while (size > 0) {
        ssize_t n = recv(fd, data, size, 0);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return IO::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (IO io = WaitFor(fd, POLLIN, deadline); io != IO::Done)
                return io;
            continue;
        }
        return IO::Closed;
    }
    return IO::Done;
}

std::vector<uint8_t> Frame(uint32_t word, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> frame;
    frame.reserve(12 + payload.size());
    PutU32(frame, kFrameMagic);
    PutU32(frame, word);
    PutU32(frame, static_cast<uint32_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Reads one frame of at most `cap` payload bytes; errAECorruptData for a bad or oversized header.
OSErr ReadFrame(int fd, size_t cap, const Deadline& deadline, uint32_t& word, std::vector<uint8_t>& payload,
                IO& io)
{
    uint8_t header[12];
    io = ReadAll(fd, header, sizeof header, deadline);
    if (io != IO::Done)
        return noErr;
    if (GetU32(header) != kFrameMagic || GetU32(header + 8) > cap)
        return errAECorruptData;
    word = GetU32(header + 4);
    payload.resize(GetU32(header + 8));
    io = ReadAll(fd, payload.data(), payload.size(), deadline);
    return noErr;
}

int NewSocket()
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    return fd;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    return true;
}

// Connects within the time-out. A local socket whose listener's backlog is full refuses at once
// (EAGAIN) and does not complete later by itself, so the connection is tried again until there is room.
OSErr Connect(int fd, const sockaddr_un& address, const Deadline& deadline)
{
    constexpr int kRetryMilliseconds = 10;
    for (;;) {
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return noErr;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return procNotFound;
        if (deadline.Passed())
            return errAETimeout;
        int left = deadline.Left();
        poll(nullptr, 0, left < 0 || left > kRetryMilliseconds ? kRetryMilliseconds : left);
    }
}

OSErr IOError(IO io) { return io == IO::TimedOut ? OSErr(errAETimeout) : OSErr(connectionInvalid); }

struct Listener {
    int fd = -1;
    std::string path;
};

Listener& listener()
{
    static Listener l;
    return l;
}

void ServeConnection(int fd)
{
    Deadline deadline(kServerIOMilliseconds);
    uint32_t wantReply = 0;
    std::vector<uint8_t> payload;
    IO io;
    if (ReadFrame(fd, mac::testing::kAppleEventRequestCap, deadline, wantReply, payload, io) != noErr ||
        io != IO::Done)
        return;
    Node event;
    if (Decode(payload.data(), payload.size(), event) != noErr || event.kind != Node::Kind::Event)
        return;
    if (wantReply != 1) {
        Dispatch(event, nullptr);
        return;
    }
    Node reply = NewReplyFor(event);
    OSErr result = Dispatch(event, &reply);
    std::vector<uint8_t> frame = Frame(static_cast<uint32_t>(static_cast<int32_t>(result)), Encode(reply));
    WriteAll(fd, frame.data(), frame.size(), Deadline(kServerIOMilliseconds));
}

} // namespace

OSErr ReadFrameFrom(int fd, size_t cap, long timeoutMs, uint32_t& word, std::vector<uint8_t>& payload)
{
    IO io = IO::Done;
    if (OSErr err = ReadFrame(fd, cap, Deadline(timeoutMs), word, payload, io))
        return err;
    return io == IO::Done ? OSErr(noErr) : IOError(io);
}

long TimeoutMilliseconds(long ticks)
{
    if (ticks == kNoTimeOut)
        return -1;
    if (ticks == kAEDefaultTimeout || ticks < 0)
        ticks = 3600;
    return ticks * 1000 / 60;
}

OSErr SendToSocket(const std::string& path, const Node& event, bool wantReply, long timeoutMs, Node& reply,
                   OSErr& handlerResult)
{
    Deadline deadline(timeoutMs);
    sockaddr_un address;
    if (!FillAddress(path, address))
        return procNotFound;
    int fd = NewSocket();
    if (fd < 0)
        return memFullErr;
    OSErr result = Connect(fd, address, deadline);
    if (result == noErr) {
        std::vector<uint8_t> frame = Frame(wantReply ? 1 : 0, Encode(event));
        if (IO io = WriteAll(fd, frame.data(), frame.size(), deadline); io != IO::Done)
            result = IOError(io);
    }
    if (result == noErr && wantReply) {
        uint32_t word = 0;
        std::vector<uint8_t> payload;
        IO io;
        result = ReadFrame(fd, mac::testing::kAppleEventReplyCap, deadline, word, payload, io);
        if (result == noErr && io != IO::Done)
            result = IOError(io);
        if (result == noErr) {
            Node answer;
            result = Decode(payload.data(), payload.size(), answer);
            if (result == noErr && answer.kind != Node::Kind::Event)
                result = errAECorruptData;
            if (result == noErr) {
                reply = std::move(answer);
                handlerResult = static_cast<OSErr>(static_cast<int32_t>(word));
            }
        }
    }
    close(fd);
    return result;
}

} // namespace macae

namespace mac::testing {

bool StartAppleEventListening()
{
    macae::Listener& l = macae::listener();
    if (l.fd >= 0)
        return true;
    std::string path = macproc::CurrentSocketPath();
    sockaddr_un address;
    if (!macae::FillAddress(path, address) || !macproc::PublishCurrentInfo())
        return false;
    unlink(path.c_str());  // left over by an earlier process with our id
    int fd = macae::NewSocket();
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
        if (fd >= 0)
            close(fd);
        macproc::WithdrawCurrent(path);
        return false;
    }
    l.fd = fd;
    l.path = path;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(StopAppleEventListening);
    }
    return true;
}

void StopAppleEventListening()
{
    macae::Listener& l = macae::listener();
    if (l.fd < 0)
        return;
    close(l.fd);
    macproc::WithdrawCurrent(l.path);
    l = macae::Listener{};
}

int ServeAppleEvents(int waitMilliseconds)
{
    macae::Listener& l = macae::listener();
    if (l.fd < 0)
        return 0;
    int count = 0;
    int wait = waitMilliseconds < 0 ? 0 : waitMilliseconds;
    for (;;) {
        pollfd p{l.fd, POLLIN, 0};
        int ready = poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        int fd = accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue;
        macae::ServeConnection(fd);
        close(fd);
        ++count;
    }
    return count;
}

} // namespace mac::testing
