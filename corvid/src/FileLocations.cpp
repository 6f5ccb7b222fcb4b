/*
 * Finds the folders of the host application, the plug-in and three kinds of user data, and builds
 * the plug-in's version tag. Locations are cached in records filled on first use, by platform
 * functions for the host and plug-in and by GetUserFolder for the rest. A record keeps one text
 * and the offset where the file name starts, from which both the folder and the whole path are
 * made. ResetFileLocations empties the records, so the next request looks the places up again.
 */
#include "corvid/FileLocations.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "FileLocationRecord.h"
#include "fmx/Plugin.h"

namespace __Corvid__ {

namespace {

LocationRecord gHostApp, gPlugIn, gUser[3];

bool AppendText(kstd::basic_buffer<char>& out, const char* text, size_t length)
{
    return out.append(text, length, false);
}

}  // namespace

bool LocationRecord::Set(const fmx::FilePath& path)
{
    text = path.GetKind() == fmx::FilePath::kFileWin ? "filewin:" : "filemac:";
    if (path.GetKind() != fmx::FilePath::kNone)
        text.append(path.Folder().data(), path.Folder().size());
    // With the 8 characters of "filemac:", a folder part of 20 and a name of 9, folderEnd is 28
    // and nameLength 9.
    folderEnd = text.size();
    text.append(path.Name().data(), path.Name().size());
    nameLength = text.size() - folderEnd;
    if (text.size() > kMaxText)
        return false;
    // Set last, so a new record whose text exceeds kMaxText stays unbuilt and the path getters
    // refuse it.
    built = true;
    return true;
}

bool LocationRecord::FolderPath(fmx::FilePath& path) const
{
    // Passing only the first folderEnd characters leaves the file name out.
    return built && path.AssignURL(text.data(), folderEnd);
}

bool LocationRecord::WholePath(fmx::FilePath& path) const { return built && path.AssignURL(text.data(), text.size()); }

std::string LocationRecord::Name() const { return text.substr(folderEnd, nameLength); }

void ResetFileLocations()
{
    gHostApp = LocationRecord();
    gPlugIn = LocationRecord();
    for (auto& r : gUser)
        r = LocationRecord();
}

// The record is filled on the left of && before it is read on the right; the three getters below
// rely on the same order.
bool GetHostAppFolder(fmx::FilePath& path) { return HostAppRecord(gHostApp) && gHostApp.FolderPath(path); }
bool GetHostAppBundle(fmx::FilePath& path) { return HostAppRecord(gHostApp) && gHostApp.WholePath(path); }
bool GetPlugInFolder(fmx::FilePath& path) { return PlugInRecord(gPlugIn) && gPlugIn.FolderPath(path); }
bool GetPlugInBundle(fmx::FilePath& path) { return PlugInRecord(gPlugIn) && gPlugIn.WholePath(path); }

bool AppendPlugInFileName(kstd::basic_buffer<char>& out, bool withoutExtension)
{
    if (!PlugInRecord(gPlugIn))
        return false;
    std::string name = gPlugIn.Name();
    // "Tool.fmx" is cut at 4 to "Tool". Without a dot rfind gives npos, the largest size, and min
    // keeps the whole name.
    if (withoutExtension)
        name.resize(std::min(name.size(), name.rfind('.')));  // ".fmplugin", ".fmx"
    return AppendText(out, name.data(), name.size());
}

bool AsFolderPath(const fmx::FilePath& item, fmx::FilePath& folder)
{
    kstd::auto_buffer<char, 1035> text;
    if (item.ToText(text) == 0)
        return false;
    std::string url(text.data());
    // The closing slash makes the last part a folder instead of a file name; it is added only when
    // missing.
    if (url.empty() || url.back() != '/')
        url += '/';
    return folder.AssignURL(url.c_str(), url.size());
}

bool GetUserFolder(int32_t kind, fmx::FilePath& path, bool create)
{
    if (kind < 0 || kind > 2)
        return false;
    LocationRecord& record = gUser[kind];
    // Only the location is cached. A failure below leaves the record unbuilt, so the next call
    // tries again.
    if (!record.built) {
        fmx::FilePath folder;
        if (!SystemUserFolder(kind, folder))
            return false;
        std::string own = kMakerPrefix;
        kstd::auto_buffer<char, 257> name;
        int32_t length = fmx::Plugin::GetInfoStringBytes(fmx::Plugin::kInfoProduct, name.data(), 257);
        // Keeps the loop below within the 257-character buffer.
        if (length < 0 || length > 256)
            return false;
        for (int32_t i = 0; i < length; ++i)
            own += char(std::tolower(uint8_t(name.data()[i])));
        if (!folder.AppendFolder(own.c_str()))
            return false;
        if (fmx::Plugin::GetHostAppType() == 2) {
            // Every runtime solution gets a folder of its own.
            if (!HostAppRecord(gHostApp))
                return false;
            std::string app = gHostApp.Name();
            if (!folder.AppendFolder(app.c_str()))
                return false;
        }
        if (!record.Set(folder))
            return false;
    }
    if (!record.FolderPath(path))
        return false;
    // Checked at each call, as the folder may come or go. On false, path has still been assigned.
    return create ? path.CreateFolders() : path.Exists();
}

// Prefix "v", plug-in 2.1, host type 1 and host 19.3 give "v2.1-pro19.3". A null prefix or suffix
// counts as empty.
void GetVersionTag(kstd::basic_buffer<char>& out, const char* prefix, const char* suffix)
{
    static const char* const kTypes[] = {"dev", "pro", "rtm", "srv", "web", "mob"};
    std::string tag = prefix ? prefix : "";
    fmx::VersionRecord mine = fmx::Plugin::GetVersionInfo();
    fmx::VersionRecord host = fmx::Plugin::GetHostGeneration();
    uint8_t type = fmx::Plugin::GetHostAppType();
    tag += std::to_string(mine.major) + "." + std::to_string(mine.minor) + "-";
    // A type outside the table adds nothing, and the host version follows the dash directly.
    tag += type < 6 ? kTypes[type] : "";
    tag += std::to_string(host.major) + "." + std::to_string(host.minor);
    tag += suffix ? suffix : "";
    out.resize(0);
    AppendText(out, tag.data(), tag.size());
}

}  // namespace __Corvid__
