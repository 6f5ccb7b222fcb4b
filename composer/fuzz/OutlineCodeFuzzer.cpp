// Reads arbitrary bytes into an outline. Code that reads must write, unless a row holds a text menu
// code can not hold (a line break the reader took inside a quoted text), and what it writes must read
// back to the same outline (writing it again gives the same text). A failed read must leave the
// outline as it was. The first byte chooses the document kind; the rest is the menu code.
#include "FM_ComposerTreeView.h"
#include "FM_OutlineCode.h"
#include "KeptFromWriting.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "outline fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto kind = static_cast<FM_DocumentKind>(data[0] % 3);
    const std::string code(reinterpret_cast<const char*>(data + 1), size - 1);

    FM_ComposerTreeView outline;
    const FM_ReadResult result = FM_ReadOutline(outline, kind, code.data(), code.size());
    if (result.code != 0) {
        Check(outline.GetWideOpenRowCount() == 0, "a failed read changed the outline");
        return 0;
    }
    const auto written = FM_WriteOutline(outline, kind, false);
    if (!written.has_value() && KeptFromWritingByAText(outline, kind))
        return 0;
    Check(written.has_value(), "code that reads does not write");
    FM_ComposerTreeView again;
    Check(FM_ReadOutline(again, kind, written->data(), written->size()).code == 0, "written code does not read");
    const auto rewritten = FM_WriteOutline(again, kind, false);
    Check(rewritten.has_value() && *rewritten == *written, "written code reads back differently");
    Check(FM_WriteOutline(outline, kind, true).has_value(), "the calculation form does not write");
    return 0;
}
