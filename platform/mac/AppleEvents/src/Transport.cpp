#include "Transport.h"

#include "Dispatch.h"
#include "Wire.h"

#include <mac/testing/AppleEvents.h>

#include <mac/processes/Registry.h>

#include <algorithm>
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

// A connection accepted but not yet served: the bytes of its frame so far.
struct Incoming {
    int fd = -1;
    long deadline = 0;  // dropped when its whole frame has not come by then
    std::vector<uint8_t> bytes;
};

struct Listener {
    int fd = -1;
    std::string path;
    std::vector<Incoming> incoming;
    long wakeUps = 0;  // returns from poll while serving
};

constexpr size_t kMaxIncoming = 64;  // more wait in the listener's backlog
constexpr size_t kFrameHeaderSize = 12;

Listener& listener()
{
    static Listener l;
    return l;
}

// Dispatches a whole frame's event and writes the reply when one is wanted.
void ServeFrame(int fd, uint32_t wantReply, const uint8_t* payload, size_t size)
{
    Node event;
    if (Decode(payload, size, event) != noErr || event.kind != Node::Kind::Event)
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

enum class Progress { Waiting, Complete, Failed };

// Takes what the connection has sent so far without waiting for more.
Progress ReadAvailable(Incoming& in)
{
    for (;;) {
        size_t want = kFrameHeaderSize;
        if (in.bytes.size() >= kFrameHeaderSize) {
            if (GetU32(in.bytes.data()) != kFrameMagic || GetU32(in.bytes.data() + 8) > mac::testing::kAppleEventRequestCap)
                return Progress::Failed;
            want += GetU32(in.bytes.data() + 8);
        }
        if (in.bytes.size() == want)
            return Progress::Complete;
        const size_t had = in.bytes.size();
        in.bytes.resize(want);
        ssize_t n = recv(in.fd, in.bytes.data() + had, want - had, 0);
        in.bytes.resize(had + (n > 0 ? size_t(n) : 0));
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Progress::Waiting : Progress::Failed;
    }
}

// Accepts what waits in the backlog, as far as there is room.
bool AcceptWaiting(Listener& l)
{
    bool accepted = false;
    while (l.incoming.size() < kMaxIncoming) {
        int fd = accept4(l.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0)
            break;
        l.incoming.push_back({fd, NowMilliseconds() + kServerIOMilliseconds, {}});
        accepted = true;
    }
    return accepted;
}

// Milliseconds to the first connection's deadline, or `wait` when that is sooner (-1: none).
int PollTimeout(const Listener& l, int wait)
{
    long soonest = wait;
    const long now = NowMilliseconds();
    for (const Incoming& in : l.incoming)
        soonest = std::min(soonest, std::max(0L, in.deadline - now));
    return static_cast<int>(soonest);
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
    for (const macae::Incoming& in : l.incoming)
        close(in.fd);
    close(l.fd);
    macproc::WithdrawCurrent(l.path);
    l = macae::Listener{};
}

int ServeAppleEvents(int waitMilliseconds)
{
    macae::Listener& l = macae::listener();
    if (l.fd < 0)
        return 0;
    // Every connection is read as its bytes come, so one that says nothing, or says it slowly,
    // holds up no other; it is dropped when its frame has not come within the server's time.
    int count = 0;
    const int wait = waitMilliseconds < 0 ? 0 : waitMilliseconds;
    macae::Deadline quiet(wait);
    for (;;) {
        std::vector<pollfd> polled;
        for (const macae::Incoming& in : l.incoming)
            polled.push_back({in.fd, POLLIN, 0});
        // The listening socket is asked for only while there is room: when full, the connections
        // waiting in its backlog would wake poll at once, again and again, with nothing to take.
        const bool room = l.incoming.size() < macae::kMaxIncoming;
        if (room)
            polled.push_back({l.fd, POLLIN, 0});
        int ready = poll(polled.data(), polled.size(), macae::PollTimeout(l, quiet.Left()));
        ++l.wakeUps;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        bool progress = false;
        const long now = macae::NowMilliseconds();
        // Taken out of the listener while they are served: a handler may serve events itself.
        std::vector<macae::Incoming> polledIncoming = std::move(l.incoming);
        l.incoming.clear();
        for (size_t i = 0; i < polledIncoming.size(); ++i) {
            macae::Incoming& in = polledIncoming[i];
            macae::Progress state = polled[i].revents ? macae::ReadAvailable(in) : macae::Progress::Waiting;
            if (state == macae::Progress::Complete) {
                progress = true;
                macae::ServeFrame(in.fd, macae::GetU32(in.bytes.data() + 4), in.bytes.data() + macae::kFrameHeaderSize,
                                  in.bytes.size() - macae::kFrameHeaderSize);
                ++count;
            }
            if (state == macae::Progress::Waiting && now < in.deadline)
                l.incoming.push_back(std::move(in));
            else
                close(in.fd);
        }
        if (room && (polled.back().revents & POLLIN) && macae::AcceptWaiting(l))
            progress = true;
        // Events served and connections arriving keep the server going; bytes trickling in do not.
        if (progress)
            quiet = macae::Deadline(wait);
        else if (quiet.Passed())
            break;
    }
    return count;
}

long AppleEventServerWakeUps() { return macae::listener().wakeUps; }

} // namespace mac::testing
