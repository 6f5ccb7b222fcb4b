// CFURL: URL texts with an optional base; file URLs carry percent-escaped POSIX paths.
#include <mac/CFURL.h>
#include <mac/cf/CFObject.h>

#include "Encoding.h"
#include "StringObject.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Characters a path keeps as they are; everything else is percent-escaped as UTF-8.
bool keptInPath(char c) {
    // strchr also finds the terminating zero of its list, so a zero byte would count as kept;
    // callers must test for zero first, as escapePath does. "%", "?" and "#" are absent from the
    // list, so in a path they become escapes and cannot be read as an escape, a query or a
    // fragment.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr;
}

std::string escapePath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Reading bytes as unsigned keeps c >> 4 between 0 and 15 for bytes above 0x7F. "é" is C3 A9
    // in UTF-8 and becomes "%C3%A9".
    for (unsigned char c : path) {
        if (c != 0 && keptInPath(char(c))) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes percent escapes; false for a malformed escape.
bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist. For "%41" at i = 0 the last digit is at index 2, inside the size
        // of 3, while "%4" fails. On failure, out keeps what was decoded so far and must not be
        // used.
        if (i + 2 >= text.size()) {
            return false;
        }
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        // "%41" gives 4 * 16 + 1 = 65, the letter "A". The result is one raw byte; whether the
        // bytes form valid UTF-8 is for the caller to check.
        out += char(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Characters a URL text may hold: printable ASCII except blanks and the unsafe delimiters.
bool legalURLText(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = text[i];
        // The test for control characters comes first and catches a zero byte, which strchr would
        // otherwise find as the end of its list. Bytes from 0x80 up are refused too, so non-ASCII
        // text has to arrive percent-escaped.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) {
            return false;
        }
        if (c == '%' && (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0)) {
            return false;
        }
    }
    return true;
}

// RFC 3986 removal of "." and ".." segments from an absolute path.
std::string removeDotSegments(const std::string& path) {
    std::vector<std::string> segments;
    // The scan starts after the leading slash, which the path must have; without one its first
    // character would be lost.
    size_t i = 1;
    // A path ending in "/", "/." or "/.." names a folder. This is recorded now because the loop
    // drops those endings: "/a/b/.." has to give "/a/", not "/a".
    const bool directory = path.size() > 1 && (path.back() == '/' || path.ends_with("/.") || path.ends_with("/.."));
    while (i <= path.size()) {
        size_t next = path.find('/', i);
        if (next == std::string::npos) {
            next = path.size();
        }
        const std::string segment = path.substr(i, next - i);
        if (segment == "..") {
            // A ".." at the root has nothing to remove and is ignored, so "/../a" gives "/a".
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (segment != "." && !(segment.empty() && next == path.size())) {
            segments.push_back(segment);
        }
        i = next + 1;
    }
    std::string out;
    for (const std::string& s : segments) {
        out += "/" + s;
    }
    // When everything was removed the result is still the root: "/a/.." gives "/".
    if (out.empty() || (directory && out.back() != '/')) {
        out += "/";
    }
    return out;
}

// The pieces of a URL text: prefix (scheme and authority), path, suffix (query and fragment).
struct Parts {
    std::string scheme;
    std::string authority;
    bool hasAuthority = false;
    std::string prefix;
    std::string path;
    std::string suffix;
};

Parts split(const std::string& text) {
    Parts p;
    size_t i = 0;
    if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
        size_t j = 1;
        while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || std::strchr("+-.", text[j]))) {
            ++j;
        }
        // The letters count as a scheme only if a colon follows directly. In "a/b:c" the scan
        // stops at the slash, so i stays 0 and the text is a relative reference.
        if (j < text.size() && text[j] == ':') {
            p.scheme = text.substr(0, j);
            i = j + 1;
        }
    }
    if (text.compare(i, 2, "//") == 0) {
        // The authority ends at the first "/", "?" or "#", or at the end of the text, in which
        // case the path is empty.
        const size_t end = text.find_first_of("/?#", i + 2);
        p.hasAuthority = true;
        p.authority = text.substr(i + 2, (end == std::string::npos ? text.size() : end) - i - 2);
        i = end == std::string::npos ? text.size() : end;
    }
    p.prefix = text.substr(0, i);
    const size_t end = text.find_first_of("?#", i);
    p.path = text.substr(i, (end == std::string::npos ? text.size() : end) - i);
    p.suffix = end == std::string::npos ? "" : text.substr(end);
    return p;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
    // The lengths must match first, since strncasecmp looks at a.size() characters only and would
    // accept "fil" for "file".
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// A URL text with an optional base, both fixed at construction. The object holds its own reference
// to the base, so a whole chain of bases stays alive as long as its last user. Parts are split
// from the text on each request; only the string object is kept.
class URL : public cf::Object {
public:
    static CFTypeID staticTypeID() {
        static const CFTypeID id = cf::registerType("CFURL");
        return id;
    }
    // The base is retained here and released in the destructor, so the caller keeps, and must
    // still release, any reference of its own.
    URL(std::string text, const URL* base) : cf::Object(staticTypeID()), text_(std::move(text)), base_(base) {
        if (base_) {
            base_->retain();
        }
    }
    ~URL() override {
        if (base_) {
            base_->release();
        }
        if (string_) {
            CFRelease(string_);
        }
    }

