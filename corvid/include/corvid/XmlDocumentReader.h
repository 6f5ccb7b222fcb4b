// A small, strict, non-validating XML reader: elements, attributes, character data, CDATA
// sections, comments, one skipped document type declaration and the XML declaration. No entity
// decoding. Every fault ends the parse with an XmlException.
#pragma once

#include <kstd/const_string.h>
#include "corvid/XmlError.h"

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace __Corvid__ {

class XmlDocumentReader {
public:
    using Attribute = std::pair<kstd::const_string, kstd::const_string>;
    using AttributeList = std::vector<Attribute>;

    // Receives what the reader finds; names, values and texts are views valid during the call.
    class ElementBuilder {
    public:
        virtual ~ElementBuilder() = default;
        virtual bool IsStarted() const = 0;
        virtual void OnDocumentStart() = 0;
        virtual void OnDocumentEnd(bool success) = 0;
        virtual void OnElementStart(const kstd::const_string& name, const AttributeList& attributes) = 0;
        virtual void OnElementEnd(const kstd::const_string& name) = 0;
        virtual void OnText(const kstd::const_string& text) = 0;
    };

    XmlDocumentReader(ElementBuilder& builder, std::istream& in);

    // Reads the whole document; throws XmlException on the first fault.
    void Parse();

private:
    class Input;

    void ParseDocument(Input& in);
    void ParseStartTag(Input& in);
    void ParseEndTag(Input& in);
    void ParseComment(Input& in);
    void ParseDoctype(Input& in);
    void ParseInstruction(Input& in);
    // Character data up to the '<' of the next markup (consumed); CDATA sections are merged in.
    void ParseCharacterData(Input& in);
    void AppendCdataSection(Input& in);
    // Appends a name to the scratch buffer; ends before white space or a delimiter.
    void ReadName(Input& in, const char* delimiters);
    // Reads name = "value" pairs into fAttributeSpans until the tag's end; answers the end char.
    void ReadAttributeValue(Input& in);

    ElementBuilder& fBuilder;
    std::istream& fStream;
    std::string fBuffer;
    std::vector<std::pair<size_t, size_t>> fSpans;  // (offset, length) in fBuffer
    int32_t fDepth;
    bool fSeenDoctype;
};

} // namespace __Corvid__
