#include "fmx/UniversalPath.h"

#include <cstring>
#include <string>
#include <string_view>

#include "HostValues.h"
#include "PathBuilder.h"
#include "kstd/auto_buffer.h"

namespace fmx {

namespace {

using mac::HostPath;

const std::string_view kSeparator("\xEE\x80\x80");  // U+E000

std::string_view View(const kstd::basic_buffer<char>& b) { return std::string_view(b.data(), b.size()); }

// Sets a part and reads it back: bytes the host's text takes in another form (an overlong or
// otherwise irregular UTF-8 sequence) would name another file.
bool SetExactly(void* hostPath, HostPath::Part part, std::string_view bytes)
{
    kstd::auto_buffer<char, 256> back;
    return HostPath::Set(hostPath, part, bytes.data(), bytes.size()) &&
           mac::hosttext::GetUTF8(HostPath::PartOf(hostPath, part), back) && View(back) == bytes;
}

}  // namespace

bool FromUniversalPath(FilePath& path, const void* hostPath)
{
    if (!hostPath)
        return false;
    kstd::auto_buffer<char, 16> scheme;
    kstd::auto_buffer<char, 256> folder, name;
    if (!mac::hosttext::GetUTF8(HostPath::PartOf(hostPath, HostPath::kScheme), scheme) ||
        !mac::hosttext::GetUTF8(HostPath::PartOf(hostPath, HostPath::kFolder), folder) ||
        !mac::hosttext::GetUTF8(HostPath::PartOf(hostPath, HostPath::kName), name))
        return false;
    FilePath::Kind kind = SchemeKind(View(scheme));
    if (kind == FilePath::kFile && mac::HostVersion() >= 51)
        kind = FilePath::kFileMac;
    if (kind != FilePath::kFileMac && kind != FilePath::kFmNet)
        return false;

    // The host's texts are the file system's names: escaped, they read as the path's text form.
    PathString text(kind == FilePath::kFmNet ? "fmnet:" : "filemac:");
    std::string_view rest = View(folder);
    for (size_t end = rest.find(kSeparator); end != std::string_view::npos; end = rest.find(kSeparator)) {
        AppendEscaped(text, rest.substr(0, end), '/');
        text += '/';
        rest.remove_prefix(end + kSeparator.size());
    }
    AppendEscaped(text, View(name), '/');  // text after the last separator is dropped
    FilePath parsed;
    if (!parsed.AssignURL(text.data(), text.size()))
        return false;
    path = parsed;
    return true;
}

bool ToUniversalPath(const FilePath& path, void* hostPath)
{
    if (!hostPath || (path.GetKind() != FilePath::kFileMac && path.GetKind() != FilePath::kFmNet) ||
        path.Name().size() == 0)
        return false;
    std::string folder;
    std::string_view rest(path.Folder().data(), path.Folder().size());
    for (size_t end = rest.find('/'); end != std::string_view::npos; end = rest.find('/')) {
        const size_t start = folder.size();
        AppendUnescaped(folder, rest.substr(0, end), '/');
        if (folder.find(kSeparator, start) != std::string::npos)
            return false;  // the host's separator inside a folder name would split it
        folder += kSeparator;
        rest.remove_prefix(end + 1);
    }
    std::string name;
    AppendUnescaped(name, std::string_view(path.Name().data(), path.Name().size()), '/');
    // An escape may name a NUL or a stray UTF-8 byte, which no host name can hold.
    if (!IsValidText(folder) || !IsValidText(name))
        return false;
    const char* scheme = path.GetKind() == FilePath::kFmNet ? "fmnet" : "filemac";
    return HostPath::Set(hostPath, HostPath::kScheme, scheme, std::strlen(scheme)) &&
           SetExactly(hostPath, HostPath::kFolder, folder) && SetExactly(hostPath, HostPath::kName, name);
}

}  // namespace fmx