    const std::string& text() const { return text_; }
    const URL* base() const { return base_; }
    Parts parts() const { return split(text_); }

    // Made on first use and then owned by the URL, which releases it when destroyed. It cannot go
    // stale, because text_ does not change.
    CFStringRef string() const {
        if (!string_) {
            string_ = cf::String::createFromUTF8(text_);  // a URL text is ASCII
        }
        return string_;
    }

    // A URL without its own scheme takes the one of its base, searching up the chain. That is how
    // "a/b" on a file base counts as a file URL.
    std::string scheme() const {
        Parts p = parts();
        if (!p.scheme.empty() || !base_) {
            return p.scheme;
        }
        return base_->scheme();
    }
    bool isFile() const { return equalsIgnoringCase(scheme(), "file"); }

    // The decoded path of a file URL (relative for a relative URL); false when it is no file
    // URL, names another host, or its escapes do not decode to UTF-8.
    bool filePath(std::string& path) const {
        Parts p = parts();
        // Only this URL's own authority is checked. An empty one and "localhost" both mean this
        // machine; a relative text has none, and the host of its base is checked when
        // absoluteFilePath asks the base for its path.
        if (!isFile() || (p.hasAuthority && !p.authority.empty() && !equalsIgnoringCase(p.authority, "localhost"))) {
            return false;
        }
        // The converted text is thrown away; the conversion serves as the UTF-8 check. A decoded
        // zero byte, from "%00", is refused because it would cut the path short when used as a C
        // string.
        std::u16string check;
        return unescape(p.path, path) && cf::fromUTF8(path.data(), path.size(), check) &&
               path.find('\0') == std::string::npos;
    }

    // The absolute decoded path: relative paths are resolved against the base.
    bool absoluteFilePath(std::string& path) const {
        if (!filePath(path)) {
            return false;
        }
        if (!path.empty() && path[0] == '/') {
            return true;
        }
        std::string basePath;
        // The base may be relative itself, so it is resolved first, through as many levels as
        // there are. The chain has to reach a file URL with an absolute path, or the whole call
        // fails.
        if (!base_ || !base_->absoluteFilePath(basePath)) {
            return false;
        }
        // Only the folder part of the base counts, hence the importance of its trailing slash: "c"
        // against "/a/b/" gives "/a/b/c", but against "/a/b" it gives "/a/c". A resolved base path
        // starts with "/", so a slash is always found.
        const size_t slash = basePath.rfind('/');
        path = removeDotSegments(basePath.substr(0, slash + 1) + path);
        return true;
    }

    bool equals(const Object& other) const override {
        const URL& o = static_cast<const URL&>(other);
        if (text_ != o.text_) {
            return false;
        }
        // The pointer test settles a shared base and the case of no base on either side; different
        // base objects are then compared by content. The same relative text on different bases is
        // not equal.
        return base_ == o.base_ || (base_ && o.base_ && base_->equals(*o.base_));
    }
    // The base is left out, which keeps the rule that equal URLs hash alike; equal texts with
    // different bases merely share a hash.
    CFHashCode hash() const override { return std::hash<std::string>()(text_); }
    std::string description() const override { return base_ ? text_ + " -- " + base_->text_ : text_; }

private:
    std::string text_;
    const URL* base_;
    mutable CFStringRef string_ = nullptr;
};

URL* from(CFURLRef ref, const char* function) {
    return cf::cast<URL>(ref, function);
}

CFURLRef newURL(std::string text, const URL* base) {
    return cf::toRef<CFURLRef>(new URL(std::move(text), base));
}

