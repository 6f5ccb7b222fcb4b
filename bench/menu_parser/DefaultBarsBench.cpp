// Time per parse of every default bar, both sets, as the plug-in build for its host parses it
// (scripts barred), one by one and all 62 together beside the references over the same texts.
#include "FMMenuCreate.h"
#include "ReferencePasses.h"
#include "TRDefaultMenus.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Callbacks that build nothing; handles only need to be non-null.
char gHandle;
tag_opaque_menu* const kMenu = reinterpret_cast<tag_opaque_menu*>(&gHandle);
tag_opaque_mbar* const kBar = reinterpret_cast<tag_opaque_mbar*>(&gHandle);

// Entries go by position, and each one that creates something answers a static address while each
// append answers true, so no callback stops the parse.
const menu_callbacks_t kNoOp = {
    [] { return kBar; },
    [](tag_opaque_mbar*) {},
    [](tag_opaque_mbar*, tag_opaque_menu*, const tag_menu_info*) { return true; },
    [](const tag_menu_info*) { return kMenu; },
    [](tag_opaque_menu*) {},
    [](tag_opaque_menu*, const tag_item_info*) { return true; },
    [](tag_opaque_menu*, tag_opaque_menu*, const tag_menu_info*) { return true; },
    [] { return kMenu; },
    [](tag_opaque_mbar*, tag_opaque_menu*, const char*) { return true; },
    nullptr,
    nullptr,
};

struct Host {
    int16_t extnVersion;
    uint8_t hostVersion;
    uint8_t appType;
};
// Read by the identity source in DefaultBarOf, which captures nothing and so can be passed as a
// plain function pointer.
Host gHost;

// The order matters: gHost is filled before the source that reads it is installed, and the source
// is removed only after the text has been fetched. The shared global also means that two calls
// must not overlap.
const char* DefaultBarOf(Host host, bool find)
{
    gHost = host;
    TRSetHostIdentitySource([](TRHostIdentity* identity) {
        *identity = TRHostIdentity{gHost.extnVersion, gHost.hostVersion, gHost.appType};
        return true;
    });
    const char* text = find ? TRGetDefaultFindMenuCode() : TRGetDefaultMenuCode();
    TRSetHostIdentitySource(nullptr);
    return text;
}

// Each bar as the plug-in build for its host reads it: Windows below interface version 50.
e_platform_value_t PlatformOf(Host host)
{
    // The bound is exclusive: version 17 gives mb_platform_win, version 50 already gives
    // mb_platform_maccarbon.
    return host.extnVersion < 50 ? mb_platform_win : mb_platform_maccarbon;
}

