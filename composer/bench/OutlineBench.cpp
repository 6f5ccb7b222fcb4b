// Menu code of many rows nested four deep, read into an outline and written back, against the
// reader alone with callbacks that build nothing (the reference, measured in the same run); and
// the outline's writer alone at 10,080 and 100,080 rows, whose time should grow with the rows.
#include "FMMenuCreate.h"
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

namespace {

// A menu with five script items and, above the fourth level, three submenus built alike:
// 240 rows for a top-level menu.
void AppendMenu(std::string& code, int depth, int& rows, int& serial)
{
    code += "FM_MENU(\"Menu " + std::to_string(serial++) + "\")\r{\r";
    ++rows;
    for (int i = 0; i < 5; ++i, ++rows)
        code += "FM_MENUSCRIPTITEM(\"Item " + std::to_string(serial++) + "\", \"Script\", CTRL+\"K\")\r";
    if (depth < 4)
        for (int i = 0; i < 3; ++i)
            AppendMenu(code, depth + 1, rows, serial);
    code += "}\r";
}

std::string BarOfRows(int wanted)
{
    std::string code = "FM_MENUBAR()\r{\r";
    int rows = 0, serial = 0;
    while (rows < wanted)
        AppendMenu(code, 1, rows, serial);
    return code + "}\r";
}

char gHandle;
const menu_callbacks_t kNoOp = {
    [] { return reinterpret_cast<tag_opaque_mbar*>(&gHandle); },
    [](tag_opaque_mbar*) {},
    [](tag_opaque_mbar*, tag_opaque_menu*, const tag_menu_info*) { return true; },
    [](const tag_menu_info*) { return reinterpret_cast<tag_opaque_menu*>(&gHandle); },
    [](tag_opaque_menu*) {},
    [](tag_opaque_menu*, const tag_item_info*) { return true; },
    [](tag_opaque_menu*, tag_opaque_menu*, const tag_menu_info*) { return true; },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

void BM_ReaderAlone(benchmark::State& state)
{
    const std::string code = BarOfRows(int(state.range(0)));
    for (auto _ : state) {
        tag_opaque_mbar* bar = nullptr;
        int line = 0;
        benchmark::DoNotOptimize(mbar_create(&kNoOp, code.data(), code.size(), mb_platform_all, false, &bar, &line));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CodeToOutlineToCode(benchmark::State& state)
{
    const std::string code = BarOfRows(int(state.range(0)));
    for (auto _ : state) {
        FM_ComposerTreeView outline;
        if (FM_ReadOutline(outline, FM_DocumentKind::kMenuBar, code.data(), code.size()).code != 0) {
            state.SkipWithError("the code does not read");
            return;
        }
        auto written = FM_WriteOutline(outline, FM_DocumentKind::kMenuBar, false);
        if (!written) {
            state.SkipWithError("the outline does not write");
            return;
        }
        benchmark::DoNotOptimize(written->size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The writer alone over an outline read once; the time and the page faults per row are printed
// (memory given back to the system after one write and taken again by the next faults anew).
void BM_WriteOutline(benchmark::State& state)
{
    const std::string code = BarOfRows(int(state.range(0)));
    FM_ComposerTreeView outline;
    if (FM_ReadOutline(outline, FM_DocumentKind::kMenuBar, code.data(), code.size()).code != 0) {
        state.SkipWithError("the code does not read");
        return;
    }
    const long faults = MinorFaults();
    for (auto _ : state) {
        auto written = FM_WriteOutline(outline, FM_DocumentKind::kMenuBar, false);
        if (!written) {
            state.SkipWithError("the outline does not write");
            return;
        }
        benchmark::DoNotOptimize(written->size());
    }
    state.counters["faults/row"] = double(MinorFaults() - faults) / double(state.iterations() * state.range(0));
    // Seconds a row, printed with its SI prefix (n, u).
    state.counters["time/row"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_WriteOutline)->Arg(10080)->Arg(100080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderAlone)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeToOutlineToCode)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
