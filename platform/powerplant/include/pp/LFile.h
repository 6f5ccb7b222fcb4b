// A document's file: read whole, and written whole through a temporary file beside it that is
// renamed over the old one, so that a failed save leaves the old file as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Why a file is refused besides the system's own errors.
enum class LFileError {
    kNotARegularFile = 1,  // a device, a pipe, a socket
    kTooLarge,             // more than LFile::kMaxReadSize bytes
    kReplaced,             // another file took the name while it was being saved
    kBusy,                 // another save held the file all the time a save waited for it
};
const std::error_category& LFileCategory();
std::error_code make_error_code(LFileError error);
template <>
struct std::is_error_code_enum<LFileError> : std::true_type {};

class LFile {
public:
    // Larger than any document the files hold: whole files are read into memory, and a file
    // beyond it is refused rather than read.
    static constexpr size_t kMaxReadSize = 16 * 1024 * 1024;

    explicit LFile(std::filesystem::path path) : mPath(std::move(path)) {}

    const std::filesystem::path& GetPath() const { return mPath; }

    // Reads a regular file of at most kMaxReadSize bytes; a pipe or a device is refused without
    // waiting for a writer or reading endlessly.
    std::error_code ReadAll(std::string* text) const;
    // Replaces the content of the file the path names, following symbolic links: the links stay,
    // the file keeps its permissions, and a new file gets those the user's umask gives. The
    // rename is on disk before success is answered. The temporaries that killed saves left beside
    // the file go; the file systems without locks keep them, as they cannot tell a live save's.
    // A file with other hard links is written in place, so that the links keep sharing it: first
    // a whole copy of the new content is put on disk beside it under a name no clean-up takes,
    // and removed once the file holds the new content on disk; the file is locked meanwhile, so
    // that another save in place waits for it (10 seconds at most, then fails untouched). A save
    // killed in between leaves that copy for CopiesOfUnfinishedSaves; a save that failed after it
    // began to overwrite the file leaves it too, and names it in `unfinished` (cleared otherwise).
    // The temporaries' and copies' names are cut to what the folder holds: every name it holds
    // can be saved.
    std::error_code WriteAll(const std::string& text, std::filesystem::path* unfinished = nullptr) const;
    // The whole copies that saves killed while they wrote the file in place left beside it (as
    // "<stem> (unfinished save ABC123)<extension>"), in name order: the user's to compare and remove.
    std::vector<std::filesystem::path> CopiesOfUnfinishedSaves() const;

private:
    std::filesystem::path mPath;
};
