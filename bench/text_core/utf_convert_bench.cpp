// UTF-8 to UTF-16 over 1 MB of CJK, mixed and ASCII text (argument 0, 1, 2), and back over the
// mixed text: the library against ICU's converters.
#include <string>

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include "kstd/auto_buffer.h"
#include "kstd/utf_convert.h"
#include "mixed_text.h"

namespace {

const std::string& TextOfKind(int64_t kind)
{
    // Values other than 0 and 1 select ASCII. Each text is built at its first use, and the
    // benchmarks fetch theirs before the loop, so building it is not timed.
    return kind == 0 ? CjkText() : kind == 1 ? MixedText() : AsciiText();
}

void Label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "CJK" : state.range(0) == 1 ? "mixed" : "ASCII"); }

void BM_Utf8ToUtf16_kstd(benchmark::State& state)
{
    const std::string& text = TextOfKind(state.range(0));
    Label(state);
    // One output buffer serves all iterations, as in the ICU benchmark.
    kstd::auto_buffer<unsigned short, 256> out;
    for (auto _ : state) {
        kstd::utf8_to_utf16(out, text.data(), text.size(), false);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Utf8ToUtf16_icu(benchmark::State& state)
{
    const std::string& text = TextOfKind(state.range(0));
    Label(state);
    // UTF-16 never needs more units than UTF-8 has bytes: 1 to 3 bytes give one unit and 4 bytes
    // give two, so the byte count is room enough.
    std::u16string out(text.size(), u'\0');
    for (auto _ : state) {
        // ICU functions return at once when status already holds a failure, so each pass starts
        // with a fresh one. ASCII text fills the output exactly, which leaves no room for a
        // terminator and gives a warning, not a failure.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                      static_cast<int32_t>(text.size()), &status);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

std::u16string AsUtf16(const std::string& text)
{
    std::u16string out(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    // Cuts the spare units; left in, they would be converted back as zero characters.
    out.resize(length);
    return out;
}

void BM_Utf16ToUtf8_kstd(benchmark::State& state)
{
    const std::u16string text = AsUtf16(MixedText());
    kstd::auto_buffer<char, 256> out;
    for (auto _ : state) {
        kstd::utf16_to_utf8(out, reinterpret_cast<const unsigned short*>(text.data()), text.size(), false);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the UTF-8 bytes produced rather than the UTF-16 input, so the rates of both
    // directions are on one scale.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(MixedText().size()));
}

void BM_Utf16ToUtf8_icu(benchmark::State& state)
{
    const std::u16string text = AsUtf16(MixedText());
    // The UTF-16 text was made from MixedText, so converting it back needs exactly that many
    // bytes.
    std::string out(MixedText().size(), '\0');
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                    static_cast<int32_t>(text.size()), &status);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(MixedText().size()));
}

// DenseRange includes both ends, so the arguments are 0, 1 and 2.
BENCHMARK(BM_Utf8ToUtf16_kstd)->DenseRange(0, 2);
BENCHMARK(BM_Utf8ToUtf16_icu)->DenseRange(0, 2);
BENCHMARK(BM_Utf16ToUtf8_kstd);
BENCHMARK(BM_Utf16ToUtf8_icu);

} // namespace
