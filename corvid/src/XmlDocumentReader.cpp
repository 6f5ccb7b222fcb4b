/*
 * Reads XML from a stream and reports it to an ElementBuilder as element starts, text and element
 * ends. ParseDocument picks a parser for each piece of markup, steered by fDepth: 0 before the
 * root element, the number of open elements inside it, and -1 after it. Names and values collect
 * in fBuffer, with fSpans marking the attribute parts. Errors are thrown as plain codes, and Parse
 * turns them into one XmlException after it has ended the builder's document and cleared the state
 * for another run.
 */
#include "corvid/XmlDocumentReader.h"

#include "XmlSpace.h"

#include <cstring>
#include <streambuf>

namespace __Corvid__ {

namespace {

constexpr int kEnd = std::char_traits<char>::eof();
const char kCdataOpen[] = "![CDATA[";

bool IsAsciiAlpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(int c) { return c >= '0' && c <= '9'; }

bool IsDelimiter(int c, const char* delimiters)
{
    for (const char* d = delimiters; *d; ++d)
        if (c == static_cast<unsigned char>(*d))
            return true;
    return false;
}

[[noreturn]] void Malformed() { throw kXmlErrMalformed; }

} // namespace

// Characters from the stream's buffer, read in blocks, with a stack of characters put back for
// look-ahead.
class XmlDocumentReader::Input {
public:
    explicit Input(std::streambuf* buf) : fBuf(buf) {}

    int Get()
    {
        if (!fBack.empty()) {
            int c = fBack.back();
            fBack.pop_back();
            return c;
        }
        if (fPos == fEnd && !Fill())
            return kEnd;
        // The cast keeps bytes in 0 to 255, so a byte of 0xFF is not mistaken for kEnd.
        return static_cast<unsigned char>(fBlock[fPos++]);
    }
    int Peek()
    {
        if (!fBack.empty())
            return fBack.back();
        if (fPos == fEnd && !Fill())
            return kEnd;
        return static_cast<unsigned char>(fBlock[fPos]);
    }
    void Unget(int c)
    {
        // The end is not stored, because the next read meets it again; callers can hand back
        // whatever Get returned.
        if (c != kEnd)
            fBack.push_back(c);
    }
    int GetOrFail()
    {
        int c = Get();
        if (c == kEnd)
            Malformed();
        return c;
    }
    // Consumes text when it comes next; otherwise leaves the input as it was.
    bool Accept(const char* text)
    {
        size_t matched = 0;
        // Limits text to 16 characters; kCdataOpen has 8.
        int read[16];
        for (; text[matched]; ++matched) {
            int c = Get();
            read[matched] = c;
            if (c != static_cast<unsigned char>(text[matched])) {
                Unget(c);
                // Put back last to first, so the characters come out again in their old sequence.
                while (matched > 0)
                    Unget(read[--matched]);
                return false;
            }
        }
        return true;
    }
    // Appends the characters before the next '<' (left unread) to out; false at end of input.
    bool TakeUntilMarkup(std::string& out)
    {
        for (;;) {
            // Characters put back come before those in the block, so they are used up first.
            while (!fBack.empty()) {
                if (fBack.back() == '<')
                    return true;
                out += char(fBack.back());
                fBack.pop_back();
            }
            if (fPos == fEnd && !Fill())
                return false;
            const char* start = fBlock + fPos;
            const void* markup = std::memchr(start, '<', fEnd - fPos);
            size_t count = markup ? size_t(static_cast<const char*>(markup) - start) : fEnd - fPos;
            out.append(start, count);
            fPos += count;
            if (markup)
                return true;
        }
    }

private:
    // Overwrites the block, so it may only be called once every character in it has been consumed.
    bool Fill()
    {
        std::streamsize n = fBuf->sgetn(fBlock, sizeof fBlock);
        fPos = 0;
        fEnd = n > 0 ? size_t(n) : 0;
        return fEnd > 0;
    }

