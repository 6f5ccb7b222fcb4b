/*
 * Lists the template files of one folder when a reader is constructed and reads their text on
 * request. The constructor finds the application folder and ReadFolder fills the sorted name list
 * and the folder; the index methods work on that list, while ReadTemplate goes back to the disk.
 * If the folder cannot be found or opened, both members stay empty and lookups give empty strings.
 * The host menu reader further splits each file name at its first comma into a version and a mode.
 */
#include "FM_TemplateReader.h"

#include "pp/LFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool EndsWithExtension(const std::string& name)
{
    const std::string extension = kTemplateExtention;
    if (name.size() < extension.size())
        return false;
    // Case is ignored, so "A.KSTF" matches too. The casts are needed because tolower is undefined
    // for negative char values.
    return std::equal(extension.begin(), extension.end(), name.end() - std::ptrdiff_t(extension.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// A plain file name: no folder part, and not one of the names that stand for folders.
bool IsPlainName(const std::string& name)
{
    // A zero byte is refused as well, since it would end the path early once it is passed to the
    // system as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Compares the numbers that start at a and b by value, whatever their length, and moves both past
// their digits: negative, zero or positive as a's is smaller, equal or larger.
int CompareNumbers(std::string_view& a, std::string_view& b)
{
    const auto digits = [](std::string_view& text) {
        const size_t count = std::find_if_not(text.begin(), text.end(), IsDigit) - text.begin();
        std::string_view number = text.substr(0, count);
        text.remove_prefix(count);
        // For "000" the search finds nothing and min turns that into the whole length, so zero
        // becomes an empty number, shorter than any other.
        const size_t zeros = std::min(number.find_first_not_of('0'), number.size());
        return number.substr(zeros);
    };
    const std::string_view x = digits(a), y = digits(b);
    // Without leading zeros the longer number is the larger: "10" has 2 digits against 1 in "9".
    // Equal lengths compare digit by digit, so no conversion can overflow.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// Version order: runs of digits compare by their value, so "5.5" comes before "6" and "9" before
// "10"; the rest byte by byte, and a name that ends first comes first.
bool VersionLess(std::string_view a, std::string_view b)
{
    const std::string_view wholeA = a, wholeB = b;
    while (!a.empty() && !b.empty()) {
        if (IsDigit(a.front()) && IsDigit(b.front())) {
            if (const int order = CompareNumbers(a, b); order != 0)
                return order < 0;
            // CompareNumbers has already moved both texts past their equal numbers, so the loop
            // goes on with what follows them.
            continue;
        }
        if (a.front() != b.front())
            return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    if (a.empty() != b.empty())
        return a.empty();
    return wholeA < wholeB;  // equal but for leading zeros: still one order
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
    // On Linux this link names the running program's file, so the result does not depend on the
    // current directory.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path())
        return false;
    folder = program.parent_path();
    return true;
}

bool FM_TemplateReader::FilterProc(const fs::directory_entry& entry)
{
    std::error_code error;
    // A folder can carry the extension too; it must not be listed as a template.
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
    // The members are set only after the walk, so a folder that cannot be opened leaves them
    // untouched.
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
    // The finished name is tested before it is joined to the folder: "../x.kstf" fails for its
    // slash.
    if (!mFolder || !IsPlainName(fileName))
        return std::string();
    const fs::path path = *mFolder / fileName;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::string();
    std::string text;
    // ReadAll answers an error code, which counts as true on failure; whatever was read by then is
    // dropped.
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
    // For "FileMaker Pro 5.5,Browse.kstf" the mode is first "Browse.kstf", 11 characters, and
    // loses 5 to become "Browse". The size test keeps the unsigned subtraction from wrapping
    // round.
    return mode.size() >= extension ? mode.substr(0, mode.size() - extension) : std::string();
}

std::vector<std::string> FM_FMMenuTemplateReader::GetVersionNames() const
{
    std::vector<std::string> names;
    for (unsigned long i = 0; i < GetCount(); ++i) {
        std::string name = GetFMNameAtIndex(i);
        // A version has a file for each of its modes, so its name can turn up several times; names
        // without a comma come back empty and are left out.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), VersionLess);
    return names;
}
