// Fills the script chooser from arbitrary bytes, as the host's reply gives them: every name
// between line feeds becomes one row, no row is empty, and the rows stand sorted ignoring case.
#include "FM_SmallPanes.h"
#include "UFM_ScriptListDialog.h"
#include "kstd/auto_buffer.h"
#include "pp/URegistrar.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "script names fuzzer: %s\n", what);
        std::abort();
    }
}

// The chooser's order: at most 255 bytes, ASCII letters without case.
std::string Key(const std::string& name)
{
    std::string key = name.substr(0, 255);
    for (char& c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = [] {
        RegisterComposerResources();
        RegisterComposerClasses();
        return true;
    }();
    (void)registered;
    kstd::auto_buffer<char, 1024> names;
    names.resize(size);
    if (size > 0)
        std::memcpy(names.data(), data, size);
    size_t expected = 0;
    for (size_t start = 0; start < size;) {
        const void* end = std::memchr(data + start, '\n', size - start);
        const size_t stop = end != nullptr ? size_t(static_cast<const uint8_t*>(end) - data) : size;
        expected += stop > start ? 1 : 0;
        start = stop + 1;
    }

    UFM_ScriptListDialog dialog(204, nullptr);
    const bool filled = dialog.SetControlValues(names);
    Check(filled == (size > 0), "an answer with bytes did not fill the list");
    auto* list = dynamic_cast<UFM_ScriptListDialog::ListBox*>(dialog.GetDialog()->FindPaneByID(10));
    Check(list != nullptr, "no list");
    if (!filled)
        return 0;
    Check(list->GetWideOpenRowCount() == expected, "a name was lost or made up");
    for (TableIndexT row = 1; row <= list->GetWideOpenRowCount(); ++row) {
        const std::string& name = list->GetRowData(row)->GetName();
        Check(!name.empty() && name.find('\n') == std::string::npos, "an empty or split name");
        if (row > 1)
            Check(Key(list->GetRowData(row - 1)->GetName()) <= Key(name), "the rows are not sorted");
    }
    return 0;
}
