// A document's file: read whole, and written whole through a temporary file in the same folder
// that is renamed over the old one, so that a failed save leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

class LFile {
public:
    explicit LFile(std::filesystem::path path) : mPath(std::move(path)) {}

    const std::filesystem::path& GetPath() const { return mPath; }

    std::error_code ReadAll(std::string* text) const;
    // Replaces the file's content with `text`; the old file keeps its permissions.
    std::error_code WriteAll(const std::string& text) const;

private:
    std::filesystem::path mPath;
};
