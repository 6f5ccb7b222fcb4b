// Writing a bar of 1,000 items into a reused output buffer, against a memcpy of as many bytes as the
// writer produces.
#include "FM_MenuBuilder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMenus = 20;
constexpr int kItemsPerMenu = 50;

// Commands with shortcuts, scripts with options, separators and platform blocks, in turn.
tag_item_info ItemAt(int index)
{
    static const char* const kScripts[] = {"Report", "Export all", "Print labels"};
    tag_item_info item{};
    item.enabled = index % 7 != 0;
    item.user_string = index % 5 == 0 ? "payload" : "";
    item.platform = index % 11 == 0 ? mb_platform_win : index % 13 == 0 ? mb_platform_maccarbon : mb_platform_all;
    switch (index % 4) {
    case 0:
        item.kind = mb_item_kind_menuitem;
        item.caption = "Copy";
        item.item_data.fmaker.item_name_id = 42;  // FM_COPY
        item.modifiers = mb_modifier_ctrl;
        item.key = 'C';
        break;
    case 1:
        item.kind = mb_item_kind_menuitem;
        item.item_data.fmaker.item_name_id = 103;  // FM_NEW_RECORD
        break;
    case 2:
        item.kind = mb_item_kind_script;
        item.caption = "Run the report";
        item.item_data.script_name = kScripts[index % 3];
        item.checked = index % 3 == 0;
        item.modifiers = mb_modifier_alt;
        item.key = ~17;  // F5
        break;
    default:
        item.kind = mb_item_kind_menuseparator;
        break;
    }
    return item;
}

// Writes the bar into text, whose storage is reused from call to call.
void WriteBar(bool calcForm, std::string* text)
{
    tag_opaque_mbuilder* builder = mbuilder_create_mbar_builder(calcForm);
    mbuilder_begin_mbar(builder);
    for (int m = 0; m < kMenus; ++m) {
        const tag_menu_info menu{mb_platform_all, "Tools", 0};
        mbuilder_begin_menu(builder, &menu);
        for (int i = 0; i < kItemsPerMenu; ++i) {
            const tag_item_info item = ItemAt(m * kItemsPerMenu + i);
            mbuilder_menu_append_item(builder, &item);
        }
        mbuilder_end_menu(builder);
    }
    mbuilder_end_mbar(builder);
    long length = 0;
    mbuilder_get_syntax_length(builder, &length);
    text->resize(static_cast<size_t>(length));
    mbuilder_get_syntax(builder, text->data());
    mbuilder_dispose_builder(builder);
}

void BM_WriteBar(benchmark::State& state)
{
    const bool calcForm = state.range(0) != 0;
    std::string text;
    for (auto _ : state) {
        WriteBar(calcForm, &text);
        benchmark::DoNotOptimize(text.data());
    }
    const size_t bytes = text.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(calcForm ? "calculation form" : "plain form");
}
BENCHMARK(BM_WriteBar)->Arg(0)->Arg(1);

// Reference: copying the writer's output, of each form, once.
void BM_MemcpyOfOutput(benchmark::State& state)
{
    std::string text;
    WriteBar(state.range(0) != 0, &text);
    std::vector<char> target(text.size());
    for (auto _ : state) {
        std::memcpy(target.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemcpyOfOutput)->Arg(0)->Arg(1);

}  // namespace