// Returns a new URL that the caller must release.
const URL* currentFolderURL() {
    // Made afresh for each relative path: the current folder may change.
    std::vector<char> buffer(4096);
    // If getcwd fails, for instance because the path does not fit the buffer, the root stands in
    // for the current folder.
    std::string folder = getcwd(buffer.data(), buffer.size()) ? buffer.data() : "/";
    // The trailing slash is needed for resolving: without it, the last folder name would be cut
    // off as if it were a file.
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return new URL("file://" + escapePath(folder), nullptr);
}

// Shared by both creators that take a path. Expects a plain, unescaped UTF-8 path and gives a URL
// without a base for an absolute one, or one based on the current folder for a relative one. Empty
// paths and paths with a zero byte give null.
CFURLRef fileURLFromPath(std::string path, bool isDirectory) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return nullptr;
    }
    // The trailing slash is what marks a folder in the URL text, so it is made to agree with
    // isDirectory: "/tmp" becomes "/tmp/" for a folder, and "/tmp/" becomes "/tmp" for a file. The
    // root keeps its only slash in either case.
    if (isDirectory && path.back() != '/') {
        path += '/';
    } else if (!isDirectory) {
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
    }
    if (path[0] == '/') {
        return newURL("file://" + escapePath(path), nullptr);
    }
    // A colon in the first segment of a relative reference would read as a scheme.
    std::string escaped = escapePath(path);
    const size_t firstSlash = escaped.find('/');
    for (size_t i = escaped.find(':'); i < firstSlash && i != std::string::npos; i = escaped.find(':', i)) {
        escaped.replace(i, 1, "%3A");
    }
    const URL* base = currentFolderURL();
    CFURLRef url = newURL(escaped, base);
    // The new URL retained the base for itself, so this drops only the reference received from
    // currentFolderURL.
    base->release();
    return url;
}

// Path operations keep the prefix, the suffix and the base and change only the escaped path.
CFURLRef withPath(const URL& url, const std::string& escapedPath) {
    Parts p = url.parts();
    // The path goes into the text as given, so callers must escape any plain text they add.
    return newURL(p.prefix + escapedPath + p.suffix, url.base());
}

// The escaped path split into its folder part (ending with '/') and its last component
// (without a trailing slash), and whether a trailing slash was there.
struct LastComponent {
    std::string folder;
    std::string name;
    bool directory = false;
};

LastComponent lastComponent(const std::string& escapedPath) {
    LastComponent c;
    std::string path = escapedPath;
    // The root is excluded by the size test, so its slash is not taken off as a trailing one.
    // "/a/b/" gives folder "/a/", name "b" and directory true.
    if (path.size() > 1 && path.back() == '/') {
        path.pop_back();
        c.directory = true;
    }
    const size_t slash = path.rfind('/');
    // The root has a folder but an empty name, which callers use to recognize it. A bare "b" is
    // the reverse: a name with an empty folder.
    if (path == "/") {
        c.folder = "/";
    } else if (slash == std::string::npos) {
        c.name = path;
    } else {
        c.folder = path.substr(0, slash + 1);
        c.name = path.substr(slash + 1);
    }
    return c;
}

// Position of the dot that starts a component's extension, or npos. A leading dot (a hidden
// file's name) and a trailing dot start none.
size_t extensionDot(const std::string& name) {
    // The last dot counts: "a.tar.gz" gives 5, so the extension is "gz". ".profile" and "a." give
    // npos.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) {
        return std::string::npos;
    }
    return dot;
}

CFStringRef stringFromUTF8(const std::string& text) {
    return cf::String::createFromUTF8(text);
}

bool utf8Of(CFStringRef ref, const char* function, std::string& out) {
    cf::String* s = cf::String::from(ref, function);
    if (!s) {
        return false;
    }
    out = cf::toUTF8(s->units());
    return true;
}

}  // namespace

