#include "fmx/UniversalPath.h"

#include <cstring>
#include <string>
#include <string_view>

#include "HostValues.h"
#include "kstd/auto_buffer.h"

namespace fmx {

namespace {

using mac::HostPath;

const std::string_view kSeparator("\xEE\x80\x80");  // U+E000

// Escapes what may not stand for itself inside a component or name of the text form.
void AppendEscaped(std::string& out, std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (c == '%' || c == '/' || (c >= 1 && c <= 31)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendUnescaped(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out += char(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
}

// The scheme's kind by the reverse search of the scheme table (a prefix match).
int SchemeKind(std::string_view scheme)
{
    static const char* const kSchemes[] = {"file", "filemac", "filewin", "fmnet", "fmname"};
    for (int kind = 4; kind >= 0; --kind) {
        std::string_view s(kSchemes[kind]);
        if (scheme.substr(0, s.size()) == s)
            return kind;
    }
    return -1;
}

std::string_view View(const kstd::basic_buffer<char>& b) { return std::string_view(b.data(), b.size()); }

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
    int kind = SchemeKind(View(scheme));
    if (kind == FilePath::kFile && mac::HostVersion() >= 51)
        kind = FilePath::kFileMac;
    if (kind != FilePath::kFileMac && kind != FilePath::kFmNet)
        return false;

    std::string text = kind == FilePath::kFmNet ? "fmnet:" : "filemac:";
    std::string_view rest = View(folder);
    for (size_t end = rest.find(kSeparator); end != std::string_view::npos; end = rest.find(kSeparator)) {
        AppendEscaped(text, rest.substr(0, end));
        text += '/';
        rest.remove_prefix(end + kSeparator.size());
    }
    AppendEscaped(text, View(name));  // text after the last separator is dropped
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
        AppendUnescaped(folder, rest.substr(0, end));
        folder += kSeparator;
        rest.remove_prefix(end + 1);
    }
    std::string name;
    AppendUnescaped(name, std::string_view(path.Name().data(), path.Name().size()));
    const char* scheme = path.GetKind() == FilePath::kFmNet ? "fmnet" : "filemac";
    return HostPath::Set(hostPath, HostPath::kScheme, scheme, std::strlen(scheme)) &&
           HostPath::Set(hostPath, HostPath::kFolder, folder.data(), folder.size()) &&
           HostPath::Set(hostPath, HostPath::kName, name.data(), name.size());
}

}  // namespace fmx
