/*
 * Reads a text of the form "scheme:rest" into a path's kind, folder and name, bringing each
 * component into one escaped form. Parse recognizes the scheme and its prefix; for the file kinds
 * it passes what remains to Build, which uses ScanComponent and NextChar to cut it at slashes. The
 * builder holds references to the path's fields, so results appear there directly, and a parse
 * that returns false may leave them partly filled. The free functions do the escaping and UTF-8
 * checks and keep no state.
 */
#include "PathBuilder.h"

#include <cstring>

namespace fmx {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Accepts both cases; -1 marks a character that is no hex digit, so that 0 remains a real value.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct Scheme {
    const char* text;
    FilePath::Kind kind;
};

// Tried from the last kind to the first, so that "filemac" is never read as "file".
const Scheme kSchemes[] = {
    {"fmname", FilePath::kFmName},
    {"fmnet", FilePath::kFmNet},
    {"filewin", FilePath::kFileWin},
    {"filemac", FilePath::kFileMac},
    {"file", FilePath::kFile},
};

// The first scheme of the table that begins text.
const Scheme* FindScheme(std::string_view text)
{
    for (const Scheme& s : kSchemes) {
        // Only the beginning is compared, so "files" also matches "file"; Parse rules that out by
        // asking for the colon. A text shorter than the scheme does not match.
        if (text.compare(0, std::strlen(s.text), s.text) == 0)
            return &s;
    }
    return nullptr;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Two digits are written even for small bytes: 9 becomes "%09".
void AppendEscape(PathString& out, unsigned char byte)
{
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
}

// The byte count of a UTF-8 character whose bytes are all escaped from text[at] on, else 0.
size_t EscapedCharLength(std::string_view text, size_t at, char* bytes)
{
    size_t count = 0;
    // Six is the longest character ValidCharLength accepts. Each escape takes three characters of
    // text, so "%C3%A9" is read at offsets 0 and 3.
    for (; count < 6; ++count) {
        int byte = EscapedByte(text, at + 3 * count);
        if (byte < 0)
            break;
        bytes[count] = char(byte);
    }
    // The lead byte decides how many of the collected bytes count: "%C3%A9%C3" still gives 2.
    size_t length = ValidCharLength(bytes, count);
    // Single-byte characters answer 0 because the caller decides separately which of those may be
    // unescaped.
    return length > 1 ? length : 0;
}

} // namespace

size_t ValidCharLength(const char* text, size_t length)
{
    if (length == 0)
        return 0;
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t count;
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0 || lead >= 0xFE)
        return 0;  // a continuation byte in lead position, or 0xFE/0xFF
    // The lead byte alone fixes the count: 0xE2 announces three bytes, so two more must follow.
    if (lead < 0xE0)
        count = 2;
    else if (lead < 0xF0)
        count = 3;
    else if (lead < 0xF8)
        count = 4;
    else if (lead < 0xFC)
        count = 5;
    else
        count = 6;
    // A character cut off by the end of the text is invalid, and the loop below never reads past
    // length.
    if (count > length)
        return 0;
    for (size_t i = 1; i < count; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    return count;
}

bool IsValidComponent(std::string_view text)
{
    if (text.empty())
        return false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '/')
            return false;
        size_t n = ValidCharLength(text.data() + i, text.size() - i);
        if (n == 0)
            return false;
        // Steps over the whole character, since a continuation byte would be refused as a lead
        // byte.
        i += n;
    }
    return true;
}

void AppendEscaped(PathString& out, std::string_view name, char separator)
{
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        // The separator is tested first and written as an escaped slash, not as its own code: with
        // ":" the name "a:b" becomes "a%2Fb".
        if (c == separator)
            AppendEscape(out, '/');  // the separator names a "/" of the path's text form
        else if (c == '%' || (b >= 1 && b <= 31))
            AppendEscape(out, b);
        else
            out += c;
    }
}

