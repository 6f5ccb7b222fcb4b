#include "FM_TemplateReader.h"

#include "pp/LFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool EndsWithExtension(const std::string& name)
{
    const std::string extension = kTemplateExtention;
    if (name.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), name.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// A plain file name: no folder part, and not one of the names that stand for folders.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

FM_TemplateReader::FM_TemplateReader(const char* relativeFolder)
{
    fs::path application;
    if (GetApplicationFolder(application))
        ReadFolder(application / relativeFolder);
}

bool FM_TemplateReader::GetApplicationFolder(fs::path& folder)
{
    if (const char* home = std::getenv("LOOMWRIGHT_HOME"); home != nullptr && *home != '\0') {
        folder = home;
        return true;
    }
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path())
        return false;
    folder = program.parent_path();
    return true;
}

bool FM_TemplateReader::FilterProc(const fs::directory_entry& entry)
{
    std::error_code error;
    if (entry.is_directory(error))
        return false;
    const std::string name = entry.path().filename().string();
    return name.size() > 6 && EndsWithExtension(name);
}

bool FM_TemplateReader::ReadFolder(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator walk(folder, error);
    if (error)
        return false;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : walk)
        if (FilterProc(entry))
            names.push_back(entry.path().filename().string());
    // The walk order of the file system is no order a person expects.
    std::sort(names.begin(), names.end());
    mFileNames = std::move(names);
    mFolder = folder;
    return true;
}

std::string FM_TemplateReader::GetFileNameAtIndex(unsigned long index) const
{
    return index < mFileNames.size() ? mFileNames[index] : std::string();
}

std::string FM_TemplateReader::ReadTemplate(const std::string& name, unsigned char addExtension) const
{
    const std::string fileName = addExtension ? name + kTemplateExtention : name;
    if (!mFolder || !IsPlainName(fileName))
        return std::string();
    const fs::path path = *mFolder / fileName;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::string();
    std::string text;
    if (LFile(path).ReadAll(&text))
        return std::string();
    return text;
}

std::string FM_FMMenuTemplateReader::GetFMNameAtIndex(unsigned long index) const
{
    const std::string name = GetFileNameAtIndex(index);
    const size_t comma = name.find(',');
    return comma == std::string::npos ? std::string() : name.substr(0, comma);
}

std::string FM_FMMenuTemplateReader::GetFMModeAtIndex(unsigned long index) const
{
    const std::string name = GetFileNameAtIndex(index);
    const size_t comma = name.find(',');
    if (comma == std::string::npos)
        return std::string();
    const std::string mode = name.substr(comma + 1);
    const size_t extension = std::string(kTemplateExtention).size();
    return mode.size() >= extension ? mode.substr(0, mode.size() - extension) : std::string();
}

std::vector<std::string> FM_FMMenuTemplateReader::GetVersionNames() const
{
    std::vector<std::string> names;
    for (unsigned long i = 0; i < GetCount(); ++i) {
        std::string name = GetFMNameAtIndex(i);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}
