// The open and save dialogs. The toolkit binding presents them; tests queue the files chosen.
// An open dialog offers only files that its filter accepts.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace UNavServices {

using Filter = std::function<bool(const std::filesystem::path& file)>;

struct SOpenRequest {
    std::vector<std::string> extensions;  // with the dot; empty: any
    std::filesystem::path startFolder;
    Filter filter;  // null: every file with one of the extensions
    // What the offered files are, with their patterns, for the dialog's type box:
    // "Menu documents (*.trmb *.trmn)"; empty: all files.
    std::string typeName;
};

struct SSaveRequest {
    std::string suggestedName;
    std::filesystem::path startFolder;
};

using OpenPresenter = std::function<std::optional<std::filesystem::path>(const SOpenRequest&)>;
using SavePresenter = std::function<std::optional<std::filesystem::path>(const SSaveRequest&)>;
void SetPresenters(OpenPresenter open, SavePresenter save);

// The file chosen, or nothing when cancelled. A chosen file that the request refuses (wrong
// extension, filtered out) counts as cancelled.
std::optional<std::filesystem::path> AskChooseOneFile(const SOpenRequest& request);
std::optional<std::filesystem::path> AskSaveFile(const SSaveRequest& request);

// Whether the open request offers the file.
bool Offers(const SOpenRequest& request, const std::filesystem::path& file);

// For tests: the next dialog answers this file (nothing: cancel).
void QueueChoice(std::optional<std::filesystem::path> file);

}  // namespace UNavServices