int EscapedByte(std::string_view text, size_t at)
{
    // Both digits must lie inside the text, so a "%2" at the end is no escape.
    if (at + 2 >= text.size() || text[at] != '%')
        return -1;
    int hi = HexValue(text[at + 1]);
    int lo = HexValue(text[at + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

void AppendUnescaped(std::string& out, std::string_view text, char slashReplacement)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = EscapedByte(text, i);
        if (byte < 0) {
            out += text[i];
        } else {
            // A decoded byte is not looked at again: "%2541" becomes "%41", not "A".
            out += byte == '/' ? slashReplacement : char(byte);
            // Together with the loop's own step this passes the three characters of the escape.
            i += 2;
        }
    }
}

// Applying this to its own output changes nothing, so two spellings of one name can be compared as
// text: "%41b" and "Ab" both give "Ab".
void AppendCanonical(PathString& out, std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (c >= 1 && c <= 31)
                AppendEscape(out, c);
            else
                out += char(c);
            ++i;
            continue;
        }
        int byte = EscapedByte(text, i);
        char bytes[6];
        size_t length = 0;
        if (byte < 0) {
            out += "%25";
            // Only the "%" is consumed; what follows is read as ordinary text, so "%zz" becomes
            // "%25zz".
            ++i;
        } else if (byte >= 0x80 && (length = EscapedCharLength(text, i, bytes)) != 0) {
            out.append(bytes, length);
            // The length counts decoded bytes, and each took three characters: "%C3%A9" adds two
            // bytes and moves on by six.
            i += 3 * length;
        } else {
            // These bytes stay escaped because writing them raw would add a separator, a new
            // escape, a control character or a broken UTF-8 sequence. Others are decoded: "%2f"
            // becomes "%2F", but "%41" becomes "A".
            if (byte == 0 || byte == '%' || byte == '/' || byte < 32 || byte >= 0x80)
                AppendEscape(out, static_cast<unsigned char>(byte));
            else
                out += char(byte);
            i += 3;
        }
    }
}

