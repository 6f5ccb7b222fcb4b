// Parsing a menu bar of 12 KB and a synthetic one of 1 MB with callbacks that do nothing, against
// a memchr pass that finds every line end of the same bytes and a pass that classifies every byte.
#include "FMMenuCreate.h"
#include "FMNameTables.h"
#include "ReferencePasses.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Measures mbar_create on a small and a large generated bar, with two simpler passes over the same
// bytes as references. MenuBar strings together blocks from MenuBlock, which draws on the menu and
// item name tables, and Bar keeps the two finished texts for the whole process. The callbacks hand
// out addresses of static bytes as handles and accept everything, so the time is spent on reading
// the text and not on building menus.
tag_opaque_mbar* CreateBar()
{
    static char bar;
    return reinterpret_cast<tag_opaque_mbar*>(&bar);
}
void DeleteBar(tag_opaque_mbar*) {}
bool AppendMenuToBar(tag_opaque_mbar*, tag_opaque_menu*, const tag_menu_info*)
{
    return true;
}
tag_opaque_menu* CreateMenu(const tag_menu_info*)
{
    static char menu;
    return reinterpret_cast<tag_opaque_menu*>(&menu);
}
void DeleteMenu(tag_opaque_menu*) {}
bool AppendItem(tag_opaque_menu*, const tag_item_info* info)
{
    // Makes the callback really read a field of the item, so that it is not compiled down to an
    // empty function.
    benchmark::DoNotOptimize(info->key);
    return true;
}
bool AppendMenu(tag_opaque_menu*, tag_opaque_menu*, const tag_menu_info*)
{
    return true;
}

const menu_callbacks_t kNoOps = {CreateBar,  DeleteBar,  AppendMenuToBar, CreateMenu, DeleteMenu, AppendItem,
                                 AppendMenu, nullptr,    nullptr,         nullptr,    nullptr};

// One host menu per row of the menu table, holding host commands in the way the writer lays them
// out, with a few captions, shortcuts, scripts and platform blocks among them.
std::string MenuBlock(size_t menuRow, size_t firstCommand, size_t commands)
{
    std::string text = "FM_MENU(";
    text += kFMMenuNames[menuRow % kFMMenuNamesCount].name;
    text += ")\r{\r";
    for (size_t i = 0; i < commands; ++i) {
        // The index wraps at the end of the table, so a large bar can ask for more commands than
        // there are rows.
        const FMNameIDMap& command = kFMItemNames[(firstCommand + i) % kFMItemNamesCount];
        // The 24 commands MenuBar asks for take each form three times. The separator and the
        // script item do not use the command name, but they still use up its place in the table.
        switch (i % 8) {
        case 0: text += std::string("FM_MENUITEM(") + command.name + ")\r"; break;
        case 1: text += std::string("FM_MENUITEM(\"") + command.default_caption + "\", " + command.name + ")\r"; break;
        case 2: text += std::string("FM_MENUITEM(") + command.name + ", CTRL+\"K\", ENABLED)\r"; break;
        case 3: text += "FM_MENUITEMSEPARATOR()\r"; break;
        case 4: text += "FM_MENUSCRIPTITEM(\"Run report\", \"Monthly report\", CHECK-ON, STRING:\"r\")\r"; break;
        case 5: text += std::string("#IF_WIN\rFM_MENUITEM(") + command.name + ", ALT+\"F4\")\r#END_IF\r"; break;
        // Parse reads the bar for mb_platform_maccarbon, so this block belongs to the other
        // platform.
        case 6: text += std::string("FM_MENUITEM(") + command.name + ", DISABLED)\r"; break;
        default: text += std::string("FM_MENUITEM(\"Item\", ") + command.name + ", NONE)\r"; break;
        }
    }
    return text + "}\r";
}

std::string MenuBar(size_t targetBytes)
{
    std::string text = "FM_MENUBAR()\r{\r";
    // Menu n starts at command 17n and takes 24, so neighbours share 7: menu 0 takes 0 to 23, menu
    // 1 takes 17 to 40. The size is tested only between whole blocks, so the text ends at or
    // somewhat past the target.
    for (size_t menu = 0; text.size() < targetBytes; ++menu)
        text += MenuBlock(menu, menu * 17, 24);
    return text + "}\r";
}

const std::string& Bar(size_t bytes)
{
    static const std::string small = MenuBar(12 * 1024);
    static const std::string large = MenuBar(1024 * 1024);
    // The small text is at least its target of 12,288 bytes, so that argument selects it, while
    // 1,048,576 goes to the large one. Both are built on the first call, whichever is asked for,
    // and before any timed loop.
    return bytes <= small.size() ? small : large;
}

void Parse(benchmark::State& state)
{
    const std::string& text = Bar(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        tag_opaque_mbar* bar = nullptr;
        int line = 0;
        // The flag before the outputs is false here, as the generated bars contain script items,
        // which the default-bar benchmarks bar by passing true.
        int code = mbar_create(&kNoOps, text.data(), text.size(), mb_platform_maccarbon, false, &bar, &line);
        if (code != 0)
            state.SkipWithError("the bar did not parse");
        benchmark::DoNotOptimize(bar);
    }
    // Counts the real text size, which can exceed the argument.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The references over the same text.
void MemchrLines(benchmark::State& state)
{
    const std::string& text = Bar(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CountLinesByMemchr(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ClassifyBytes(benchmark::State& state)
{
    const std::string& text = Bar(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SumByteClasses(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(MemchrLines)->Arg(12 * 1024)->Arg(1024 * 1024);
BENCHMARK(ClassifyBytes)->Arg(12 * 1024)->Arg(1024 * 1024);
BENCHMARK(Parse)->Arg(12 * 1024)->Arg(1024 * 1024);

}  // namespace
