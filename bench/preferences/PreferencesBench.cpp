// Loading and saving a preferences file of 100 entries of 10 KB of menu code each, against
// Expat parsing the same bytes and a plain write of them; writing one kept menu of 1 MB and of
// 10 MB to a file against fwrite of the same bytes (goal: at most 3 times as long).
#include "corvid/Preferences.h"
#include "corvid/PreferencesBuilder.h"
#include "corvid/PreferencesWriter.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <mac/testing/Files.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace __Corvid__;

// A path as the plug-in sees it. The sandbox maps it to a real file on the test machine, whose
// host path also gives the comparison files their names.
const char kFile[] = "/Users/tester/Library/Preferences/bench/Trellium.xml";
const char kEmptyDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n"
    "<kestro:preferences>\n</kestro:preferences>";

std::string MenuCode(int n)
{
    std::string code;
    for (int line = 0; code.size() < 10 * 1024; ++line)
        code += "FM_MENUITEM( \"Item " + std::to_string(n) + "." + std::to_string(line) +
                "\" ; \"Cmd+" + char('A' + line % 26) + "\" ; SCRIPT( \"Run \"\"this\"\"\" ) )\r";
    return code.substr(0, 10 * 1024);
}

// Keys run from AltMenu0 to AltMenu99, which makes 1,024,000 bytes of code before any markup.
std::unique_ptr<PreferenceDict> Tree()
{
    std::unique_ptr<PreferenceDict> root(new PreferenceDict);
    for (int n = 0; n < 100; ++n) {
        std::string key = "AltMenu" + std::to_string(n), code = MenuCode(n);
        root->SetText(kstd::const_string(key.data(), key.size()), kstd::const_string(code.data(), code.size()), false);
    }
    return root;
}

std::string Bytes()
{
    std::ostringstream out;
    PreferencesWriter(out).Write(*Tree());
    return out.str();
}

struct Fixture {
    Fixture() : bytes(Bytes())
    {
        // The constructor body runs after all members exist, so the sandbox is in place and the
        // bytes are complete before the file is written.
        path.AssignSystemPath(kFile);
        sandbox.WriteFile(kFile, bytes);
    }
    mac::testing::FilesSandbox sandbox;
    fmx::FilePath path;
    std::string bytes;
};

Fixture& TheFixture()
{
    // Built on first use, before the timed loop of whichever benchmark asks first, then shared,
    // since the library may call a benchmark function several times to settle its iteration count.
    static Fixture fixture;
    return fixture;
}

// Construction alone: the file read in one go and parsed. The close is timed apart.
void BM_LoadFile(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        std::unique_ptr<Preferences> prefs(new Preferences(f.path, kstd::const_string(kEmptyDocument)));
        benchmark::DoNotOptimize(prefs.get());
        state.PauseTiming();
        // Destroyed here, while the clock is stopped; left to the end of the scope, the close
        // would be timed with the load.
        prefs.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

// Closing a file whose tree was read but not changed: nothing to render or write.
void BM_CloseUnchanged(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Preferences> prefs(new Preferences(f.path, kstd::const_string(kEmptyDocument)));
        state.ResumeTiming();
        prefs.reset();
    }
}
BENCHMARK(BM_CloseUnchanged)->Unit(benchmark::kMicrosecond);

void BM_ReadFromMemory(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        // A stream that was read to its end cannot serve again, so each round makes a new one, and
        // its copy of the bytes is part of the time.
        std::istringstream in(f.bytes);
        benchmark::DoNotOptimize(ParsePreferences(in));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_ReadFromMemory)->Unit(benchmark::kMillisecond);

void BM_ExpatFromMemory(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        size_t text = 0;
        XML_SetUserData(parser, &text);
        // Expat may deliver one text in several pieces, so the lengths are summed. With no other
        // handler set, this is close to the bare cost of parsing.
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            *static_cast<size_t*>(data) += size_t(length);
        });
        XML_Parse(parser, f.bytes.data(), int(f.bytes.size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_ExpatFromMemory)->Unit(benchmark::kMillisecond);

// Rewrites the fixture's file with an added Counter entry. Benchmarks run in the order they are
// registered by default, so the load and close above read the file as the fixture wrote it.
void BM_SaveFile(benchmark::State& state)
{
    Fixture& f = TheFixture();
    Preferences prefs(f.path, kstd::const_string(kEmptyDocument));
    int change = 0;
    for (auto _ : state) {
        // A new number each round, so that no save finds the same tree as the one before.
        std::string value = std::to_string(++change);
        prefs.Root()->SetText(kstd::const_string("Counter"), kstd::const_string(value.data(), value.size()), false);
        prefs.Save();  // a safe save: new file, flushed to disk, renamed over the old one
    }
    // Counts the fixture's bytes; the small Counter entry is left out.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_WriteToMemory(benchmark::State& state)
{
    std::unique_ptr<PreferenceDict> tree = Tree();
    for (auto _ : state) {
        // Starting from an empty stream, each round also pays for the growth of its buffer and for
        // the copy that str() makes.
        std::ostringstream out;
        PreferencesWriter(out).Write(*tree);
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_WriteToMemory)->Unit(benchmark::kMillisecond);

void PlainWrite(benchmark::State& state, bool synced)
{
    Fixture& f = TheFixture();
    // Beside the preferences file, under another name so that the fixture's file stays as it is.
    std::string name = f.sandbox.HostPath(kFile).string() + ".plain";
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "wb");
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), file);
        // fsync covers only what has reached the kernel, so the stdio buffer must be emptied
        // first.
        std::fflush(file);
        if (synced)
            fsync(fileno(file));
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) { PlainWrite(state, false); }
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainWriteSynced(benchmark::State& state) { PlainWrite(state, true); }
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMillisecond);

// One entry holding a menu of the given size, as a large kept menu is stored.
std::unique_ptr<PreferenceDict> LargeMenuTree(size_t size)
{
    std::string code;
    for (int n = 0; code.size() < size; ++n)
        code += MenuCode(n);
    // The loop overshoots by less than one block: for 1 MB, 103 blocks make 1,054,720 bytes, cut
    // here to 1,048,576.
    code.resize(size);
    std::unique_ptr<PreferenceDict> root(new PreferenceDict);
    root->SetText(kstd::const_string("FM70ProBrowseAltMenu"), kstd::const_string(code.data(), code.size()), false);
    return root;
}

std::string LargeFileName()
{
    return TheFixture().sandbox.HostPath(kFile).string() + ".large";
}

void BM_WriteLargeMenu(benchmark::State& state)
{
    std::unique_ptr<PreferenceDict> tree = LargeMenuTree(size_t(state.range(0)) << 20);
    const std::string name = LargeFileName();
    for (auto _ : state) {
        // The stream's destructor flushes and closes the file inside the timed round, as fclose
        // does in the reference below.
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        PreferencesWriter(out).Write(*tree);
    }
    // Counts the menu code without markup or escapes. The reference uses the same figure, so the
    // two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_WriteLargeMenu)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The reference: the same document's bytes written with fwrite.
void BM_FwriteLargeMenu(benchmark::State& state)
{
    std::ostringstream rendered;
    // Rendered once before the loop, so that only the writing is timed. The temporary tree lives
    // until the end of this statement, long enough for Write.
    PreferencesWriter(rendered).Write(*LargeMenuTree(size_t(state.range(0)) << 20));
    const std::string bytes = rendered.str();
    const std::string name = LargeFileName();
    for (auto _ : state) {
        FILE* file = std::fopen(name.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_FwriteLargeMenu)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
