#include "corvid/Preferences.h"

#include "NativeFile.h"
#include "corvid/FileLocations.h"
#include "corvid/FileStreams.h"
#include "corvid/Log.h"
#include "corvid/PreferencesBuilder.h"
#include "corvid/PreferencesWriter.h"

#include <kstd/auto_buffer.h>
#include <kstd/utf_convert.h>

#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>

namespace __Corvid__ {

namespace {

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

// The bytes as a tree; null when they are no preferences document.
std::unique_ptr<PreferenceDict> Parse(const std::string& bytes)
{
    try {
        std::istringstream in(bytes);
        return ParsePreferences(in);
    } catch (...) {
        return nullptr;
    }
}

std::string Render(const PreferenceDict& root)
{
    std::ostringstream out;
    PreferencesWriter(out).Write(root);
    return std::move(out).str();
}

PreferenceItem* Find(const PreferenceDict& dict, const kstd::const_string& key)
{
    PreferenceItem* item = nullptr;
    return dict.GetItem(key, item) ? item : nullptr;
}

bool SameItem(const PreferenceItem& a, const PreferenceItem& b);

bool SameDict(const PreferenceDict& a, const PreferenceDict& b)
{
    if (a.Count() != b.Count())
        return false;
    for (auto i = a.Items().begin(), j = b.Items().begin(); i != a.Items().end(); ++i, ++j)
        if (i->first.compare(j->first) != 0 || !SameItem(*i->second, *j->second))
            return false;
    return true;
}

bool SameList(const PreferenceList& a, const PreferenceList& b)
{
    if (a.Count() != b.Count())
        return false;
    for (auto i = a.Items().begin(), j = b.Items().begin(); i != a.Items().end(); ++i, ++j)
        if (!SameItem(**i, **j))
            return false;
    return true;
}

std::string ValueText(const PreferenceDataBase& scalar)
{
    std::ostringstream out;
    scalar.WriteValue(out);
    return std::move(out).str();
}

// Same type and same value, entry by entry.
bool SameItem(const PreferenceItem& a, const PreferenceItem& b)
{
    if (a.GetTypeName().compare(b.GetTypeName()) != 0)
        return false;
    if (auto* dict = dynamic_cast<const PreferenceDict*>(&a))
        return SameDict(*dict, static_cast<const PreferenceDict&>(b));
    if (auto* list = dynamic_cast<const PreferenceList*>(&a))
        return SameList(*list, static_cast<const PreferenceList&>(b));
    if (auto* text = dynamic_cast<const PreferenceText*>(&a))
        return text->Value().compare(static_cast<const PreferenceText&>(b).Value()) == 0;
    return ValueText(static_cast<const PreferenceDataBase&>(a)) == ValueText(static_cast<const PreferenceDataBase&>(b));
}

bool SameEntry(const PreferenceItem* a, const PreferenceItem* b)
{
    return a && b ? SameItem(*a, *b) : a == b;
}

// Said once a process: a file system without locks is no failure, but saves of several processes
// at once may then lose each other's entries, as they did before saves took a lock.
void TellSavingWithoutLock(const std::string& name)
{
    static bool told = false;
    if (told)
        return;
    told = true;
    LogPrintf("The file system of %s has no file locks: preferences are saved without one", name.c_str());
}

// How often a save starts over after its lock was taken away before it could replace the file.
const int kSaveAttempts = 4;

[[noreturn]] void SaveFailed(const std::string& name, const std::string& reason)
{
    throw std::runtime_error("save preferences failed: " + name + ": " + reason);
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

bool Preferences::NativeName(std::string& name) const
{
    if (!GetNativeFileName(fPath, name))
        return false;
    // A preferences file that is a link stays one: its target is what is read, locked and replaced.
    name = ResolveLinks(name);
    return true;
}

void Preferences::Load()
{
    if (fPath.GetKind() == fmx::FilePath::kNone || fPath.Name().empty() || !fPath.CreateFolders())
        throw std::invalid_argument("invalid preferences file path");
    fSetAside.clear();

    std::string name;
    if (!NativeName(name))
        throw std::runtime_error("load preferences failed");
    // Saves replace the file in one step, so reading it takes no lock.
    if (TakeFileIfReadable(name))
        return;

    try {
        std::unique_ptr<PreferenceDict> root = ParseDefaults();
        // Not waited for: a holder is saving the file right now, and whatever it leaves there is
        // what the next save of this object reads again.
        NativeFileLock lock(name, 0);
        switch (lock.State()) {
        case NativeLockState::kBusy:
            // Taken as if the file held them, so that a save keeps whatever the holder leaves.
            TakeFileContent(std::move(root));
            fChanged = false;
            return;
        case NativeLockState::kFailed:
            throw std::runtime_error("load preferences failed");
        case NativeLockState::kNoLocks:
            TellSavingWithoutLock(name);
            break;
        case NativeLockState::kHeld:
            break;
        }
        // Another process may have saved a whole file since it was read.
        if (TakeFileIfReadable(name))
            return;
        // A file that is there but cannot be used is kept under another name, not overwritten.
        if (!SetUnreadableFileAside(name))
            throw std::runtime_error("load preferences failed");
        std::string defaults(fDefault.data(), fDefault.size());
        const bool written = WriteFile(name, defaults, lock);
        TakeFileContent(std::move(root));
        // The close rewrites the defaults in the writer's form. Defaults not written, because the
        // lock was taken away meanwhile, are kept as after a busy lock.
        fChanged = written;
    } catch (...) {
        throw std::runtime_error("load preferences failed");
    }
}

bool Preferences::TakeFileIfReadable(const std::string& name)
{
    std::string bytes;
    if (ReadNativeFile(name, bytes) != NativeReadResult::kRead)
        return false;
    std::unique_ptr<PreferenceDict> root = Parse(bytes);
    if (!root)
        return false;
    TakeFileContent(std::move(root));
    fChanged = false;
    return true;
}

void Preferences::TakeFileContent(std::unique_ptr<PreferenceDict> root)
{
    fLoaded.reset(root->Clone());
    fRoot = std::move(root);
    fOnDiskKnown = true;
}

bool Preferences::SetUnreadableFileAside(const std::string& name)
{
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

bool Preferences::WriteFile(const std::string& name, const std::string& bytes, const NativeFileLock& lock)
{
    std::string temporaryName;
    FILE* file = CreateUniqueTemporary(name, temporaryName);
    if (!file)
        SaveFailed(name, "no new file could be made beside it (" + LastNativeError() + ")");
    if (!WriteAndClose(file, bytes)) {
        const std::string reason = LastNativeError();
        RemoveNativeFile(temporaryName);
        SaveFailed(name, "writing the new file failed (" + reason + ")");
    }
    // A lock file deleted or replaced since it was locked keeps out nobody: another process may
    // have saved under a new one, which this rename would undo.
    if (!lock.StillHeld()) {
        RemoveNativeFile(temporaryName);
        return false;
    }
    if (!ReplaceNativeFile(temporaryName, name)) {
        const std::string reason = LastNativeError();
        RemoveNativeFile(temporaryName);
        SaveFailed(name, "the new file could not take its place (" + reason + ")");
    }
    return true;
}

bool Preferences::ChangedHere(const kstd::const_string& key) const
{
    return !SameEntry(Find(*fLoaded, key), Find(*fRoot, key));
}

void Preferences::TakeOthersEntries(const PreferenceDict& onDisk, PreferenceDict& into) const
{
    std::set<kstd::const_string, PreferenceDict::KeyLess> keys;
    const PreferenceDict* const sources[] = {fLoaded.get(), fRoot.get(), &onDisk};
    for (const PreferenceDict* dict : sources)
        for (const auto& entry : dict->Items())
            keys.insert(entry.first);
    for (const kstd::const_string& key : keys) {
        if (ChangedHere(key))
            continue;
        const PreferenceItem* there = Find(onDisk, key);
        if (SameEntry(Find(into, key), there))
            continue;
        into.RemoveItem(key);
        if (there)
            into.AdoptItem(key, there->Clone());
    }
}

void Preferences::Save()
{
    if (!fChanged && fOnDiskKnown)
        return;
    std::string name;
    if (!NativeName(name))
        throw std::runtime_error("save preferences failed: the path has no system name");
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        NativeFileLock lock(name, fLockWaitSpent ? 0 : kNativeLockWaitMilliseconds);
        switch (lock.State()) {
        case NativeLockState::kHeld:
            RemoveStaleTemporaries(name);
            break;
        case NativeLockState::kNoLocks:
            // Saved as before saves took a lock; without one no writer can be told from a dead one,
            // so temporaries of killed saves stay.
            TellSavingWithoutLock(name);
            break;
        case NativeLockState::kBusy:
            fLockWaitSpent = true;
            SaveFailed(name, "its lock file is held by another process");
        case NativeLockState::kFailed:
            SaveFailed(name, "its lock file cannot be used (" + lock.Failure() + ")");
        }
        if (SaveHolding(name, lock))
            return;
        // The lock was taken away before the new file took its place: what others saved under
        // a new lock is read again under a new lock of this save's own.
    }
    SaveFailed(name, "its lock file was deleted or replaced while the save held it");
}

bool Preferences::SaveHolding(const std::string& name, const NativeFileLock& lock)
{
    // Other processes may have saved since this object read the file: their entries stay, and
    // only the entries changed here are written over them.
    std::string current;
    const NativeReadResult read = ReadNativeFile(name, current);
    if (read == NativeReadResult::kNotAFile)
        SaveFailed(name, "it is no plain file");
    if (read == NativeReadResult::kFailed)
        SaveFailed(name, "it cannot be read (" + LastNativeError() + ")");
    const bool currentRead = read == NativeReadResult::kRead;
    std::unique_ptr<PreferenceDict> onDisk = currentRead && fLoaded ? Parse(current) : nullptr;
    // Merged into a copy first: a save that must start over merges with a newer file.
    std::unique_ptr<PreferenceDict> merged(fRoot->Clone());
    if (onDisk)
        TakeOthersEntries(*onDisk, *merged);
    const std::string bytes = Render(*merged);
    if ((!currentRead || bytes != current) && !WriteFile(name, bytes, lock))
        return false;
    if (onDisk)
        TakeOthersEntries(*onDisk, *fRoot);  // the same merge, in the tree the owner holds
    fLoaded.reset(fRoot->Clone());
    fOnDiskKnown = true;
    fChanged = false;
    return true;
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
