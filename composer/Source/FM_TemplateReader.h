// Template files (menu code ending in ".kstf") in the folders beside the composer: the user's
// templates, and the host's standard menu sets named "<version>,<mode>.kstf".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kTemplateExtention = ".kstf";
// Folders relative to the folder that holds the composer.
inline constexpr const char* kTemplatesFolder = "Templates";
inline constexpr const char* kFMMenuTemplatesFolder = "Templates/FileMaker Menus";

class FM_TemplateReader {
public:
    unsigned long GetCount() const { return static_cast<unsigned long>(mFileNames.size()); }
    // The file name at a 0-based index, extension included; empty when there is none.
    virtual std::string GetFileNameAtIndex(unsigned long index) const;
    // The whole text of the template with that name (".kstf" appended when asked); empty when
    // there is no such template. Names that would leave the folder are refused.
    virtual std::string ReadTemplate(const std::string& name, unsigned char addExtension) const;

    // The folder that holds the composer: $LOOMWRIGHT_HOME when set, else the program's folder.
    static bool GetApplicationFolder(std::filesystem::path& folder);

protected:
    // Reads the folder at that path below the application folder; a missing folder leaves the
    // reader empty.
    explicit FM_TemplateReader(const char* relativeFolder);
    ~FM_TemplateReader() = default;

    bool ReadFolder(const std::filesystem::path& folder);
    static bool FilterProc(const std::filesystem::directory_entry& entry);

    std::vector<std::string> mFileNames;
    std::optional<std::filesystem::path> mFolder;
};

class FM_MenuTemplateReader : public FM_TemplateReader {
public:
    FM_MenuTemplateReader() : FM_TemplateReader(kTemplatesFolder) {}
};

class FM_FMMenuTemplateReader : public FM_TemplateReader {
public:
    FM_FMMenuTemplateReader() : FM_TemplateReader(kFMMenuTemplatesFolder) {}

    // The host version of a menu set: the name before the first comma; empty without a comma.
    virtual std::string GetFMNameAtIndex(unsigned long index) const;
    // Its mode: after the first comma, less the extension; empty without a comma.
    virtual std::string GetFMModeAtIndex(unsigned long index) const;
    // Every host version once, in version order ("FileMaker Pro 5.5" before "FileMaker Pro 10").
    std::vector<std::string> GetVersionNames() const;
};
