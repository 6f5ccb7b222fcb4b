/*
 * Keeps the recent files in memory as paths and exchanges them with the application's preferences
 * as an array of raw path bytes. Loading replaces the whole list and passes over entries that name
 * no regular file at that moment, so the next save drops those from the settings too. Adding a
 * file changes memory alone, and a file added again keeps its first place.
 */
#include "FMRecentFilesList.h"

#include "FM_Preferences.h"

#include <mac/CFArray.h>
#include <mac/CFData.h>
#include <mac/CFPreferences.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// A stored entry is the file's absolute path as data; it resolves while it names a file.
bool ResolveEntry(CFTypeRef element, fs::path* file)
{
    if (element == nullptr || CFGetTypeID(element) != CFDataGetTypeID())
        return false;
    const auto data = static_cast<CFDataRef>(element);
    const std::string path(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), size_t(CFDataGetLength(data)));
    // The system's file calls stop at a zero byte, so a path containing one would be tested as a
    // different, shorter path.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    // With the error argument a failed lookup gives false instead of throwing, and the entry is
    // passed over.
    if (!fs::is_regular_file(path, error))
        return false;
    *file = path;
    return true;
}

fs::path Absolute(const fs::path& file)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    // Normalizing works on the text alone, so it also serves missing files: "/a/b/../c" becomes
    // "/a/c".
    return (error ? file : absolute).lexically_normal();
}

}  // namespace

FMRecentFilesList& FMRecentFilesList::Instance()
{
    static FMRecentFilesList list;
    return list;
}

bool FMRecentFilesList::GetItemAtIndex(unsigned long index, fs::path* file) const
{
    if (file == nullptr || index >= mFiles.size())
        return false;
    *file = mFiles[index];
    return true;
}

bool FMRecentFilesList::CompareFSSpec(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    // This also matches two names of one file, such as a link and its target. A failed lookup
    // gives false, and the normalized paths decide.
    if (fs::equivalent(a, b, error))
        return true;
    return Absolute(a) == Absolute(b);
}

void FMRecentFilesList::AddItem(const fs::path& file)
{
    if (std::none_of(mFiles.begin(), mFiles.end(), [&](const fs::path& listed) { return CompareFSSpec(listed, file); }))
        mFiles.push_back(Absolute(file));
}

void FMRecentFilesList::LoadPreferences()
{
    // Cleared before the settings are read, so a missing or unusable value leaves an empty list.
    mFiles.clear();
    CFPropertyListRef value = CFPreferencesCopyAppValue(kTR2RecentFilesKey, kTR2ApplicationID);
    if (value == nullptr)
        return;
    if (CFGetTypeID(value) == CFArrayGetTypeID()) {
        const auto array = static_cast<CFArrayRef>(value);
        mFiles.reserve(size_t(CFArrayGetCount(array)));
        for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
            fs::path file;
            if (ResolveEntry(CFArrayGetValueAtIndex(array, i), &file))
                mFiles.push_back(file);
        }
    }
    // The Copy call made this code the value's owner. The array's elements belong to the array,
    // and their paths have been copied by now.
    CFRelease(value);
}

void FMRecentFilesList::SavePreferences() const
{
    CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, CFIndex(mFiles.size()), &kCFTypeArrayCallBacks);
    if (array == nullptr)
        return;
    for (const fs::path& file : mFiles) {
        const std::string& path = file.native();
        CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()), CFIndex(path.size()));
        if (data == nullptr)
            continue;
        CFArrayAppendValue(array, data);
        // The array retains what is appended, so this gives up only the local reference.
        CFRelease(data);
    }
    CFPreferencesSetAppValue(kTR2RecentFilesKey, array, kTR2ApplicationID);
    CFPreferencesAppSynchronize(kTR2ApplicationID);
    CFRelease(array);
}
