// What the reader accepts and hands over, and what it refuses with which code.
#include "corvid/XmlDocumentReader.h"

#include "RecordingBuilder.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

namespace {

using namespace __Corvid__;
using corvid_test::RecordingBuilder;

// The builder's trace, or "error N" for an XmlException of code N.
std::string Read(const std::string& document)
{
    // The builder writes all events into one string that ends in "|ok" or "|failed", so a single
    // comparison covers the events, their order and how the document ended.
    RecordingBuilder builder;
    std::istringstream in(document);
    XmlDocumentReader reader(builder, in);
    try {
        reader.Parse();
    } catch (const XmlException& e) {
        // The exceptions carry a code but no position, so both fields stay 0.
        EXPECT_EQ(e.line, 0);
        EXPECT_EQ(e.column, 0);
        // "|failed" is seven characters long. The size is tested first because for a shorter trace
        // the subtraction would wrap and substr would throw. The builder must hear of the failure
        // before the exception arrives here.
        EXPECT_TRUE(builder.trace.size() >= 7 && builder.trace.substr(builder.trace.size() - 7) == "|failed");
        // The events before the failure are dropped, so a refusal in the table is judged by its
        // code alone.
        return "error " + std::to_string(e.code);
    }
    return builder.trace;
}

// One row: the name appears in failure messages, and result is what Read returns for the document.
struct Case {
    const char* name;
    const char* document;
    const char* result;
};

// In a trace, [ ] holds an attribute value and { } the text of one OnText call. Text and CDATA
// side by side arrive as one call, so "x", CDATA "y" and "z" give {xyz}, while a comment between
// texts gives two calls. A section ends at the last two brackets before '>': in
// "<![CDATA[a]]]]><![CDATA[>b]]>" the first holds "a]]" and the second ">b", which join to
// "a]]>b".
const Case kDocuments[] = {
    {"self-closing root", "<a/>", "<a></a>|ok"},
    {"start and end tag", "<a></a>", "<a></a>|ok"},
    {"empty input", "", "error 3"},
    {"only white space", " \n\t", "error 3"},
    {"root never closed", "<a>", "error 3"},
    {"text before the root", "x<a/>", "error 3"},
    {"comments and space around the root", " <!-- c -->\n<a/> <!-- d -->\n", "<a></a>|ok"},
    {"second root", "<a/><b/>", "error 3"},
    {"text after the root", "<a/>x", "error 3"},
    {"attributes in document order", "<a x='1' y=\"2\"/>", "<a x=[1] y=[2]></a>|ok"},
    {"quotes of the other kind inside a value", "<a x='say \"hi\"'/>", "<a x=[say \"hi\"]></a>|ok"},
    {"entity kept as it stands", "<a x=\"&amp;\">&lt;</a>", "<a x=[&amp;]>{&lt;}</a>|ok"},
    {"white space around the equals sign", "<a x = '1' />", "<a x=[1]></a>|ok"},
    {"unquoted value", "<a x=1/>", "error 3"},
    {"value running to the end", "<a x='1/>", "error 3"},
    {"attribute without value", "<a x/>", "error 3"},
    {"start tag in CDATA is text", "<a><![CDATA[<b>]]></a>", "<a>{<b>}</a>|ok"},
    {"text, CDATA and text as one", "<a>x<![CDATA[y]]>z</a>", "<a>{xyz}</a>|ok"},
    {"CDATA ending in a bracket", "<a><![CDATA[x]]]></a>", "<a>{x]}</a>|ok"},
    {"CDATA ending in two brackets", "<a><![CDATA[x]]]]></a>", "<a>{x]]}</a>|ok"},
    {"brackets inside CDATA", "<a><![CDATA[]x]]y]>]]></a>", "<a>{]x]]y]>}</a>|ok"},
    {"empty CDATA", "<a><![CDATA[]]></a>", "<a></a>|ok"},
    {"CDATA split around its end marker", "<a><![CDATA[a]]]]><![CDATA[>b]]></a>", "<a>{a]]>b}</a>|ok"},
    {"CDATA inside CDATA", "<a><![CDATA[a<![CDATA[b]]></a>", "error 3"},
    {"CDATA never ended", "<a><![CDATA[abc", "error 3"},
    {"nested elements and white space", "<a>\n <b/>\n</a>", "<a>{\n }<b></b>{\n}</a>|ok"},
    {"end tag names not compared", "<a></b>", "<a></b>|ok"},
    {"end tag without an open element", "</a>", "error 3"},
    {"end tag after the root", "<a/></a>", "error 3"},
    {"text never ended", "<a>text", "error 3"},
    {"XML declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", "<a></a>|ok"},
    {"declaration values not checked", "<?xml version='9'?><a/>", "<a></a>|ok"},
    {"other instruction target", "<?php x?><a/>", "error 3"},
    {"question mark not ending an instruction", "<?xml version='1'? ><a/>", "error 3"},
    {"document type skipped", "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "<a></a>|ok"},
    {"document type after the root", "<a/><!DOCTYPE a>", "error 3"},
    {"second document type", "<!DOCTYPE a><!DOCTYPE a><a/>", "error 3"},
    {"document type without a space", "<!DOCTYPE><a/>", "error 3"},
    {"name beginning with a digit", "<1a/>", "error 3"},
    {"name with an underscore", "<a_b/>", "error 3"},
    {"name with a point", "<a.b/>", "error 3"},
    {"name with colon, dash and digit", "<k:a-b1/>", "<k:a-b1></k:a-b1>|ok"},
    {"empty name", "< a/>", "error 3"},
    {"comment with double dash inside", "<a><!-- x -- y --></a>", "error 3"},
    {"comment beginning with a dash", "<a><!---x--></a>", "error 3"},
    {"comment opened with one dash", "<!- x --><a/>", "error 3"},
    {"comment inside an element", "<a>x<!-- y -->z</a>", "<a>{x}{z}</a>|ok"},
};

TEST(XmlDocumentReader, Documents)
{
    for (const Case& c : kDocuments) {
        // Adds the row's name to a failure, as all rows share the one comparison below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.document), c.result);
    }
}

TEST(XmlDocumentReader, FailedStreamIsCodeNine)
{
    RecordingBuilder builder;
    std::istringstream in("<a/>");
    // Set before the reader starts, so the document is well-formed and yet cannot be read.
    in.setstate(std::ios_base::failbit);
    XmlDocumentReader reader(builder, in);
    try {
        reader.Parse();
        // Without this the test would pass silently if Parse returned normally.
        FAIL() << "no exception";
    } catch (const XmlException& e) {
        EXPECT_EQ(e.code, kXmlErrStream);
    }
    // No element was reported, yet the builder is still told that the document failed.
    EXPECT_EQ(builder.trace, "|failed");
}

// A builder that fails in OnText with whatever it is given to throw.
template <class Thrower>
struct FailingBuilder : RecordingBuilder {
    explicit FailingBuilder(Thrower t) : thrower(t) {}
    // Called while the element is still open, so the failure strikes in the middle of a document.
    void OnText(const kstd::const_string&) override { thrower(); }
    Thrower thrower;
};

// Gives the code under which the builder's own exception comes out of Parse, or 0 if nothing was
// thrown. An exception that is not turned into an XmlException escapes and fails the test. It is a
// template because each lambda passed in has its own type.
template <class Thrower>
int CodeOfBuilderFailure(Thrower thrower)
{
    FailingBuilder<Thrower> builder(thrower);
    std::istringstream in("<a>x</a>");
    XmlDocumentReader reader(builder, in);
    try {
        reader.Parse();
    } catch (const XmlException& e) {
        // The failing text leaves no mark, and the end tag is not reported after it.
        EXPECT_EQ(builder.trace, "<a>|failed");
        return e.code;
    }
    return 0;
}

TEST(XmlDocumentReader, BuilderFailuresKeepOrMapTheirCode)
{
    // A thrown XmlError keeps its own code, memory exhaustion becomes 2 and another standard
    // exception 1.
    EXPECT_EQ(CodeOfBuilderFailure([] { throw kXmlErrValue; }), 6);
    EXPECT_EQ(CodeOfBuilderFailure([] { throw std::bad_alloc(); }), 2);
    EXPECT_EQ(CodeOfBuilderFailure([] { throw std::runtime_error("x"); }), 1);
}

TEST(XmlDocumentReader, ParsesAgainAfterAFailure)
{
    RecordingBuilder builder;
    std::istringstream bad("<a>");
    XmlDocumentReader first(builder, bad);
    EXPECT_THROW(first.Parse(), XmlException);
    // Both readers share the builder, so this removes the first document's events. What the
    // builder itself still remembers of the failure is left alone, and the second document has to
    // start properly in spite of it.
    builder.trace.clear();
    std::istringstream good("<b/>");
    XmlDocumentReader second(builder, good);
    second.Parse();
    EXPECT_EQ(builder.trace, "<b></b>|ok");
}

} // namespace
