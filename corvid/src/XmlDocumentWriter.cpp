/*
 * Writes XML to a stream through nested contexts: fCurrent is the innermost open construct and
 * fEnclosing the stack of those around it. The Begin methods open a context through Push, and
 * EndConstruct closes it and returns to its parent. A document must be begun before anything is
 * written. A failure while writing resets the writer to the state without a document, so output
 * cannot continue after a broken piece until BeginDocument is called again.
 */
#include "corvid/XmlDocumentWriter.h"

#include "XmlWriterContexts.h"

#include <sstream>
#include <string>

namespace __Corvid__ {

XmlDocumentWriter::XmlDocumentWriter(std::ostream& out, bool begin)
    : fOut(&out), fCurrent(new Context(&out, 0))
{
    if (begin)
        BeginDocument();
}

XmlDocumentWriter::~XmlDocumentWriter()
{
    EndDocument();
}

void XmlDocumentWriter::BeginDocument()
{
    // Only one document can be open at a time.
    if (fCurrent->GetType() != kNoDocument)
        throw kXmlErrNoDocument;
    fCurrent = RefPtr<Context>(new xml::ContextRegular(fOut, 0));
}

bool XmlDocumentWriter::EndDocument()
{
    if (fCurrent->GetType() == kNoDocument)
        return false;
    // True only if every construct was ended; those still open are dropped without their closing
    // text.
    bool closed = fEnclosing.empty();
    Reset();
    return closed;
}

void XmlDocumentWriter::Reset()
{
    fEnclosing.clear();
    fCurrent = RefPtr<Context>(new Context(fOut, 0));
}

void XmlDocumentWriter::RequireDocument() const
{
    if (fCurrent->GetType() == kNoDocument)
        throw kXmlErrNoDocument;
}

void XmlDocumentWriter::CheckStream()
{
    if (fOut->fail())
        throw kXmlErrStream;
}

template <class F>
void XmlDocumentWriter::Guarded(F step)
{
    // Whatever the step throws, and a stream found failed after it, reaches the caller as an
    // XmlError carrying the code, with the writer already reset.
    try {
        step();
        CheckStream();
    } catch (...) {
        int32_t code = CurrentXmlErrorCode();
        Reset();
        throw XmlError(code);
    }
}

void XmlDocumentWriter::Push(const RefPtr<Context>& context)
{
    // Stands outside Guarded, so a call without a document throws the plain code.
    RequireDocument();
    Guarded([&] {
        // The parent hears of the child before the child writes, and the stack changes only after
        // the opening has been written.
        fCurrent->AddChild(*context);
        context->WriteOpen();
        fEnclosing.push_back(fCurrent);
        fCurrent = context;
    });
}

void XmlDocumentWriter::BeginElement(std::string_view name, bool empty)
{
    // The level is the stack's size before the push: 0 for the root element, 1 for its children.
    Push(RefPtr<Context>(new xml::ContextElement(fOut, uint32_t(fEnclosing.size()), name, empty)));
}

void XmlDocumentWriter::BeginComment()
{
    Push(RefPtr<Context>(new xml::ContextComment(fOut, uint32_t(fEnclosing.size()))));
}

void XmlDocumentWriter::BeginInstruction(std::string_view target)
{
    Push(RefPtr<Context>(new xml::ContextInstruction(fOut, uint32_t(fEnclosing.size()), target)));
}

void XmlDocumentWriter::BeginDtdSection(std::string_view rootName)
{
    Push(RefPtr<Context>(new xml::ContextDtdSection(fOut, uint32_t(fEnclosing.size()), rootName)));
}

void XmlDocumentWriter::BeginDtdEntry(std::string_view keyword, std::string_view name)
{
    Push(RefPtr<Context>(new xml::ContextDtdEntry(fOut, uint32_t(fEnclosing.size()), keyword, name)));
}

void XmlDocumentWriter::EndConstruct(uint32_t lineFeeds)
{
    RequireDocument();
    // Only the document level is current: there is nothing to close.
    if (fEnclosing.empty())
        throw kXmlErrMalformed;
    Guarded([&] {
        fCurrent->WriteClose(lineFeeds);
        // The parent is copied out before the pop, and fCurrent keeps the closed context alive
        // until ChildClosed has returned.
        RefPtr<Context> parent = fEnclosing.back();
        parent->ChildClosed(*fCurrent);
        fCurrent = parent;
        fEnclosing.pop_back();
    });
}

void XmlDocumentWriter::WriteDeclaration(std::string_view version, std::string_view encoding, bool standalone,
                                         uint32_t lineFeeds)
{
    RequireDocument();
    Guarded([&] {
        // Only valid at document level. The declaration is opened and closed here without Push, so
        // the stack does not change.
        if (fCurrent->GetType() != kDocument)
            throw kXmlErrMalformed;
        xml::ContextInstruction declaration(fOut, 0, "xml");
        declaration.AddRef();  // lives on the stack; keep the count above zero
        declaration.WriteOpen();
        if (!version.empty())
            declaration.WriteAttribute("version", version, '"', true);
        if (!encoding.empty())
            declaration.WriteAttribute("encoding", encoding, '"', true);
        declaration.WriteAttribute("standalone", standalone ? "yes" : "no", '"', true);
        declaration.WriteClose(lineFeeds);
        declaration.DecrementRef();
    });
}

void XmlDocumentWriter::WriteDoctype(std::string_view rootName, std::string_view identifier, bool system,
                                     uint32_t lineFeeds)
{
    RequireDocument();
    Guarded([&] {
        if (fCurrent->GetType() != kDocument)
            throw kXmlErrMalformed;
        // The name and identifier must not be empty. The identifier is written as it stands, so
        // any quotes around it have to come from the caller.
        if (rootName.empty())
            throw kXmlErrRootName;
        if (identifier.empty())
            throw kXmlErrValue;
        *fOut << "<!DOCTYPE " << rootName << (system ? " SYSTEM " : " PUBLIC ") << identifier << '>';
        for (uint32_t i = 0; i < lineFeeds; ++i)
            fOut->put('\n');
    });
}

void XmlDocumentWriter::WriteAttribute(std::string_view name, std::string_view value, char quote, bool leadingSpace)
{
    RequireDocument();
    // Unlike Guarded, this resets the writer and passes the original exception on unchanged.
    try {
        fCurrent->WriteAttribute(name, value, quote, leadingSpace);
        CheckStream();
    } catch (...) {
        Reset();
        throw;
    }
}

void XmlDocumentWriter::WriteText(std::string_view text, bool ownLine)
{
    RequireDocument();
    try {
        fCurrent->WriteText(text, ownLine);
        CheckStream();
    } catch (...) {
        Reset();
        throw;
    }
}

void XmlDocumentWriter::WriteText(const WriterFunc& writer, bool ownLine)
{
    // Checked first, so the writer function is not run when there is no document.
    RequireDocument();
    // Rendered into a string stream, whose room grows in proportion to what it holds, so a text
    // of any size costs time linear to it (a buffer growing in fixed steps would copy it over
    // and over).
    std::ostringstream out;
    try {
        writer(out);
    } catch (...) {
        Reset();
        throw;
    }
    const std::string rendered = std::move(out).str();
    // Nothing of this text reaches fOut until the writer function has finished, so one that throws
    // leaves no partial text there.
    WriteText(std::string_view(rendered), ownLine);
}

} // namespace __Corvid__
