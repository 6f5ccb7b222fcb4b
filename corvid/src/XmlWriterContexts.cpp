#include "XmlWriterContexts.h"

#include <algorithm>
#include <cstring>

namespace __Corvid__ {

void XmlDocumentWriter::Context::WriteTabs(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        fOut->put('\t');
}

void XmlDocumentWriter::Context::WriteLineFeeds(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        fOut->put('\n');
}

void XmlDocumentWriter::Context::WriteIndentedText(std::string_view text, bool ownLine)
{
    if (ownLine) {
        fOut->put('\n');
        WriteTabs(fDepth + 1);
    }
    fOut->write(text.data(), std::streamsize(text.size()));
}

void XmlDocumentWriter::Context::WriteAttributeText(std::string_view name, std::string_view value, char quote,
                                                    bool leadingSpace)
{
    if (name.empty())
        throw kXmlErrName;
    // Values are written as they stand, so one holding its own quote could not be read back.
    if (value.empty() || value.find(quote) != std::string_view::npos)
        throw kXmlErrValue;
    if (leadingSpace)
        fOut->put(' ');
    fOut->write(name.data(), std::streamsize(name.size()));
    fOut->put('=');
    fOut->put(quote);
    fOut->write(value.data(), std::streamsize(value.size()));
    fOut->put(quote);
}

namespace xml {

namespace {

// Where a CDATA section holding text must end: a section cannot hold "]]>" (it ends there) nor
// "<![CDATA[" (the reader refuses a nested opening), so it ends after the "]]" or the "<" and the
// next section takes the rest. npos when the whole text fits.
size_t CdataSplit(std::string_view text)
{
    size_t end = text.find("]]>");
    size_t open = text.find("<![CDATA[");
    return std::min(end == std::string_view::npos ? end : end + 2, open == std::string_view::npos ? open : open + 1);
}

// Text holding markup characters goes into CDATA; memchr finds each of them at memory speed.
bool HoldsMarkup(std::string_view text)
{
    for (char c : {'<', '>', '&'})
        if (std::memchr(text.data(), c, text.size()))
            return true;
    return false;
}

} // namespace

void ContextRegular::AddChild(Context& child)
{
    if (child.GetType() == XmlDocumentWriter::kDtdEntry)
        throw kXmlErrNesting;
}

void ContextComment::WriteOpen()
{
    WriteTabs(fDepth);
    *fOut << "<!-- ";
}

void ContextComment::WriteClose(uint32_t lineFeeds)
{
    *fOut << " -->";
    WriteLineFeeds(lineFeeds);
}

void ContextComment::WriteText(std::string_view text, bool ownLine)
{
    WriteIndentedText(text, ownLine);
    fHasText = true;
}

ContextInstruction::ContextInstruction(std::ostream* out, uint32_t depth, std::string_view target)
    : Context(out, depth), fTarget(target)
{
    if (fTarget.empty())
        throw kXmlErrName;
}

void ContextInstruction::WriteOpen()
{
    WriteTabs(fDepth);
    *fOut << "<?" << fTarget;
}

void ContextInstruction::WriteClose(uint32_t lineFeeds)
{
    *fOut << "?>";
    WriteLineFeeds(lineFeeds);
}

ContextDtdSection::ContextDtdSection(std::ostream* out, uint32_t depth, std::string_view rootName)
    : Context(out, depth), fRootName(rootName)
{
    if (fRootName.empty())
        throw kXmlErrRootName;
}

void ContextDtdSection::WriteOpen()
{
    *fOut << "<!" << "DOCTYPE" << ' ' << fRootName << " [\n";
}

void ContextDtdSection::WriteClose(uint32_t lineFeeds)
{
    *fOut << "]>";
    WriteLineFeeds(lineFeeds);
}

void ContextDtdSection::AddChild(Context& child)
{
    XmlDocumentWriter::ContextKind kind = child.GetType();
    if (kind != XmlDocumentWriter::kComment && kind != XmlDocumentWriter::kDtdEntry)
        throw kXmlErrNesting;
    if (kind == XmlDocumentWriter::kDtdEntry)
        ++fEntryCount;
}

ContextDtdEntry::ContextDtdEntry(std::ostream* out, uint32_t depth, std::string_view keyword, std::string_view name)
    : Context(out, depth), fKeyword(keyword), fName(name)
{
    if (fKeyword.empty() || fName.empty())
        throw kXmlErrName;
}

void ContextDtdEntry::WriteOpen()
{
    WriteTabs(fDepth);
    *fOut << "<!" << fKeyword << ' ' << fName;
}

void ContextDtdEntry::WriteClose(uint32_t lineFeeds)
{
    fOut->put('>');
    WriteLineFeeds(lineFeeds);
}

void ContextDtdEntry::WriteText(std::string_view text, bool ownLine)
{
    WriteIndentedText(text, ownLine);
    fHasText = true;
}

ContextElement::ContextElement(std::ostream* out, uint32_t depth, std::string_view name, bool empty)
    : Context(out, depth), fName(name), fEmpty(empty)
{
    if (fName.empty())
        throw kXmlErrName;
}

void ContextElement::WriteOpen()
{
    WriteTabs(fDepth);
    *fOut << '<' << fName;
}

void ContextElement::CloseStartTag()
{
    if (fContent == kStartTagOpen && fEmpty)
        *fOut << " /";
    fOut->put('>');
    if (fContent == kOwnLines)
        fOut->put('\n');
}

void ContextElement::AddChild(Context& child)
{
    XmlDocumentWriter::ContextKind kind = child.GetType();
    if (fEmpty || (kind != XmlDocumentWriter::kComment && kind != XmlDocumentWriter::kInstruction &&
                   kind != XmlDocumentWriter::kElement))
        throw kXmlErrNesting;
    if (fContent == kStartTagOpen) {
        fContent = kOwnLines;
        CloseStartTag();
    }
}

void ContextElement::WriteText(std::string_view text, bool ownLine)
{
    if (fContent == kStartTagOpen) {
        fContent = ownLine ? kOwnLines : kInline;
        CloseStartTag();
    }
    if (HoldsMarkup(text))
        WriteCdata(text, ownLine);
    else
        WriteIndentedText(text, ownLine);
}

void ContextElement::WriteCdata(std::string_view text, bool ownLine)
{
    if (ownLine) {
        fOut->put('\n');
        WriteTabs(fDepth + 1);
    }
    for (;;) {
        size_t split = CdataSplit(text);
        *fOut << "<![CDATA[" << text.substr(0, split) << "]]>";
        if (split == std::string_view::npos)
            return;
        text.remove_prefix(split);
    }
}

void ContextElement::WriteAttribute(std::string_view name, std::string_view value, char quote, bool leadingSpace)
{
    if (fContent != kStartTagOpen)
        throw kXmlErrMalformed;
    WriteAttributeText(name, value, quote, leadingSpace);
}

void ContextElement::WriteClose(uint32_t lineFeeds)
{
    switch (fContent) {
    case kStartTagOpen:
        if (fEmpty)
            *fOut << " />";
        else
            *fOut << "></" << fName << '>';
        break;
    case kInline:
        *fOut << "</" << fName << '>';
        break;
    case kOwnLines:
        WriteTabs(fDepth);
        *fOut << "</" << fName << '>';
        break;
    }
    WriteLineFeeds(lineFeeds);
}

} // namespace xml
} // namespace __Corvid__