    std::streambuf* fBuf;
    std::vector<int> fBack;
    char fBlock[4096];
    size_t fPos = 0;
    size_t fEnd = 0;
};

XmlDocumentReader::XmlDocumentReader(ElementBuilder& builder, std::istream& in)
    : fBuilder(builder), fStream(in), fDepth(0), fSeenDoctype(false)
{
}

void XmlDocumentReader::Parse()
{
    int32_t code = 0;
    try {
        fBuffer.clear();
        fBuffer.reserve(4096);
        fBuilder.OnDocumentStart();
        if (fStream.fail() || !fStream.rdbuf())
            throw kXmlErrStream;
        Input in(fStream.rdbuf());
        ParseDocument(in);
    } catch (...) {
        code = CurrentXmlErrorCode();
    }
    // OnDocumentEnd is only sent to a builder that has started, and its argument tells whether the
    // parse succeeded.
    if (fBuilder.IsStarted()) {
        try {
            fBuilder.OnDocumentEnd(code == 0);
        } catch (...) {
        }
    }
    // The swap gives the memory back, which clear() alone would not have to do.
    std::string().swap(fBuffer);
    fSpans.clear();
    fDepth = 0;
    fSeenDoctype = false;
    if (code != 0)
        throw XmlException(code);
}

void XmlDocumentReader::ParseDocument(Input& in)
{
    for (;;) {
        if (fDepth < 1) {
            int c;
            do {
                c = in.Get();
            } while (IsXmlSpace(c));
            if (c == kEnd) {
                // The input may end only after the root element has closed, so an empty document
                // is malformed.
                if (fDepth == -1)
                    return;
                Malformed();
            }
            if (c != '<')
                Malformed();
        } else {
            // Also consumes the '<', so on both paths the next character is the one after it.
            ParseCharacterData(in);
        }
        int c = in.GetOrFail();
        if (c == '?') {
            ParseInstruction(in);
        } else if (c == '!') {
            // A CDATA section inside an element does not get here, as ParseCharacterData takes it.
            // Outside the root its '[' fails as a doctype name.
            if (in.Peek() == '-') {
                in.Get();
                ParseComment(in);
            } else {
                ParseDoctype(in);
            }
        } else if (c == '/') {
            ParseEndTag(in);
        } else {
            in.Unget(c);
            ParseStartTag(in);
        }
    }
}

// Appends a name to fBuffer: an ASCII letter, then ASCII letters, digits, ':' or '-'. It has to be
// followed by white space or one of the delimiters, which is left unread for the caller.
void XmlDocumentReader::ReadName(Input& in, const char* delimiters)
{
    int c = in.GetOrFail();
    if (!IsAsciiAlpha(c))
        Malformed();
    fBuffer += char(c);
    for (;;) {
        c = in.Peek();
        if (c == kEnd)
            Malformed();
        if (IsXmlSpace(c) || IsDelimiter(c, delimiters))
            return;
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != ':' && c != '-')
            Malformed();
        fBuffer += char(in.Get());
    }
}

void XmlDocumentReader::ReadAttributeValue(Input& in)
{
    size_t nameStart = fBuffer.size();
    ReadName(in, "=");
    // Spans are offsets and not pointers, since fBuffer may move as it grows. Each attribute adds
    // two, the name and then the value, and ParseStartTag relies on these pairs.
    fSpans.emplace_back(nameStart, fBuffer.size() - nameStart);
    int c;
    do {
        c = in.GetOrFail();
    } while (IsXmlSpace(c));
    if (c != '=')
        Malformed();
    do {
        c = in.GetOrFail();
    } while (IsXmlSpace(c));
    if (c != '"' && c != '\'')
        Malformed();
    int quote = c;
    size_t valueStart = fBuffer.size();
    while ((c = in.GetOrFail()) != quote)
        fBuffer += char(c);
    fSpans.emplace_back(valueStart, fBuffer.size() - valueStart);
}

// Collects the whole tag before telling the builder. An element a with id="7" leaves "aid7" in
// fBuffer, with nameLength 1 and the spans (1, 2) and (3, 1).
void XmlDocumentReader::ParseStartTag(Input& in)
{
    if (fDepth == -1)
        Malformed();  // a second root element
    fBuffer.clear();
    fSpans.clear();
    ReadName(in, "/>");
    size_t nameLength = fBuffer.size();
    for (;;) {
        int c;
        do {
            c = in.GetOrFail();
        } while (IsXmlSpace(c));
        if (c == '>' || c == '/') {
            if (c == '/' && in.Get() != '>')
                Malformed();
            // Taken only now that the tag is complete, because appending to fBuffer could move its
            // characters.
            const char* base = fBuffer.data();
            kstd::const_string name(base, nameLength);
            AttributeList attributes;
            attributes.reserve(fSpans.size() / 2);
            for (size_t i = 0; i + 1 < fSpans.size(); i += 2)
                attributes.emplace_back(kstd::const_string(base + fSpans[i].first, fSpans[i].second),
                                        kstd::const_string(base + fSpans[i + 1].first, fSpans[i + 1].second));
            fBuilder.OnElementStart(name, attributes);
            if (c == '>') {
                ++fDepth;
            } else {
                // An empty element starts and ends at once and leaves the depth alone, except that
                // an empty root finishes the document.
                fBuilder.OnElementEnd(name);
                if (fDepth == 0)
                    fDepth = -1;
            }
            return;
        }
        in.Unget(c);
        ReadAttributeValue(in);
    }
}

