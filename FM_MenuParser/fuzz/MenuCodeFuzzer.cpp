// Feeds arbitrary bytes to the reader's entry points through the recording callback table and
// stops on any handle that is lost, deleted twice or used after its deletion, and on any answer
// that differs from the old reader's.
// The first byte chooses the entry (bits 0-1), the platform (bits 2-4) and the no-scripts flag
// (bit 5); the rest is the menu code.
#include "FMMenuCreate.h"
#include "FMMenuLexer.h"
#include "FMSyntaxParser.h"
#include "OracleSyntaxParser.h"
#include "ReaderTranscript.h"
#include "RecordingCallbacks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition, const std::string& what)
{
    if (!condition) {
        std::fprintf(stderr, "menu code fuzzer: %s\n", what.c_str());
        std::abort();
    }
}

bool KnownCode(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 3: case 4: case 7: case 8: case 10: case 11: case 13: case 15: case 16: case 17:
    case 18: case 19:
        return true;
    default:
        return false;
    }
}

unsigned char Upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// The first row of the given rows, in table order, whose keyword the text at at begins with.
int RowByScan(const std::string& text, size_t at, uint64_t rows, bool ignoreCase)
{
    for (int r = 0; r < FMSyntaxParser::kKeyWordCount; ++r) {
        if ((rows >> r & 1) == 0)
            continue;
        const char* keyword = FMSyntaxParser::sKeyWordMap[r].keyword;
        size_t n = std::strlen(keyword);
        bool same = text.size() - at >= n;
        for (size_t i = 0; i < n && same; ++i) {
            unsigned char a = static_cast<unsigned char>(text[at + i]);
            unsigned char b = static_cast<unsigned char>(keyword[i]);
            same = ignoreCase ? Upper(a) == Upper(b) : a == b;
        }
        if (same)
            return r;
    }
    return -1;
}

const FMMenuLexer& Lexer()
{
    static const FMMenuLexer lexer(FMSyntaxParser::sKeyWordMap, FMSyntaxParser::kKeyWordCount);
    return lexer;
}

// The keyword dispatch of the tokenizer and the parser's keyword lookup, over every row and over
// the rows of each token, answer what a scan of those rows in table order answers.
void CheckKeywordDispatch(const std::string& text)
{
    const uint64_t kEveryRow = (uint64_t(1) << FMSyntaxParser::kKeyWordCount) - 1;
    FMSyntaxParser parser(text.data(), text.size(), mb_platform_all, false);
    size_t positions = text.size() < 256 ? text.size() : 256;
    for (size_t at = 0; at < positions; ++at) {
        parser.SetCursor(text.data() + at);
        const char* p = text.data() + at;
        const char* end = text.data() + text.size();
        for (bool ignoreCase : {false, true}) {
            int expected = RowByScan(text, at, kEveryRow, ignoreCase);
            int row = -1;
            int found = parser.GetToken(nullptr, 0, &row, ignoreCase) == 0 ? row : -1;
            Check(found == expected, "keyword dispatch differs from the table scan");
            Check(Lexer().RowAt(p, end, kEveryRow, ignoreCase) == expected,
                  "keyword lookup differs from the table scan");
            if (expected < 0)
                continue;  // no row of any token stands there
            for (int token = 0; token < FMSyntaxParserBase::kTokenCount; ++token) {
                uint64_t rows = Lexer().RowsOfToken(static_cast<FMSyntaxParserBase::eKeyWordValue>(token));
                Check(Lexer().RowAt(p, end, rows, ignoreCase) == RowByScan(text, at, rows, ignoreCase),
                      "keyword lookup of one token differs from the table scan");
            }
        }
    }
}

void CheckOwnership(Recorder& recorder, void* result, bool isBar)
{
    Check(recorder.OwnershipErrors(result).empty(), recorder.OwnershipErrors(result));
    if (isBar)
        recorder.Release(static_cast<tag_opaque_mbar*>(result));
    else
        recorder.Release(static_cast<tag_opaque_menu*>(result));
    Check(recorder.OwnershipErrors(nullptr).empty(), "after release: " + recorder.OwnershipErrors(nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    uint8_t selector = data[0];
    // A copy of exactly the text, so that any read past it is caught.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto platform = static_cast<e_platform_value_t>((selector >> 2) & 7);
    bool noScripts = (selector >> 5) & 1;

    CheckKeywordDispatch(text);

    Recorder recorder;
    menu_callbacks_t callbacks = recorder.Callbacks(!(selector & 0x40));
    int line = 0;
    int code = -1;
    switch (selector & 3) {
    case 0: {
        tag_opaque_mbar* bar = nullptr;
        code = mbar_create(&callbacks, text.data(), text.size(), platform, noScripts, &bar, &line);
        Check(code == 0 || bar == nullptr, "a failed parse handed out a bar");
        CheckOwnership(recorder, bar, true);
        break;
    }
    case 1:
    case 2: {
        tag_opaque_menu* menu = nullptr;
        code = (selector & 3) == 1 ? context_menu_create(&callbacks, text.data(), text.size(), platform, &menu, &line)
                                   : popup_menu_create(&callbacks, text.data(), text.size(), platform, &menu, &line);
        Check(code == 0 || menu == nullptr, "a failed parse handed out a menu");
        CheckOwnership(recorder, menu, false);
        break;
    }
    case 3: {
        tag_opaque_menu* host = recorder.MakeMenu("host");
        FMSyntaxParser parser(text.data(), text.size(), platform, noScripts);
        long offset = -1;
        code = parser.ParseItem(&offset, &callbacks, host, selector >> 7 ? 2 : -1, true, (selector >> 6) & 1);
        Check(offset >= 0 && static_cast<size_t>(offset) <= text.size(), "error offset outside the text");
        Check(recorder.OwnershipErrors(nullptr).empty(), recorder.OwnershipErrors(nullptr));
        break;
    }
    }
    Check(KnownCode(code), "unknown result code " + std::to_string(code));
    Check((selector & 3) == 3 || line >= 1, "no error line");

    using namespace reader_transcript;
    // The text's length chooses a callback to fail, in about half the inputs.
    int fail = static_cast<int>(text.size() % 22);
    ReadSetup setup{static_cast<Kind>(selector & 3), platform, noScripts, !(selector & 0x40), ((selector >> 6) & 1) != 0,
                    selector >> 7 ? 2L : -1L, fail < static_cast<int>(Member::kCount) ? fail : -1,
                    1 + static_cast<int>(text.size() / 22 % 3)};
    std::string transcript = Transcript<FMSyntaxParser>(text, setup);
    std::string expected = Transcript<OracleSyntaxParser>(text, setup);
    Check(transcript == expected,
          "the token reader answers otherwise than the old reader:\n" + transcript + "\nthe old reader:\n" + expected);
    return 0;
}
