// kst-winhost [--host "<application name>"] [--plugin <dll>] <scenario>: runs a scenario in the
// Win32 test host with the plug-in loaded and prints the log, its lines ended as on the machine
// that shows them (LF), not as Windows writes text (CR LF).
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "winhost/Host.h"
#include "winhost/Scenario.h"

namespace {

// A log line as a terminal shows it: a line end inside it (CR, LF or CR LF, as menu code read
// back has them) starts a line of its own, indented under the line it continues.
void PrintLine(const std::string& line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\r' && line[i] != '\n') {
            std::putchar(line[i]);
            continue;
        }
        if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
            ++i;
        std::fputs("\n    ", stdout);
    }
    std::putchar('\n');
}

}  // namespace

int main(int argc, char** argv)
{
    winhost::Options options;
    std::string plugin = "Trellium.fmx", scenario;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc)
            options.appName = argv[++i];
        else if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc)
            plugin = argv[++i];
        else
            scenario = argv[i];
    }
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::ifstream in(scenario, std::ios::binary);
    if (scenario.empty() || !in) {
        std::fprintf(stderr, "usage: kst-winhost [--host <name>] [--plugin <dll>] <scenario>\n");
        return 2;
    }
    try {
        winhost::Host host(plugin, options);
        const winhost::ScenarioResult result = winhost::RunScenario(host, in);
        host.Shutdown();  // a host always says goodbye before it quits, whatever the scenario did
        for (const std::string& line : host.Log())
            PrintLine(line);
        if (!result.ok) {
            std::fprintf(stderr, "%s:%d: %s\n", scenario.c_str(), result.line, result.error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
