// Opens arbitrary bytes as a document file, as the application does: the kinds are tried in
// order and the first that reads the file keeps it. A file that opens must save code that opens
// again as the same kind; one that does not open must leave no document behind.
#include "FMRecentFilesList.h"
#include "FM_ComposerApp.h"
#include "FM_ComposerDocument.h"
#include "FM_ComposerTreeView.h"
#include "KeptFromWriting.h"
#include "pp/UModalAlerts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "document fuzzer: %s\n", what);
        std::abort();
    }
}

FM_ComposerApp& App()
{
    // The settings the documents touch are the fuzzer's own, not the user's.
    static const bool privateSettings = setenv("XDG_CONFIG_HOME", std::filesystem::temp_directory_path().c_str(), 1) == 0;
    static FM_ComposerApp app;
    (void)privateSettings;
    return app;
}

std::filesystem::path File()
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("document-fuzz-" + std::to_string(getpid()) + ".trmb");
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(File(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    App().OpenDocument(File());
    const auto& documents = LDocument::GetDocumentList();
    Check(documents.size() <= 1, "one file opened as more than one document");
    if (documents.empty()) {
        Check(!UModalAlerts::AlertsShown().empty(), "a file that did not open was not reported");
    } else {
        auto* document = static_cast<FM_ComposerDocument*>(documents.front());
        const std::optional<std::string> code = document->GetSyntaxFromTreeView(false);
        if (code.has_value()) {
            FM_ComposerTreeView again;
            Check(FM_ReadOutline(again, document->GetKind(), code->data(), code->size()).code == 0,
                  "the code an opened document writes does not read back as its kind");
        } else {
            Check(KeptFromWritingByAText(*document->GetOutline(), document->GetKind()),
                  "an opened outline does not write");
        }
        document->Close();
    }
    UModalAlerts::ClearAlertsShown();
    FMRecentFilesList::Instance().DeleteAllItems();
    return 0;
}
