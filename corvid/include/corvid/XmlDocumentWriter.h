// Writes an XML document to a stream as a sequence of calls, keeping a stack of open constructs
// (contexts) that know what they may contain and how they are written; one tab of indentation
// per nesting level. Misuse is reported as XmlError codes.
#pragma once

#include "corvid/FuncWrapper.h"
#include "corvid/RefCountedObj.h"
#include "corvid/XmlError.h"

#include <cstdint>
#include <deque>
#include <ostream>
#include <string_view>

namespace __Corvid__ {

class XmlDocumentWriter {
public:
    // Writes text to a stream; used for values rendered by their own code.
    using WriterFunc = FuncWrapper<void(std::ostream&)>;

    enum ContextKind : int32_t {
        kNoDocument = 0,
        kDocument = 1,
        kComment = 2,
        kInstruction = 3,
        kDtdSection = 4,
        kDtdEntry = 5,
        kElement = 6,
    };

    // One open construct. The base kind stands for "no document" and writes nothing.
    class Context : public RefCountedObj {
    public:
        Context(std::ostream* out, uint32_t depth) : fOut(out), fDepth(depth) {}
        virtual ContextKind GetType() const { return kNoDocument; }
        virtual void WriteOpen() {}
        virtual void WriteClose(uint32_t lineFeeds) {}
        virtual void AddChild(Context& child) {}
        virtual void ChildClosed(Context& child) {}
        virtual void WriteText(std::string_view text, bool ownLine) {}
        virtual void WriteAttribute(std::string_view name, std::string_view value, char quote, bool leadingSpace) {}
        uint32_t Depth() const { return fDepth; }

    protected:
        void WriteTabs(uint32_t count);
        void WriteLineFeeds(uint32_t count);
        // An LF and depth + 1 tabs first when on its own line, then the text.
        void WriteIndentedText(std::string_view text, bool ownLine);
        // name="value" with the given quote; refuses empty names (5), empty values and values
        // holding their own quote character (6).
        void WriteAttributeText(std::string_view name, std::string_view value, char quote, bool leadingSpace);

        std::ostream* fOut;
        uint32_t fDepth;
    };

    XmlDocumentWriter(std::ostream& out, bool begin);
    ~XmlDocumentWriter();
    XmlDocumentWriter(const XmlDocumentWriter&) = delete;
    XmlDocumentWriter& operator=(const XmlDocumentWriter&) = delete;

    void BeginDocument();
    // False when no document was begun or constructs were still open (dropped unclosed).
    bool EndDocument();

    void WriteDeclaration(std::string_view version, std::string_view encoding, bool standalone, uint32_t lineFeeds);
    // The identifier is written as given: the caller supplies its quotes.
    void WriteDoctype(std::string_view rootName, std::string_view identifier, bool system, uint32_t lineFeeds);

    void BeginElement(std::string_view name, bool empty);
    void BeginComment();
    void BeginInstruction(std::string_view target);
    void BeginDtdSection(std::string_view rootName);
    void BeginDtdEntry(std::string_view keyword, std::string_view name);

    // Each closes the innermost open construct, whatever its kind.
    void EndElement(uint32_t lineFeeds) { EndConstruct(lineFeeds); }
    void EndComment(uint32_t lineFeeds) { EndConstruct(lineFeeds); }
    void EndInstruction(uint32_t lineFeeds) { EndConstruct(lineFeeds); }
    void EndDtdSection(uint32_t lineFeeds) { EndConstruct(lineFeeds); }
    void EndDtdEntry(uint32_t lineFeeds) { EndConstruct(lineFeeds); }

    void WriteAttribute(std::string_view name, std::string_view value, char quote = '"', bool leadingSpace = true);
    void WriteText(std::string_view text, bool ownLine);
    void WriteText(const WriterFunc& writer, bool ownLine);

    ContextKind CurrentKind() const { return fCurrent->GetType(); }
    size_t OpenCount() const { return fEnclosing.size(); }

private:
    void RequireDocument() const;
    void CheckStream();
    void Reset();
    void Push(const RefPtr<Context>& context);
    void EndConstruct(uint32_t lineFeeds);
    // Runs a step that must leave the writer reset on failure; rethrows as an XmlError code.
    template <class F>
    void Guarded(F step);

    std::ostream* fOut;
    RefPtr<Context> fCurrent;
    std::deque<RefPtr<Context>> fEnclosing;
};

} // namespace __Corvid__