CFTypeID CFURLGetTypeID(void) {
    return URL::staticTypeID();
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath, CFURLPathStyle pathStyle,
                                       Boolean isDirectory) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    std::string path;
    // A path style other than POSIX gives null without a recorded misuse, unlike a bad string
    // reference.
    if (!utf8Of(filePath, "CFURLCreateWithFileSystemPath", path) || pathStyle != kCFURLPOSIXPathStyle) {
        return nullptr;
    }
    return fileURLFromPath(path, isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex bufLen,
                                                 Boolean isDirectory) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    if (!buffer || bufLen < 0) {
        cf::reportMisuse("CFURLCreateFromFileSystemRepresentation", "no bytes or a negative length");
        return nullptr;
    }
    // The bytes need no terminating zero, since bufLen gives their number. A length of 0 passes
    // this check but ends as null in fileURLFromPath, which refuses empty paths.
    std::string path(reinterpret_cast<const char*>(buffer), size_t(bufLen));
    std::u16string check;
    if (!cf::fromUTF8(path.data(), path.size(), check)) {
        return nullptr;
    }
    return fileURLFromPath(path, isDirectory);
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    std::string text;
    // The text is taken as already escaped: a blank or a stray "%" makes the call fail rather than
    // being escaped here.
    if (!utf8Of(URLString, "CFURLCreateWithString", text) || !legalURLText(text)) {
        return nullptr;
    }
    const URL* base = baseURL ? from(baseURL, "CFURLCreateWithString") : nullptr;
    // A base that was given but is no URL fails the call; going on without it would silently
    // change what a relative text means.
    if (baseURL && !base) {
        return nullptr;
    }
    // A text with its own scheme is complete, so the base is dropped and CFURLGetBaseURL will give
    // null for it.
    return newURL(text, split(text).scheme.empty() ? base : nullptr);
}

CFURLRef CFURLCreateWithBytes(CFAllocatorRef alloc, const UInt8* URLBytes, CFIndex length, CFStringEncoding encoding,
                              CFURLRef baseURL) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    CFStringRef text = CFStringCreateWithBytes(alloc, URLBytes, length, encoding, false);
    if (!text) {
        return nullptr;
    }
    CFURLRef url = CFURLCreateWithString(alloc, text, baseURL);
    // The URL keeps its own copy of the text as UTF-8, so the temporary string can go, whether or
    // not the creation succeeded.
    CFRelease(text);
    return url;
}

CFStringRef CFURLGetString(CFURLRef anURL) {
    URL* u = from(anURL, "CFURLGetString");
    // The string belongs to the URL: the caller must not release it, and must retain it to use it
    // after the URL is gone.
    return u ? u->string() : nullptr;
}

CFURLRef CFURLGetBaseURL(CFURLRef anURL) {
    URL* u = from(anURL, "CFURLGetBaseURL");
    // Returned without a retain; the URL's own reference keeps the base alive.
    return u && u->base() ? cf::toRef<CFURLRef>(u->base()) : nullptr;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(relativeURL, "CFURLCopyAbsoluteURL");
    if (!u) {
        return nullptr;
    }
    if (!u->base()) {
        // Already absolute, so the same object is returned. The extra retain gives the caller a
        // reference to release, just as with a new URL.
        u->retain();
        return relativeURL;
    }
    std::string path;
    if (u->absoluteFilePath(path)) {
        // A resolved path starts with "/", so back() has a character to read. Its trailing slash
        // carries the folder mark over to the new URL.
        return fileURLFromPath(path, path.back() == '/');
    }
    // Another scheme: the base text up to its last slash, then the relative text.
    Parts rel = u->parts();
    Parts base = u->base()->parts();
    // A path from the root replaces the whole base path; only the scheme and authority of the base
    // remain.
    if (!rel.path.empty() && rel.path[0] == '/') {
        return newURL(base.prefix + removeDotSegments(rel.path) + rel.suffix, nullptr);
    }
    // If the base path has no slash, rfind gives npos, and adding 1 wraps to 0, so the folder is
    // empty and "/" is used below. With base path "/a/b" and relative path "../c", the folder is
    // "/a/" and the joined "/a/../c" becomes "/c".
    const std::string folder = base.path.substr(0, base.path.rfind('/') + 1);
    return newURL(base.prefix + removeDotSegments((folder.empty() ? "/" : folder) + rel.path) + rel.suffix, nullptr);
}

CFStringRef CFURLCopyScheme(CFURLRef anURL) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(anURL, "CFURLCopyScheme");
    if (!u) {
        return nullptr;
    }
    const std::string scheme = u->scheme();
    return scheme.empty() ? nullptr : stringFromUTF8(scheme);
}

