// Whole scenarios on a fresh simulated host (profile 56-2) with the probe plug-in: any text runs
// to its end or stops at a line with an error, without a crash, a hang or a thrown exception.
// Only the probe plug-in may be loaded: a "plugin" line naming another file is passed over.
#include "host/LeakSuppressions.h"
#include "host/Scenario.h"
#include "host/ScenarioWords.h"
#include "host/SimulatedHost.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool LoadsAnotherFile(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> words;
        if (host::SplitScenarioWords(line, words) && !words.empty() && words[0] == "plugin" &&
            !(words.size() == 2 && words[1] == "$PLUGIN"))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (LoadsAnotherFile(text))
        return 0;
    const host::Profile* profile = host::FindProfile(56, 2);
    if (!profile)
        std::abort();
    auto sim = std::make_unique<host::SimulatedHost>(*profile, PROFILE_ROOT);
    std::istringstream in(text);
    const host::ScenarioResult result = host::RunScenario(*sim, in, PROBE_BUNDLE);
    if (result.ok != result.error.empty())
        std::abort();
    return 0;
}
