// Reads frames from a socket fed with arbitrary bytes, as a server reads its requests and a
// sender its reply: headers, the payload cap, a stream cut short or stalled. The first byte picks
// the cap and whether the writing end stays open (the read then runs into its time-out).
#include "../src/Transport.h"
#include "../src/Wire.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 64 * 1024)
        return 0;
    const size_t cap = (data[0] & 1) ? 16 : 64 * 1024;
    const bool stall = (data[0] & 2) != 0;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return 0;
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    size_t written = 0;
    while (written < size - 1) {
        ssize_t n = write(ends[1], data + 1 + written, size - 1 - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    if (!stall)
        close(ends[1]);
    uint32_t word = 0;
    std::vector<uint8_t> payload;
    OSErr err = macae::ReadFrameFrom(ends[0], cap, stall ? 1 : 1000, word, payload);
    if (err == noErr) {
        if (payload.size() > cap || written < 12 + payload.size())
            std::abort();  // a frame longer than the cap or than what was sent
        macae::Node node;
        macae::Decode(payload.data(), payload.size(), node);
    } else if (err != errAECorruptData && err != errAETimeout && err != connectionInvalid) {
        std::abort();
    }
    close(ends[0]);
    if (stall)
        close(ends[1]);
    return 0;
}