Boolean CFURLHasDirectoryPath(CFURLRef anURL) {
    URL* u = from(anURL, "CFURLHasDirectoryPath");
    if (!u) {
        return false;
    }
    // Decided from the URL text alone, without looking at the disk. The base is not considered.
    const std::string path = u->parts().path;
    return !path.empty() && path.back() == '/';
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(anURL, "CFURLCopyFileSystemPath");
    std::string path;
    // The path is not resolved here: a relative URL gives its relative path.
    // CFURLGetFileSystemRepresentation can resolve it.
    if (!u || pathStyle != kCFURLPOSIXPathStyle || !u->filePath(path)) {
        return nullptr;
    }
    // The slash that marks a folder is not part of the path handed out, but the root remains "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return stringFromUTF8(path);
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer, CFIndex maxBufLen) {
    URL* u = from(url, "CFURLGetFileSystemRepresentation");
    if (!u || !buffer || maxBufLen <= 0) {
        // A bad reference has already been recorded by from, so only a missing buffer is reported
        // here.
        if (u) {
            cf::reportMisuse("CFURLGetFileSystemRepresentation", "no buffer");
        }
        return false;
    }
    // Set before anything can fail, so from here on a caller that ignores the result reads an
    // empty string.
    buffer[0] = 0;
    std::string path;
    if (cf::failureInjected(__func__) || !(resolveAgainstBase ? u->absoluteFilePath(path) : u->filePath(path))) {
        return false;
    }
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    // The terminating zero needs a byte too: "/tmp" takes 5, so a buffer of 4 is refused. A path
    // is never cut to fit.
    if (CFIndex(path.size()) >= maxBufLen) {
        return false;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(url, "CFURLCopyLastPathComponent");
    if (!u) {
        return nullptr;
    }
    const LastComponent c = lastComponent(u->parts().path);
    std::string name;
    // For the root the name is empty and the folder "/" is returned instead. The component is
    // split off before decoding, so an escaped slash, "%2F", does not divide it.
    if (!unescape(c.name.empty() ? c.folder : c.name, name)) {
        return nullptr;
    }
    return stringFromUTF8(name);
}

CFStringRef CFURLCopyPathExtension(CFURLRef url) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(url, "CFURLCopyPathExtension");
    if (!u) {
        return nullptr;
    }
    std::string name;
    // The name is decoded first, so the extension comes back as plain text: "a.b%20c" gives "b c".
    // Null means that there is none.
    if (!unescape(lastComponent(u->parts().path).name, name)) {
        return nullptr;
    }
    const size_t dot = extensionDot(name);
    return dot == std::string::npos ? nullptr : stringFromUTF8(name.substr(dot + 1));
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef pathComponent,
                                               Boolean isDirectory) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(url, "CFURLCreateCopyAppendingPathComponent");
    std::string component;
    if (!u || !utf8Of(pathComponent, "CFURLCreateCopyAppendingPathComponent", component)) {
        return nullptr;
    }
    std::string path = u->parts().path;
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    // The component is plain text, so a "%" in it becomes "%25". Slashes are kept, so "b/c" adds
    // two levels.
    path += escapePath(component);
    if (isDirectory && path.back() != '/') {
        path += '/';
    }
    return withPath(*u, path);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(url, "CFURLCreateCopyDeletingLastPathComponent");
    if (!u) {
        return nullptr;
    }
    const LastComponent c = lastComponent(u->parts().path);
    // A bare name has no folder part and becomes "./", the folder the base refers to. "/a/b" gives
    // "/a/", and the root stays "/".
    return withPath(*u, c.folder.empty() ? "./" : c.folder);
}

CFURLRef CFURLCreateCopyAppendingPathExtension(CFAllocatorRef, CFURLRef url, CFStringRef extension) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(url, "CFURLCreateCopyAppendingPathExtension");
    std::string ext;
    if (!u || !utf8Of(extension, "CFURLCreateCopyAppendingPathExtension", ext)) {
        return nullptr;
    }
    const LastComponent c = lastComponent(u->parts().path);
    if (c.name.empty()) {
        return nullptr;  // the root folder takes no extension
    }
    // The extension goes before the folder's trailing slash: "/a/b/" with "txt" gives "/a/b.txt/".
    // The folder and name are already escaped, so only the extension is escaped here.
    return withPath(*u, c.folder + c.name + "." + escapePath(ext) + (c.directory ? "/" : ""));
}

CFURLRef CFURLCreateCopyDeletingPathExtension(CFAllocatorRef, CFURLRef url) {
    if (cf::failureInjected(__func__)) {
        return nullptr;
    }
    URL* u = from(url, "CFURLCreateCopyDeletingPathExtension");
    if (!u) {
        return nullptr;
    }
    const LastComponent c = lastComponent(u->parts().path);
    const size_t dot = extensionDot(c.name);
    if (dot == std::string::npos) {
        // With nothing to remove, the same URL is returned with an added reference, so the caller
        // releases the result in either case.
        u->retain();
        return url;
    }
    // Only the last extension goes: "/a/b.tar.gz" becomes "/a/b.tar", and a folder keeps its
    // trailing slash.
    return withPath(*u, c.folder + c.name.substr(0, dot) + (c.directory ? "/" : ""));
}
