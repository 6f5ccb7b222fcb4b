// Time per parse of each default bar, as the Mac plug-in parses them (scripts barred).
#include "FMMenuCreate.h"
#include "TRDefaultMenus.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Callbacks that build nothing; handles only need to be non-null.
char gHandle;
tag_opaque_menu* const kMenu = reinterpret_cast<tag_opaque_menu*>(&gHandle);
tag_opaque_mbar* const kBar = reinterpret_cast<tag_opaque_mbar*>(&gHandle);

// The lambdas capture nothing, so they convert to plain function pointers; they are matched to the
// fields by position, so their order must follow the struct.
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
    uint8_t appType;
};
// Carries the wanted host to the identity source, which as a captureless lambda cannot hold it
// itself.
Host gHost;

// Gets the bar by posing as the given host: the global is set first, the source that reads it is
// installed, the text is fetched, and the source is taken away again. Setting gHost later would
// let the lookup see the previous host.
const char* DefaultBarOf(Host host, bool find)
{
    gHost = host;
    TRSetHostIdentitySource([](TRHostIdentity* identity) {
        *identity = TRHostIdentity{gHost.extnVersion, 0, gHost.appType};
        return true;
    });
    const char* text = find ? TRGetDefaultFindMenuCode() : TRGetDefaultMenuCode();
    TRSetHostIdentitySource(nullptr);
    return text;
}

// Runs once for each of 7 versions and 3 application types, 21 runs in all. The false passed for
// find selects TRGetDefaultMenuCode, so the Find bars are not timed here.
void BM_ParseDefaultBar(benchmark::State& state)
{
    const Host host{static_cast<int16_t>(state.range(0)), static_cast<uint8_t>(state.range(1))};
    const char* text = DefaultBarOf(host, false);
    // Checked before strlen, which must not be given null.
    if (!text) {
        state.SkipWithError("no default bar");
        return;
    }
    const size_t length = std::strlen(text);
    for (auto _ : state) {
        // The handle is the address of a static byte, so an iteration has no bar to dispose of.
        tag_opaque_mbar* bar = nullptr;
        int line = 0;
        const int result = mbar_create(&kNoOp, text, length, mb_platform_maccarbon, true, &bar, &line);
        if (result != mb_parse_ok) {
            state.SkipWithError("parse failed");
            return;
        }
        benchmark::DoNotOptimize(bar);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * length));
    state.SetLabel(std::to_string(length) + " bytes");
}
// Every interface version the Mac plug-in runs on, each edition (1 Pro, 0 Advanced, 2 Runtime).
BENCHMARK(BM_ParseDefaultBar)->ArgsProduct({{50, 51, 52, 53, 54, 55, 56}, {1, 0, 2}});

}  // namespace
