// The path value: text form, names, comparison and relative paths.
#include "fmx/FilePath.h"

#include "PathBuilder.h"

#include <kstd/utf_compare.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace fmx {

namespace {

std::string_view View(const PathString& s) { return std::string_view(s.data(), s.size()); }

// Length 0 means the text is null-terminated and gets measured here.
size_t TextLength(const char* text, size_t length) { return length ? length : std::strlen(text); }

// Uses the same comparison as Compare, so equality and ordering agree on folder and name text.
bool SameText(std::string_view a, std::string_view b)
{
    return kstd::utf_memicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

// The part of a folder before its first component: "" (kind 0, 4), "/" or "//" (network).
std::string_view RootPrefix(FilePath::Kind kind, std::string_view folder)
{
    if (kind == FilePath::kFile || folder.empty())
        return {};
    // Relies on a non-relative folder beginning with a slash: "//srv/pub/" gives "//" and
    // "/Vol/a/" gives "/".
    return folder.substr(0, folder.compare(0, 2, "//") == 0 ? 2 : 1);
}

// Splits "/Vol/a/" into "Vol" and "a", without the root prefix. The parts are views into the
// folder's text, so they hold only while that text is unchanged.
std::vector<std::string_view> FolderComponents(FilePath::Kind kind, std::string_view folder)
{
    std::vector<std::string_view> parts;
    folder.remove_prefix(RootPrefix(kind, folder).size());
    while (!folder.empty()) {
        size_t slash = folder.find('/');
        if (slash == std::string_view::npos)
            slash = folder.size();
        parts.push_back(folder.substr(0, slash));
        // The minimum keeps the step in bounds when the last component has no closing slash.
        folder.remove_prefix(std::min(folder.size(), slash + 1));
    }
    return parts;
}

// Appends a terminator and then shrinks by one, so the text is followed by a NUL that neither the
// buffer's size nor the returned length counts.
size_t PutText(kstd::basic_buffer<char>& out, std::string_view text)
{
    out.resize(0);
    out.append(text.data(), text.size());
    out.append('\0');
    out.resize(text.size());
    return text.size();
}

} // namespace

// Parses into a separate path and moves it over only on success, so rejected text leaves this path
// as it was.
bool FilePath::AssignURL(const char* text, size_t length)
{
    if (!text)
        return false;
    length = TextLength(text, length);
    if (length == 0)
        return false;
    FilePath parsed;
    PathBuilderFromURL builder(parsed);
    if (!builder.Parse(text, length))
        return false;
    *this = std::move(parsed);
    return true;
}

bool FilePath::SetFileName(const char* text, size_t length)
{
    if (!text || fKind < kFile || fKind > kFileWin)
        return false;
    std::string_view name(text, TextLength(text, length));
    // Checked before the clear below, so an invalid name leaves the old one in place.
    if (!IsValidComponent(name))
        return false;
    fName.clear();
    AppendCanonical(fName, name);
    return true;
}

bool FilePath::AppendFolder(const char* text, size_t length)
{
    if (!text || fKind < kFile || fKind > kFileWin)
        return false;
    std::string_view component(text, TextLength(text, length));
    if (!IsValidComponent(component))
        return false;
    AppendCanonical(fFolder, component);
    // Every folder component ends in a slash; ToText depends on this when it joins folder and name
    // with nothing between them.
    fFolder += '/';
    return true;
}

size_t FilePath::ToText(kstd::basic_buffer<char>& out) const
{
    if (fKind == kNone)
        return PutText(out, {});
    std::string text = SchemeText(fKind);
    text += ':';
    // The parser skips one leading "./": a folder that begins with one needs another in front.
    if (fKind == kFile && fFolder.compare(0, 2, "./") == 0)
        text += "./";
    text.append(fFolder.data(), fFolder.size());
    text.append(fName.data(), fName.size());
    return PutText(out, text);
}

// Orders by kind, then folder, and looks at the name only when the folders tie. Two paths of kind
// kNone are equal whatever else they hold.
int FilePath::Compare(const FilePath& a, const FilePath& b)
{
    if (a.fKind != b.fKind)
        return a.fKind < b.fKind ? -1 : 1;
    if (a.fKind == kNone)
        return 0;
    int order = kstd::utf_memicmp(a.fFolder.data(), a.fFolder.size(), b.fFolder.data(), b.fFolder.size());
    if (order == 0)
        order = kstd::utf_memicmp(a.fName.data(), a.fName.size(), b.fName.data(), b.fName.size());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool FilePath::IsEqual(const FilePath& a, const FilePath& b)
{
    return a.fKind == b.fKind &&
           (a.fKind == kNone || (SameText(View(a.fFolder), View(b.fFolder)) && SameText(View(a.fName), View(b.fName))));
}

// Finds the way from the folder of base to target; the file name of base plays no part. From
// "/V/a/b/" to "/V/a/c/" two components are common, one "../" leaves "b", and the folder becomes
// "../c/". Equal folders leave just the name. On false, result is untouched.
bool FilePath::MakeRelative(const FilePath& base, const FilePath& target, FilePath& result)
{
    if (&base == &target || base.fKind != target.fKind || (base.fKind != kFileMac && base.fKind != kFileWin))
        return false;
    FilePath relative;
    relative.fKind = kFile;
    relative.fName = target.fName;
    if (!SameText(View(base.fFolder), View(target.fFolder))) {
        if (RootPrefix(base.fKind, View(base.fFolder)) != RootPrefix(target.fKind, View(target.fFolder)))
            return false;
        std::vector<std::string_view> from = FolderComponents(base.fKind, View(base.fFolder));
        std::vector<std::string_view> to = FolderComponents(target.fKind, View(target.fFolder));
        // The first component is the volume, drive or host, which "../" cannot change, so it has
        // to match.
        if (from.empty() || to.empty() || !SameText(from[0], to[0]))
            return false;
        size_t common = 1;
        while (common < from.size() && common < to.size() && SameText(from[common], to[common]))
            ++common;
        for (size_t i = common; i < from.size(); ++i)
            relative.fFolder += "../";
        for (size_t i = common; i < to.size(); ++i) {
            relative.fFolder.append(to[i].data(), to[i].size());
            relative.fFolder += '/';
        }
    }
    result = std::move(relative);
    return true;
}

// The reverse of MakeRelative: each leading "../" drops the last folder of base, and what remains
// is appended. "/V/a/b/" with "../c/" keeps "V" and "a" and gives "/V/a/c/". On false, result is
// untouched.
bool FilePath::Resolve(const FilePath& base, const FilePath& relative, FilePath& result)
{
    if ((base.fKind != kFileMac && base.fKind != kFileWin) || relative.fKind != kFile)
        return false;
    std::vector<std::string_view> kept = FolderComponents(base.fKind, View(base.fFolder));
    std::string_view rest = View(relative.fFolder);
    while (rest.compare(0, 3, "../") == 0) {
        // The volume, drive or host stays: a path cannot climb above it.
        if (kept.size() <= 1)
            return false;
        kept.pop_back();
        rest.remove_prefix(3);
    }
    FilePath resolved;
    resolved.fKind = base.fKind;
    std::string_view prefix = RootPrefix(base.fKind, View(base.fFolder));
    resolved.fFolder.assign(prefix.data(), prefix.size());
    for (std::string_view component : kept) {
        resolved.fFolder.append(component.data(), component.size());
        resolved.fFolder += '/';
    }
    // Copied as it stands: a "../" after the leading ones is not resolved.
    resolved.fFolder.append(rest.data(), rest.size());
    resolved.fName = relative.fName;
    // Assigned last because the views above point into base and relative, either of which may be
    // the same object as result.
    result = std::move(resolved);
    return true;
}

FilePath::ComponentIterator::ComponentIterator(const FilePath* path, bool forward)
{
    if (!path || path->fKind == kNone)
        throw std::invalid_argument("invalid file path");
    std::vector<std::string_view> folders = FolderComponents(path->fKind, View(path->fFolder));
    // A relative path without folders still reports the current folder, with empty text.
    if (path->fKind == kFile && folders.empty())
        fParts.push_back({kCurrent, {}});
    // In a relative path "." and ".." get kinds of their own. In the others the first component is
    // the root, so "//srv/pub/" yields "srv" as kHost and "pub" as kFolder.
    for (size_t i = 0; i < folders.size(); ++i) {
        Component kind = kFolder;
        if (path->fKind == kFile)
            kind = folders[i] == "." ? kCurrent : folders[i] == ".." ? kParent : kFolder;
        else if (i == 0)
            kind = path->fKind == kFmNet ? kAddress
                   : RootPrefix(path->fKind, View(path->fFolder)) == "//" ? kHost
                                                                          : kVolume;
        fParts.push_back({kind, folders[i]});
    }
    // The name comes last in a forward walk. A backward walk leaves it out and starts at the
    // innermost folder.
    if (forward) {
        if (!path->fName.empty())
            fParts.push_back({kName, View(path->fName)});
    } else {
        std::reverse(fParts.begin(), fParts.end());
    }
}

// At the end the position stays put, so further calls keep answering kEnd with empty text.
FilePath::ComponentIterator::Component FilePath::ComponentIterator::Next(std::string_view& text)
{
    if (fNext >= fParts.size()) {
        text = {};
        return kEnd;
    }
    text = fParts[fNext].text;
    return fParts[fNext++].kind;
}

} // namespace fmx
