// The documents the composer has had open, in the order they were first added, kept in the
// settings between runs.
#pragma once

#include <filesystem>
#include <vector>

class FMRecentFilesList {
public:
    // The one list; the first call loads it from the settings.
    static FMRecentFilesList& Instance();

    unsigned long CountItems() const { return static_cast<unsigned long>(mFiles.size()); }
    // False when the index (from 0) is not below the count or there is no output.
    bool GetItemAtIndex(unsigned long index, std::filesystem::path* file) const;
    // Appends the file unless it is listed already.
    void AddItem(const std::filesystem::path& file);
    // Empties the list; the settings change at the next save.
    void DeleteAllItems() { mFiles.clear(); }

    void SavePreferences() const;
    void LoadPreferences();

    // Whether two paths name the same file: the same file on disk, or the same absolute path
    // when either is missing.
    static bool CompareFSSpec(const std::filesystem::path& a, const std::filesystem::path& b);

private:
    FMRecentFilesList() { LoadPreferences(); }

    std::vector<std::filesystem::path> mFiles;
};
