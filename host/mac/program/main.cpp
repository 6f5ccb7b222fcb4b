// The simulated Mac host as a program: runs a scenario against one host profile and prints each
// effect as it happens.
//   kst-machost [--profile 50|51|52|53|54|55|56-1|56-2] [--profiles <dir>] [--plugin <bundle>] [--app-type <n>]
//               <scenario>
#include <cstring>
#include <fstream>
#include <iostream>

#include "host/Scenario.h"
#include "host/SimulatedHost.h"

namespace {

// Returns the exit code so that main can return it directly: 2 for a bad command line, profile or
// unreadable scenario, 1 for a run that fails.
int Usage()
{
    std::cerr << "usage: kst-machost [--profile " << host::ProfileNames("|")
              << "] [--profiles <dir>] [--plugin <bundle>] [--app-type <n>] <scenario>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string profileName = "56-2", root = KST_PROFILE_ROOT, plugin, scenario;
    int appType = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option counts only when a value follows, which ++i then consumes. A trailing
        // "--plugin" matches no option and starts with a dash, so it ends in Usage(), as does a
        // second scenario name.
        if (i + 1 < argc && arg == "--profile")
            profileName = argv[++i];
        else if (i + 1 < argc && arg == "--profiles")
            root = argv[++i];
        else if (i + 1 < argc && arg == "--plugin")
            plugin = argv[++i];
        else if (i + 1 < argc && arg == "--app-type")
            appType = std::atoi(argv[++i]);
        else if (scenario.empty() && arg[0] != '-')
            scenario = arg;
        else
            return Usage();
    }
    if (scenario.empty())
        return Usage();
    const host::Profile* profile = host::FindProfile(profileName);
    if (!profile) {
        std::cerr << "kst-machost: unknown profile " << profileName << " (one of " << host::ProfileNames(", ")
                  << ")\n";
        return 2;
    }
    std::ifstream in(scenario);
    if (!in) {
        std::cerr << "kst-machost: cannot read " << scenario << "\n";
        return 2;
    }
    try {
        host::SimulatedHost sim(*profile, root, uint8_t(appType));
        // Echoing starts before the scenario runs, so its effects appear as they are logged.
        sim.Host().Log().EchoTo(&std::cout);
        host::ScenarioResult result = host::RunScenario(sim, in, plugin);
        // Shutdown comes before the result is examined, so a failed scenario also quits an
        // accepted plug-in, and its effects are still echoed.
        if (sim.Host().Accepted())
            sim.Host().Shutdown();  // the host quits
        // Detaches the stream before sim is destroyed at the end of the block; effects logged
        // during destruction are not printed.
        sim.Host().Log().EchoTo(nullptr);
        if (!result.ok) {
            std::cerr << scenario << ":" << result.line << ": " << result.error << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "kst-machost: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
