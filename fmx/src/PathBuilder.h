// Parsers that fill a path's kind, folder and name from a text, component by component.
#pragma once

#include "fmx/FilePath.h"

namespace fmx {

// Checks one UTF-8 character: lead byte of 1 to 6 bytes with its continuation bytes, no NUL.
// Answers its length, 0 when invalid.
size_t ValidCharLength(const char* text, size_t length);
// A component or name: not empty, valid characters, no "/".
bool IsValidComponent(std::string_view text);

// Escaping of names taken from the file system: "%" as "%25", the given separator (":" in POSIX
// names, "/" in volume names) as "%2F", bytes 1 to 31 as "%" and two hex digits.
void AppendEscaped(PathString& out, std::string_view name, char separator);
// The byte of the escape at text[at]: "%" and two hex digits (either case); -1 when none stands there.
int EscapedByte(std::string_view text, size_t at);
// Each "%" and two hex digits (either case) becomes that byte, "%2F" becomes slashReplacement;
// other "%" stay.
void AppendUnescaped(std::string& out, std::string_view text, char slashReplacement);
// The one text form of a component or name, naming the same file as text: escapes of other
// characters (a UTF-8 character may be escaped byte by byte) become those characters, "%", "/"
// and bytes 1 to 31 are escaped with upper-case digits, and a "%" that starts no escape is
// written "%25". Escapes that name no character ("%00", a stray UTF-8 byte) are kept.
void AppendCanonical(PathString& out, std::string_view text);
// Bytes that are UTF-8 characters by their lead bytes, with no NUL ("/" allowed).
bool IsValidText(std::string_view text);
// The kind whose scheme text begins text, the longest one ("filemac" before "file"); kNone for none.
FilePath::Kind SchemeKind(std::string_view text);
// The scheme text of a kind ("file" for kFile); empty for kNone.
const char* SchemeText(FilePath::Kind kind);

class PathBuilderBase {
public:
    enum ScanResult { kInvalid = 0, kFolderComponent = 1, kLastComponent = 2 };
    enum CharResult { kBadChar = 0, kChar = 1, kSlash = 2 };

    explicit PathBuilderBase(FilePath& path) : fKind(path.fKind), fFolder(path.fFolder), fName(path.fName) {}
    virtual ~PathBuilderBase() = default;

    // Builds the components of text into the folder and name; escape applies file-system
    // escaping to each component.
    virtual bool Build(const char* text, size_t length, bool escape);
    virtual ScanResult ScanComponent(const char* text, size_t length, size_t& componentLength, size_t& used);
    virtual CharResult NextChar(const char* text, size_t length, size_t& charLength, CharResult previous);

protected:
    FilePath::Kind& fKind;
    PathString& fFolder;
    PathString& fName;
};

// The text form "scheme:rest".
class PathBuilderFromURL : public PathBuilderBase {
public:
    using PathBuilderBase::PathBuilderBase;
    bool Parse(const char* text, size_t length);
};

// Components of a POSIX path, escaped.
class PathBuilderFromSysPath : public PathBuilderBase {
public:
    using PathBuilderBase::PathBuilderBase;
};

} // namespace fmx
