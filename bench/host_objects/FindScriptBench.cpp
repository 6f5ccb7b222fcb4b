// FmDatabase::FindScript among 10, 100 and 1,000 scripts of a simulated host (profile 56), against
// a bare caseless scan of the same names: what the layer adds over the comparisons themselves.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fmx/AccessMgr.h"
#include "fmx/ExternCallBlock.h"
#include "fmx/IdleTaskMgr.h"
#include "host/HostCallbacks.h"
#include "host/SimulatedHost.h"
#include "kstd/utf_compare.h"

namespace {

// Measures finding a script by name through the fmx layer and by a plain scan of strings in
// memory, at the same three sizes. One fixture, made on first use and kept for the whole process,
// holds the simulated host and the table behind the AccessMgr instance. A benchmark asks it for a
// database of its size, wraps that database's fileUser value as an fmx handle and times only the
// lookup. Both benchmarks search for the last name added, spelled in another case.
struct Host {
    host::SimulatedHost sim{*host::FindProfile(56, 2), PROFILE_ROOT};
    struct {
        fmx::ExternCallBlock block{};
        uint32_t callbacks[fmx::kHostCallbackCount]{};
    } table;

    Host()
    {
        host::GetHostCallbackWords(table.callbacks);
        fmx::AccessMgr::CreateInstance(table.block, fmx::BoundHost{56, 2, nullptr});
    }
    // The body runs before the members are destroyed, so the instance goes while the table and the
    // simulated host still exist.
    ~Host() { fmx::AccessMgr::GetInstance().DestroyInstance(); }

    // A database with `count` scripts named "Script 1" to "Script <count>".
    host::Database& Database(int count)
    {
        // The count is part of the file name, so each size has its own database: 100 gives
        // "Bench100.fmp12". The library may run a benchmark function several times to settle its
        // iteration count, and finding the file again keeps those runs from adding the scripts
        // twice.
        std::string name = "Bench" + std::to_string(count) + ".fmp12";
        if (host::Database* db = sim.Host().FindDatabase(name))
            return *db;
        host::Database& db = sim.Host().OpenDatabase(name);
        for (int i = 1; i <= count; ++i)
            sim.Host().AddScript(db, "Script " + std::to_string(i));
        return db;
    }
};

Host& TheHost()
{
    static Host host;
    return host;
}

// Lower case "script 1000" equals the stored "Script 1000" only without regard to case, and being
// last it makes the scan compare all 1,000 names.
std::string LastName(int count) { return "script " + std::to_string(count); }

void BM_FindScript(benchmark::State& state)
{
    int count = int(state.range(0));
    host::Database& db = TheHost().Database(count);
    fmx::FmDatabase database(fmx::Database{reinterpret_cast<void*>(uintptr_t(db.fileUser))});
    std::string wanted = LastName(count);
    for (auto _ : state) {
        fmx::FmScript script = database.FindScript(wanted.c_str());
        benchmark::DoNotOptimize(script);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_FindScript)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

// Reference: the same caseless comparisons over names already in memory.
void BM_ScanNames(benchmark::State& state)
{
    int count = int(state.range(0));
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back("Script " + std::to_string(i));
    std::string wanted = LastName(count);
    for (auto _ : state) {
        // The size stands for "not found", as no index can reach it.
        size_t found = names.size();
        for (size_t i = 0; i < names.size(); ++i)
            if (kstd::utf_memicmp(names[i].data(), names[i].size(), wanted.data(), wanted.size()) == 0) {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_ScanNames)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
