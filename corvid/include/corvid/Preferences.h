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

class NativeFileLock;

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

    // Reads the file without its lock (saves replace it in one step); resetting it to the
    // defaults takes the lock, not waited for: while another process holds it, the defaults are
    // kept unsaved.
    void Load();
    // Writes the tree when it may have changed and differs from the file: holding the lock beside
    // the file, it reads the file again and keeps what other processes saved meanwhile, except
    // for the root entries changed through this object, which it writes over them. The new
    // content goes into a new file beside the old one, which then replaces it, so a failed save
    // leaves the old file whole; temporaries that killed saves left behind are removed. A file
    // that is a symbolic link keeps being one; its target is replaced. The lock is waited for a
    // few seconds, once in the object's life: after such a wait ran out, saves try it only once.
    // A lock file deleted or replaced while a save held it keeps nobody out, so the save checks
    // it before the rename and, when it is gone, starts over under a new lock (read, merge, write).
    // Where the file system has no locks, saves go without one (the plug-in's log says so once).
    // Failures throw std::runtime_error "save preferences failed: <file>: <reason>".
    void Save();

    // The root dictionary, read and changed by the owner; never null. Handing it out for change
    // counts as a change: changes made later through a pointer kept across a save need Root()
    // again. Reading through the const form changes nothing.
    PreferenceDict* Root()
    {
        fChanged = true;
        return fRoot.get();
    }
    const PreferenceDict* Root() const { return fRoot.get(); }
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
    // The file's system name, links followed; false when the path has none.
    bool NativeName(std::string& name) const;
    void TakeFileContent(std::unique_ptr<PreferenceDict> root);
    // Takes the file's tree when it reads as a preferences document.
    bool TakeFileIfReadable(const std::string& name);
    // Replaces the file by the bytes; false, the file untouched, when the lock was taken away.
    bool WriteFile(const std::string& name, const std::string& bytes, const NativeFileLock& lock);
    // The save's work under its lock; false when the lock was taken away before the rename.
    bool SaveHolding(const std::string& name, const NativeFileLock& lock);
    bool SetUnreadableFileAside(const std::string& name);
    // Whether the root entry under key differs from the file's content at the last load or save.
    bool ChangedHere(const kstd::const_string& key) const;
    // Every root entry not changed here becomes, in into, what onDisk holds.
    void TakeOthersEntries(const PreferenceDict& onDisk, PreferenceDict& into) const;

    fmx::FilePath fPath;
    std::unique_ptr<PreferenceDict> fRoot;
    kstd::const_string fDefault;
    std::unique_ptr<PreferenceDict> fLoaded;  // the tree the file held at the last load or save
    bool fOnDiskKnown = false;                // fLoaded is known
    bool fChanged = true;                     // the tree may differ from the file
    bool fLockWaitSpent = false;              // a wait for the lock ran out: later saves do not wait
    std::string fSetAside;
};

} // namespace __Corvid__
