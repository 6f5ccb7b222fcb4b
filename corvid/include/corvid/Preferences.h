// One preferences file: an XML document holding a tree of preference items under one root
// dictionary. Construction loads it (a missing or unreadable file gives way to the default
// document); destruction saves it.
#pragma once

#include "corvid/PreferenceItems.h"
#include "fmx/FilePath.h"

#include <kstd/const_string.h>

#include <memory>
#include <string>

namespace __Corvid__ {

class Preferences {
public:
    // Throws std::invalid_argument "invalid preferences file path" when the folders cannot be
    // made, std::runtime_error "load preferences failed" when the defaults cannot be used.
    Preferences(const fmx::FilePath& path, const kstd::const_string& defaultDocument);
    // The file of that name in the plug-in's per-user preferences folder.
    Preferences(const char* fileName, const kstd::const_string& defaultDocument);
    // A full system path in UTF-16.
    Preferences(const unsigned short* systemPath, size_t length, const kstd::const_string& defaultDocument);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void Load();
    // Writes the tree when it may have changed and differs from the file's last known content:
    // into a new file beside the old one, which then replaces it, so a failed save leaves the old
    // file whole. A file that is a symbolic link keeps being one; its target is replaced.
    void Save();

    // The root dictionary, read and changed by the owner; never null. Handing it out counts as a
    // change: changes made later through a pointer kept across a save need Root() again.
    PreferenceDict* Root() const
    {
        fChanged = true;
        return fRoot.get();
    }
    // dict becomes the root (the old one is destroyed); dict then points to a new empty one.
    void ReplaceRoot(PreferenceDict*& dict, bool saveNow);
    // The root becomes a deep copy of dict.
    void ReplaceRootWithCopy(const PreferenceDict& dict, bool saveNow);
    // A new dictionary parsed from the default document replaces the caller's (destroyed).
    void Defaults(PreferenceDict*& dict) const;

    const fmx::FilePath& Path() const { return fPath; }
    // The name an unreadable file was moved to by the last load; empty when none was.
    const std::string& SetAsideName() const { return fSetAside; }

private:
    std::unique_ptr<PreferenceDict> ParseDefaults() const;
    std::string Render() const;
    void WriteFile(const std::string& bytes);
    bool SetUnreadableFileAside();

    fmx::FilePath fPath;
    std::unique_ptr<PreferenceDict> fRoot;
    kstd::const_string fDefault;
    std::string fOnDisk;  // what the file holds as far as this object knows
    bool fOnDiskKnown = false;
    mutable bool fChanged = true;  // the tree may differ from fOnDisk
    std::string fSetAside;
};

} // namespace __Corvid__
