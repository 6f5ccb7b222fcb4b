// The kinds of open construct the XML writer keeps.
#pragma once

#include "corvid/XmlDocumentWriter.h"

#include <string>

namespace __Corvid__ {
namespace xml {

using Context = XmlDocumentWriter::Context;

// The document level: holds any construct but a DTD entry.
class ContextRegular : public Context {
public:
    using Context::Context;
    XmlDocumentWriter::ContextKind GetType() const override { return XmlDocumentWriter::kDocument; }
    void AddChild(Context& child) override;
    void WriteText(std::string_view, bool) override { throw kXmlErrMalformed; }
    void WriteAttribute(std::string_view, std::string_view, char, bool) override { throw kXmlErrMalformed; }
};

class ContextComment : public Context {
public:
    using Context::Context;
    XmlDocumentWriter::ContextKind GetType() const override { return XmlDocumentWriter::kComment; }
    void WriteOpen() override;
    void WriteClose(uint32_t lineFeeds) override;
    void AddChild(Context&) override { throw kXmlErrMalformed; }
    void WriteText(std::string_view text, bool ownLine) override;
    void WriteAttribute(std::string_view, std::string_view, char, bool) override { throw kXmlErrMalformed; }

private:
    bool fHasText = false;
};

class ContextInstruction : public Context {
public:
    ContextInstruction(std::ostream* out, uint32_t depth, std::string_view target);
    XmlDocumentWriter::ContextKind GetType() const override { return XmlDocumentWriter::kInstruction; }
    void WriteOpen() override;
    void WriteClose(uint32_t lineFeeds) override;
    void AddChild(Context&) override { throw kXmlErrMalformed; }
    void WriteText(std::string_view text, bool ownLine) override { WriteIndentedText(text, ownLine); }
    void WriteAttribute(std::string_view name, std::string_view value, char quote, bool leadingSpace) override
    {
        WriteAttributeText(name, value, quote, leadingSpace);
    }

private:
    std::string fTarget;
};

class ContextDtdSection : public Context {
public:
    ContextDtdSection(std::ostream* out, uint32_t depth, std::string_view rootName);
    XmlDocumentWriter::ContextKind GetType() const override { return XmlDocumentWriter::kDtdSection; }
    void WriteOpen() override;
    void WriteClose(uint32_t lineFeeds) override;
    void AddChild(Context& child) override;
    void WriteText(std::string_view, bool) override { throw kXmlErrMalformed; }
    void WriteAttribute(std::string_view, std::string_view, char, bool) override { throw kXmlErrMalformed; }

private:
    std::string fRootName;
    uint32_t fEntryCount = 0;
};

class ContextDtdEntry : public Context {
public:
    ContextDtdEntry(std::ostream* out, uint32_t depth, std::string_view keyword, std::string_view name);
    XmlDocumentWriter::ContextKind GetType() const override { return XmlDocumentWriter::kDtdEntry; }
    void WriteOpen() override;
    void WriteClose(uint32_t lineFeeds) override;
    void AddChild(Context&) override { throw kXmlErrMalformed; }
    void WriteText(std::string_view text, bool ownLine) override;
    void WriteAttribute(std::string_view, std::string_view, char, bool) override { throw kXmlErrMalformed; }

private:
    std::string fKeyword;
    std::string fName;
    bool fHasText = false;
};

class ContextElement : public Context {
public:
    // Content state: the start tag still open, inline content, content on lines of its own.
    enum Content { kStartTagOpen = 0, kInline = 1, kOwnLines = 2 };

    ContextElement(std::ostream* out, uint32_t depth, std::string_view name, bool empty);
    XmlDocumentWriter::ContextKind GetType() const override { return XmlDocumentWriter::kElement; }
    void WriteOpen() override;
    void WriteClose(uint32_t lineFeeds) override;
    void AddChild(Context& child) override;
    void WriteText(std::string_view text, bool ownLine) override;
    void WriteAttribute(std::string_view name, std::string_view value, char quote, bool leadingSpace) override;

private:
    void CloseStartTag();
    // Text holding markup characters goes into CDATA sections; "]]>" is split across two.
    void WriteCdata(std::string_view text, bool ownLine);

    std::string fName;
    bool fEmpty;
    Content fContent = kStartTagOpen;
};

} // namespace xml
} // namespace __Corvid__