void XmlDocumentReader::ParseEndTag(Input& in)
{
    if (fDepth < 1)
        Malformed();  // no element is open
    fBuffer.clear();
    ReadName(in, ">");
    int c;
    do {
        c = in.GetOrFail();
    } while (IsXmlSpace(c));
    if (c != '>')
        Malformed();
    fBuilder.OnElementEnd(kstd::const_string(fBuffer.data(), fBuffer.size()));
    // Closing the root gives -1 and not 0, which is what keeps a second root out.
    fDepth = fDepth == 1 ? -1 : fDepth - 1;
}

// Joins plain text and CDATA sections into one OnText call: a, a section holding b, then c arrive
// as "abc". Text on the two sides of a comment comes in separate calls. References are passed on
// as written.
void XmlDocumentReader::ParseCharacterData(Input& in)
{
    fBuffer.clear();
    for (;;) {
        if (!in.TakeUntilMarkup(fBuffer))
            Malformed();  // the element never ends
        in.Get();         // the '<'
        if (in.Accept(kCdataOpen)) {
            AppendCdataSection(in);
        } else {
            if (!fBuffer.empty())
                fBuilder.OnText(kstd::const_string(fBuffer.data(), fBuffer.size()));
            return;
        }
    }
}

void XmlDocumentReader::AppendCdataSection(Input& in)
{
    // "]]>" is found with a count of the brackets in a row, so content ending in ']' works.
    size_t brackets = 0;
    for (;;) {
        int c = in.GetOrFail();
        if (c == ']') {
            ++brackets;
            continue;
        }
        if (c == '>' && brackets >= 2) {
            // The last two brackets belong to the terminator and the others are content: for
            // "a]]]>" the count is 3, so one bracket is kept and the text is "a]".
            fBuffer.append(brackets - 2, ']');
            return;
        }
        fBuffer.append(brackets, ']');
        brackets = 0;
        // A section opening inside a section is refused.
        if (c == '<' && in.Accept(kCdataOpen))
            Malformed();
        fBuffer += char(c);
    }
}

void XmlDocumentReader::ParseComment(Input& in)
{
    if (in.Get() != '-')
        Malformed();
    int c = in.GetOrFail();
    // The comment's text may not begin with '-', which also rules out an empty comment.
    if (c == '-')
        Malformed();
    for (;;) {
        if (c == '-') {
            c = in.GetOrFail();
            if (c == '-') {
                // Two hyphens in a row are allowed only as part of the closing mark.
                if (in.Get() != '>')
                    Malformed();
                return;
            }
            continue;
        }
        c = in.GetOrFail();
    }
}

// Accepted once and only before the root. The name is checked, and the rest is skipped up to the
// first '>'.
void XmlDocumentReader::ParseDoctype(Input& in)
{
    if (fDepth != 0 || fSeenDoctype)
        Malformed();
    fSeenDoctype = true;
    fBuffer.clear();
    ReadName(in, "");
    while (in.GetOrFail() != '>') {
    }
}

// Accepts only the target "xml". Its attributes are checked for form and then dropped; the builder
// hears nothing of them.
void XmlDocumentReader::ParseInstruction(Input& in)
{
    fBuffer.clear();
    ReadName(in, "");
    if (fBuffer != "xml")
        Malformed();
    for (;;) {
        int c;
        do {
            c = in.GetOrFail();
        } while (IsXmlSpace(c));
        if (c == '?') {
            if (in.Get() != '>')
                Malformed();
            return;
        }
        in.Unget(c);
        fBuffer.clear();
        fSpans.clear();
        ReadAttributeValue(in);
    }
}

} // namespace __Corvid__
