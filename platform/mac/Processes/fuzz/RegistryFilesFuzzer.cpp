// The process registry's files as another process may have left them: socket names and info
// files. The first byte chooses the reader. A name parses only when it is written back the same;
// an info file read, written and read again gives the same entry.
#include <mac/processes/Registry.h>

#include <algorithm>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        const std::string name(rest.c_str());  // a file name ends at its first NUL
        OSType type = 0, creator = 0;
        pid_t pid = 0;
        if (macproc::ParseSocketName(name.c_str(), type, creator, pid) &&
            (pid <= 0 || macproc::SocketName(type, creator, pid) != name))
            std::abort();
        return 0;
    }
    macproc::ProcessEntry first;
    macproc::ParseInfo(rest, first);
    macproc::ProcessEntry second;
    macproc::ParseInfo(macproc::InfoText(first.name, first.bundlePath, first.startTime), second);
    auto oneLine = [](std::string s) {
        std::replace(s.begin(), s.end(), '\r', ' ');
        return s;
    };
    if (second.name != oneLine(first.name) || second.bundlePath != oneLine(first.bundlePath) ||
        second.startTime != first.startTime)
        std::abort();
    return 0;
}