// Unlike IsValidComponent, this accepts an empty text.
bool IsValidText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        size_t n = ValidCharLength(text.data() + i, text.size() - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// The last parameter is ignored here, as the character alone decides; an override receives the
// previous result through it. A charLength of 0 goes with kBadChar.
PathBuilderBase::CharResult PathBuilderBase::NextChar(const char* text, size_t length, size_t& charLength,
                                                      CharResult)
{
    charLength = 0;
    if (length == 0)
        return kBadChar;
    if (text[0] == '/') {
        charLength = 1;
        return kSlash;
    }
    charLength = ValidCharLength(text, length);
    return charLength ? kChar : kBadChar;
}

// The component length leaves out the slash while used includes it: "ab/c" gives 2 and 3. Empty
// input is a last component of length 0, not an error.
PathBuilderBase::ScanResult PathBuilderBase::ScanComponent(const char* text, size_t length, size_t& componentLength,
                                                           size_t& used)
{
    componentLength = 0;
    used = 0;
    CharResult previous = kChar;
    while (used < length) {
        size_t n = 0;
        previous = NextChar(text + used, length - used, n, previous);
        if (previous == kBadChar)
            return kInvalid;
        used += n;
        if (previous == kSlash)
            return kFolderComponent;
        componentLength += n;
    }
    return kLastComponent;
}

// Appends to whatever the folder already holds, so Parse can put a prefix there first. "a/b/c"
// adds "a/b/" to the folder and "c" to the name; "a/b/" leaves the name empty.
bool PathBuilderBase::Build(const char* text, size_t length, bool escape)
{
    size_t pos = 0;
    for (;;) {
        size_t componentLength = 0, used = 0;
        ScanResult result = ScanComponent(text + pos, length - pos, componentLength, used);
        if (result == kInvalid)
            return false;
        std::string_view component(text + pos, componentLength);
        pos += used;
        if (result == kFolderComponent) {
            // An empty folder component is refused, which excludes "a//b" and a leading slash.
            if (component.empty())
                return false;
            if (escape)
                AppendEscaped(fFolder, component, ':');
            else
                AppendCanonical(fFolder, component);
            fFolder += '/';
            continue;
        }
        // Directly below the root, a single last component is a volume, not a file:
        // "filemac:/Disk" gives the folder "/Disk/" and no name. The kind kFile is exempt, so
        // fKind must be set before Build runs.
        PathString& target = fFolder == "/" && fKind != FilePath::kFile && !component.empty() ? fFolder : fName;
        if (escape)
            AppendEscaped(target, component, ':');
        else
            AppendCanonical(target, component);
        if (&target == &fFolder)
            fFolder += '/';
        return true;
    }
}

// Looks only at the beginning of the text and does not ask for a colon, so a match does not mean
// that Parse will succeed.
FilePath::Kind SchemeKind(std::string_view text)
{
    const Scheme* scheme = FindScheme(text);
    return scheme ? scheme->kind : FilePath::kNone;
}

const char* SchemeText(FilePath::Kind kind)
{
    for (const Scheme& s : kSchemes)
        if (s.kind == kind)
            return s.text;
    return "";
}

bool PathBuilderFromURL::Parse(const char* text, size_t length)
{
    const Scheme* scheme = FindScheme(std::string_view(text, length));
    if (!scheme)
        return false;
    size_t schemeLength = std::strlen(scheme->text);
    // The length is tested first so that the colon is not looked for beyond the end.
    if (length == schemeLength || text[schemeLength] != ':')
        return false;
    const char* rest = text + schemeLength + 1;
    size_t restLength = length - schemeLength - 1;
    fKind = scheme->kind;
    fFolder.clear();
    fName.clear();

    switch (fKind) {
    case FilePath::kFile:
        // One leading "./" is dropped because it changes nothing: "file:./a" and "file:a" give the
        // same path.
        if (restLength >= 2 && std::memcmp(rest, "./", 2) == 0) {
            rest += 2;
            restLength -= 2;
        }
        // Steps to a parent go into the folder unchanged: "file:../../a/b" gives the folder
        // "../../a/" and the name "b".
        while (restLength >= 3 && std::memcmp(rest, "../", 3) == 0) {
            fFolder += "../";
            rest += 3;
            restLength -= 3;
        }
        return Build(rest, restLength, false);

    case FilePath::kFileMac:
        if (restLength < 2 || rest[0] != '/')
            return false;
        fFolder.assign("/");
        return Build(rest + 1, restLength - 1, false);

    case FilePath::kFileWin:
        if (restLength < 3 || rest[0] != '/')
            return false;
        if (IsLetter(rest[1])) {
            // A drive letter needs its colon and slash. For "/C:/dir/a" the folder starts as
            // "/C:/", and Build extends it to "/C:/dir/" with the name "a".
            if (restLength < 4 || rest[2] != ':' || rest[3] != '/')
                return false;
            fFolder.assign(rest, 4);
            return Build(rest + 4, restLength - 4, false);
        }
        if (rest[1] == '/') {
            size_t hostLength = 0, used = 0;
            // The host must be non-empty and end in a slash. For "//server/share/f" the host
            // length is 6 and used is 7, so Build starts at "share/f".
            if (ScanComponent(rest + 2, restLength - 2, hostLength, used) != kFolderComponent || hostLength == 0)
                return false;
            fFolder.assign("//");
            AppendCanonical(fFolder, std::string_view(rest + 2, hostLength));
            fFolder += '/';
            return Build(rest + 2 + used, restLength - 2 - used, false);
        }
        return false;

    case FilePath::kFmNet: {
        // The length limits hold for the path's own text form, so that it reads back.
        if (restLength == 0 || rest[0] != '/')
            return false;
        size_t addressLength = 0, used = 0;
        if (ScanComponent(rest + 1, restLength - 1, addressLength, used) != kFolderComponent || addressLength == 0)
            return false;
        std::string_view name(rest + 1 + used, restLength - 1 - used);
        // The whole remainder is the name, so a second slash after the address is refused here.
        if (!IsValidComponent(name))
            return false;
        fFolder.assign("/");
        AppendCanonical(fFolder, std::string_view(rest + 1, addressLength));
        fFolder += '/';
        AppendCanonical(fName, name);
        // The folder length includes both slashes, so the address may take 31 characters. Folder
        // and name together need at least 10: "/host/" has 6, so its name needs 4 or more.
        return fFolder.size() <= 33 && fFolder.size() + fName.size() > 9;
    }

    case FilePath::kFmName:
        // This kind has only a name; the folder stays empty as cleared above.
        if (!IsValidComponent(std::string_view(rest, restLength)))
            return false;
        AppendCanonical(fName, std::string_view(rest, restLength));
        return true;

    default:
        return false;
    }
}

} // namespace fmx