// Arguments: interface version, version digit, application type, Find set (1) or Browse set (0).
void BM_ParseDefaultBar(benchmark::State& state)
{
    const Host host{static_cast<int16_t>(state.range(0)), static_cast<uint8_t>(state.range(1)),
                    static_cast<uint8_t>(state.range(2))};
    const char* text = DefaultBarOf(host, state.range(3) != 0);
    // A host without a bar is reported as an error for its own run, before strlen could be given
    // null; the other runs go on.
    if (!text) {
        state.SkipWithError("no default bar");
        return;
    }
    const e_platform_value_t platform = PlatformOf(host);
    const size_t length = std::strlen(text);
    for (auto _ : state) {
        tag_opaque_mbar* bar = nullptr;
        int line = 0;
        const int result = mbar_create(&kNoOp, text, length, platform, true, &bar, &line);
        if (result != mb_parse_ok) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(bar);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
    state.SetLabel(std::to_string(length) + " bytes");
}

// Every host with bars of its own (1 Pro, 0 Advanced, 2 Runtime), both sets; version 14 has only Pro.
const Host kVersions[] = {{14, 0, 0}, {15, 0, 0}, {17, 1, 0}, {17, 0, 0}, {50, 0, 0}, {51, 0, 0},
                          {52, 0, 0}, {53, 0, 0}, {54, 0, 0}, {55, 0, 0}, {56, 0, 0}};

// Registers one run per bar: version 14 gives 1 type and 2 sets, the 10 other entries give 3 types
// and 2 sets each, so 2 + 60 = 62. The order inside Args must stay the one in which
// BM_ParseDefaultBar reads state.range(0) to state.range(3). The same loops stand in
// AllDefaultBars, so a change to the hosts covered belongs in both.
void EveryDefaultBar(benchmark::internal::Benchmark* bench)
{
    for (const Host& version : kVersions)
        for (int appType : {1, 0, 2})
            if (version.extnVersion != 14 || appType == 1)
                for (int find : {0, 1})
                    bench->Args({version.extnVersion, version.hostVersion, appType, find});
}
BENCHMARK(BM_ParseDefaultBar)->Apply(EveryDefaultBar);

// The text is a copy of its own, so the collected bars do not depend on how long the pointer from
// DefaultBarOf stays valid while further hosts are posed. The platform is kept beside it because
// the bars of one pass are parsed for different platforms.
struct DefaultBar {
    std::string text;
    e_platform_value_t platform;
};

// The 62 default bars: every host with bars of its own, both sets.
const std::vector<DefaultBar>& AllDefaultBars()
{
    // Filled once, on the first call, and shared by the three benchmarks over all bars.
    // OverAllDefaultBars makes that call ahead of its timed loop, so the collecting is not
    // measured.
    static const std::vector<DefaultBar> bars = [] {
        std::vector<DefaultBar> all;
        for (const Host& version : kVersions)
            for (int appType : {1, 0, 2})
                if (version.extnVersion != 14 || appType == 1)
                    for (bool find : {false, true}) {
                        const Host host{version.extnVersion, version.hostVersion, static_cast<uint8_t>(appType)};
                        // A null text is left out, not reported; it would show only as a bar count
                        // below 62 in the label.
                        if (const char* text = DefaultBarOf(host, find))
                            all.push_back({text, PlatformOf(host)});
                    }
        return all;
    }();
    return bars;
}

// Shared by the parse and its two references, so that they cover the same texts in the same order
// and their rates can be compared. The pass is a template parameter, which lets the compiler
// inline it and keeps an indirect call per bar out of the time. A pass answers false to end the
// run with an error.
template <class Pass>
void OverAllDefaultBars(benchmark::State& state, Pass pass)
{
    const std::vector<DefaultBar>& bars = AllDefaultBars();
    size_t bytes = 0;
    for (const DefaultBar& bar : bars)
        bytes += bar.text.size();
    // One iteration goes over the whole set, so the time per iteration is for all bars together,
    // and the bytes processed are the sum of their sizes times the iterations.
    for (auto _ : state)
        for (const DefaultBar& bar : bars)
            if (!pass(bar)) {
                state.SkipWithError("parse failed");
                return;
            }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(std::to_string(bars.size()) + " bars, " + std::to_string(bytes) + " bytes");
}

void BM_ParseAllDefaultBars(benchmark::State& state)
{
    OverAllDefaultBars(state, [](const DefaultBar& bar) {
        tag_opaque_mbar* created = nullptr;
        int line = 0;
        // The length is passed beside the pointer, so no strlen falls into the timed part, and
        // each bar is parsed for its own platform.
        bool parsed = mbar_create(&kNoOp, bar.text.data(), bar.text.size(), bar.platform, true, &created, &line) ==
                      mb_parse_ok;
        benchmark::DoNotOptimize(created);
        return parsed;
    });
}
BENCHMARK(BM_ParseAllDefaultBars);

// Has no way to fail, so the pass always answers true; DoNotOptimize keeps the otherwise unused
// count from being optimized away.
void BM_MemchrLinesOfAllDefaultBars(benchmark::State& state)
{
    OverAllDefaultBars(state, [](const DefaultBar& bar) {
        benchmark::DoNotOptimize(CountLinesByMemchr(bar.text.data(), bar.text.size()));
        return true;
    });
}
BENCHMARK(BM_MemchrLinesOfAllDefaultBars);

// Looks at each byte singly where the memchr pass can skip ahead in bulk, which makes it the
// reference closer to a lexer's work.
void BM_ClassifyBytesOfAllDefaultBars(benchmark::State& state)
{
    OverAllDefaultBars(state, [](const DefaultBar& bar) {
        benchmark::DoNotOptimize(SumByteClasses(bar.text.data(), bar.text.size()));
        return true;
    });
}
BENCHMARK(BM_ClassifyBytesOfAllDefaultBars);

}  // namespace
