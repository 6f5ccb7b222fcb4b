// Plays the composer against the grabber window from a process of its own. Each argument pair is
// one request, answered on one line of standard output:
//   mode N     WM_USER with N                    "mode N -> <answer>"
//   get C      WM_GETTEXT into a C-byte buffer   "get C -> <answer> "<bytes 0..answer>" guard kept|broken"
//   length     WM_GETTEXTLENGTH                  "length -> <answer>"
//   list N     mode N, then the length and a buffer of that size plus one, as a composer would
//              "list N -> "<text>""
// The buffer is filled with 'x' first, so what the call wrote shows; the guard is four more bytes
// past the capacity that no answer may touch. Exits with 2 when no grabber window is found.
// A first pair "process P" takes the window of process P only: other hosts may run beside it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kGuard = 4;

std::string Escaped(const char* bytes, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n')
            out += "\\n";
        else if (bytes[i] == '\0')
            out += "\\0";
        else
            out += bytes[i];
    }
    return out;
}

std::string Get(HWND grabber, size_t capacity)
{
    std::vector<char> buffer(capacity + kGuard, 'x');
    const LRESULT answer = SendMessageA(grabber, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer.data()));
    const size_t shown = size_t(answer) + 1 < buffer.size() ? size_t(answer) + 1 : buffer.size();
    const bool guardKept = std::string(buffer.data() + capacity, kGuard) == std::string(kGuard, 'x');
    return std::to_string(answer) + " \"" + Escaped(buffer.data(), shown) + "\" guard " +
           (guardKept ? "kept" : "broken");
}

std::string List(HWND grabber, WPARAM mode)
{
    SendMessageA(grabber, WM_USER, mode, 0);
    const size_t length = size_t(SendMessageA(grabber, WM_GETTEXTLENGTH, 0, 0));
    std::vector<char> buffer(length + 1, 'x');
    const LRESULT answer = SendMessageA(grabber, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return "\"" + Escaped(buffer.data(), size_t(answer)) + "\"";
}

// The first window of the class, or the first one of the process when one is given.
HWND FindGrabber(DWORD process)
{
    for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, "Kestro Trellium 2.0 Grabber6", nullptr));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (!process || owner == process)
            return w;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);  // lines end with LF alone
    int first = 1;
    DWORD process = 0;
    if (argc > 2 && std::string(argv[1]) == "process") {
        process = DWORD(std::strtoul(argv[2], nullptr, 10));
        first = 3;
    }
    HWND grabber = FindGrabber(process);
    if (!grabber) {
        std::printf("no grabber\n");
        return 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string op = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "0";
        std::string line;
        if (op == "mode") {
            line = "mode " + std::string(value) + " -> " +
                   std::to_string(SendMessageA(grabber, WM_USER, WPARAM(std::strtoul(value, nullptr, 10)), 0));
            ++i;
        } else if (op == "get") {
            line = "get " + std::string(value) + " -> " + Get(grabber, std::strtoul(value, nullptr, 10));
            ++i;
        } else if (op == "length") {
            line = "length -> " + std::to_string(SendMessageA(grabber, WM_GETTEXTLENGTH, 0, 0));
        } else if (op == "list") {
            line = "list " + std::string(value) + " -> " + List(grabber, WPARAM(std::strtoul(value, nullptr, 10)));
            ++i;
        } else {
            std::printf("unknown request %s\n", op.c_str());
            return 1;
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
