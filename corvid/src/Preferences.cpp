#include "corvid/Preferences.h"

#include "NativeFile.h"
#include "corvid/FileLocations.h"
#include "corvid/FileStreams.h"
#include "corvid/PreferencesBuilder.h"
#include "corvid/PreferencesWriter.h"

#include <kstd/auto_buffer.h>
#include <kstd/utf_convert.h>

#include <cstring>
#include <sstream>
#include <stdexcept>

namespace __Corvid__ {

namespace {

// The file's bytes in one read; false when it is missing or cannot be read (a folder standing in
// its place included).
bool ReadWholeFile(const fmx::FilePath& path, std::string& bytes)
{
    std::string name;
    return GetNativeFileName(path, name) && ReadNativeFile(ResolveLinks(name), bytes) == NativeReadResult::kRead;
}

bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// The folder need not exist yet: loading makes it. No folder or an unusable name gives an empty
// path, which loading refuses.
fmx::FilePath InPreferencesFolder(const char* fileName)
{
    fmx::FilePath path;
    GetUserFolder(kUserPreferences, path, false);
    if (path.GetKind() == fmx::FilePath::kNone || !fileName || !*fileName || IsDotName(fileName) ||
        !path.SetFileName(fileName))
        return fmx::FilePath();
    return path;
}

} // namespace

Preferences::Preferences(const fmx::FilePath& path, const kstd::const_string& defaultDocument)
    : fPath(path), fRoot(new PreferenceDict),
      fDefault(defaultDocument.data(), defaultDocument.size(), kstd::const_string::shared)
{
    Load();
}

Preferences::Preferences(const char* fileName, const kstd::const_string& defaultDocument)
    : Preferences(InPreferencesFolder(fileName), defaultDocument)
{
}

Preferences::Preferences(const unsigned short* systemPath, size_t length, const kstd::const_string& defaultDocument)
    : fRoot(new PreferenceDict), fDefault(defaultDocument.data(), defaultDocument.size(), kstd::const_string::shared)
{
    kstd::auto_buffer<char, 1024> utf8;
    if (systemPath) {
        kstd::utf16_to_utf8(utf8, systemPath, length, false);
        fPath.AssignSystemPath(utf8.data(), utf8.size());
    }
    Load();
}

Preferences::~Preferences()
{
    try {
        Save();
    } catch (...) {
    }
}

std::unique_ptr<PreferenceDict> Preferences::ParseDefaults() const
{
    std::istringstream in(std::string(fDefault.data(), fDefault.size()));
    std::unique_ptr<PreferenceDict> root = ParsePreferences(in);
    if (!root)
        throw std::runtime_error("load preferences failed");
    return root;
}

void Preferences::Load()
{
    if (fPath.GetKind() == fmx::FilePath::kNone || fPath.Name().empty() || !fPath.CreateFolders())
        throw std::invalid_argument("invalid preferences file path");
    fSetAside.clear();

    std::string bytes;
    if (ReadWholeFile(fPath, bytes)) {
        try {
            std::istringstream in(bytes);
            if (std::unique_ptr<PreferenceDict> root = ParsePreferences(in)) {
                fRoot = std::move(root);
                fOnDisk = std::move(bytes);
                fOnDiskKnown = true;
                fChanged = false;
                return;
            }
        } catch (...) {
        }
    }

    try {
        std::unique_ptr<PreferenceDict> root = ParseDefaults();
        // A file that is there but cannot be used is kept under another name, not overwritten.
        if (!SetUnreadableFileAside())
            throw std::runtime_error("load preferences failed");
        WriteFile(std::string(fDefault.data(), fDefault.size()));
        fRoot = std::move(root);
        fChanged = true;  // the close rewrites the defaults in the writer's form
    } catch (...) {
        throw std::runtime_error("load preferences failed");
    }
}

bool Preferences::SetUnreadableFileAside()
{
    std::string name;
    if (!GetNativeFileName(fPath, name))
        return false;
    name = ResolveLinks(name);
    if (!NativeFileExists(name))
        return true;
    if (!IsPlainNativeFile(name))
        return false;  // a folder in the file's place is no file to set aside or replace
    for (int attempt = 1; attempt <= 100; ++attempt) {
        std::string suffix = attempt == 1 ? ".unreadable" : ".unreadable-" + std::to_string(attempt);
        std::string asideName = name + suffix;
        if (NativeFileExists(asideName))
            continue;
        if (!ReplaceNativeFile(name, asideName))
            return false;
        fSetAside = asideName.substr(asideName.find_last_of("/\\") + 1);
        return true;
    }
    return false;
}

std::string Preferences::Render() const
{
    std::ostringstream out;
    PreferencesWriter(out).Write(*fRoot);
    return out.str();
}

void Preferences::WriteFile(const std::string& bytes)
{
    std::string name, temporaryName;
    if (!GetNativeFileName(fPath, name))
        throw std::runtime_error("save preferences failed");
    // A preferences file that is a link stays one: its target is what gets replaced.
    name = ResolveLinks(name);
    FILE* file = CreateUniqueTemporary(name, temporaryName);
    if (!file)
        throw std::runtime_error("save preferences failed");
    if (!WriteAndClose(file, bytes) || !ReplaceNativeFile(temporaryName, name)) {
        RemoveNativeFile(temporaryName);
        throw std::runtime_error("save preferences failed");
    }
    fOnDisk = bytes;
    fOnDiskKnown = true;
}

void Preferences::Save()
{
    if (!fChanged && fOnDiskKnown)
        return;
    std::string bytes = Render();
    if (!fOnDiskKnown || bytes != fOnDisk)
        WriteFile(bytes);
    fChanged = false;
}

void Preferences::ReplaceRoot(PreferenceDict*& dict, bool saveNow)
{
    std::unique_ptr<PreferenceDict> fresh(new PreferenceDict);
    fRoot.reset(dict ? dict : new PreferenceDict);
    dict = fresh.release();
    fChanged = true;
    if (saveNow)
        Save();
}

void Preferences::ReplaceRootWithCopy(const PreferenceDict& dict, bool saveNow)
{
    fRoot.reset(dict.Clone());
    fChanged = true;
    if (saveNow)
        Save();
}

void Preferences::Defaults(PreferenceDict*& dict) const
{
    std::unique_ptr<PreferenceDict> defaults = ParseDefaults();
    delete dict;
    dict = defaults.release();
}

} // namespace __Corvid__
