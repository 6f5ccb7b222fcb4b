// kst-winhost [--host "<application name>"] [--plugin <dll>] <scenario>: runs a scenario in the
// Win32 test host with the plug-in loaded and prints the log.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "winhost/Host.h"
#include "winhost/Scenario.h"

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
            std::printf("%s\n", line.c_str());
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
