// The writer's exact bytes, and its refusals with their codes.
#include "corvid/XmlDocumentWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using namespace __Corvid__;

// Steps are run against a writer on a string stream, and the tests compare the bytes it left or
// the code it threw. This helper turns a refusal into a number, with 0 for none, and since it
// catches the exception the writer can still be examined afterwards. The writer throws the bare
// XmlError, so an exception of another type passes through and fails the test.
int CodeOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (XmlError code) {
        return code;
    }
    return 0;
}

// The two split cases keep a marker from standing whole inside one section. "a]]>b" becomes a
// section with "a]]" and one with ">b"; "<![CDATA[b" is cut after its '<', as the reader refuses
// an opening inside a section. In both cases a reader that joins neighbouring sections gets the
// original text back.
TEST(XmlDocumentWriter, WrittenBytes)
{
    // The number given to a closing call is the count of line breaks written after it, so
    // EndElement(2) ends in two. The flag of BeginElement makes the element an empty one, closed
    // with " />" instead of an end tag.
    struct Case {
        const char* name;
        std::function<void(XmlDocumentWriter&)> steps;
        const char* bytes;
    } cases[] = {
        {"empty element", [](XmlDocumentWriter& w) { w.BeginElement("a", true); w.EndElement(1); }, "<a />\n"},
        {"inline text",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteText("x", false); w.EndElement(0); },
         "<a>x</a>"},
        {"own-line text at depth 1",
         [](XmlDocumentWriter& w) {
             w.BeginElement("r", false);
             // Beginning a child closes the parent's start tag with '>' and puts the child on a
             // new line, one tab deep.
             w.BeginElement("a", false);
             // Own-line text comes after two line breaks and is set two tabs deep, one more than
             // its element. The end tag then follows it with a single tab and no break.
             w.WriteText("x", true);
             w.EndElement(0);
             w.EndElement(0);
         },
         "<r>\n\t<a>\n\n\t\tx\t</a></r>"},
        {"markup in text goes into CDATA",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteText("x & y", false); w.EndElement(0); },
         "<a><![CDATA[x & y]]></a>"},
        {"CDATA end marker split across two sections",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteText("a]]>b", false); w.EndElement(0); },
         "<a><![CDATA[a]]]]><![CDATA[>b]]></a>"},
        {"CDATA opening split after its '<'",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteText("<![CDATA[b", false); w.EndElement(0); },
         "<a><![CDATA[<]]><![CDATA[![CDATA[b]]></a>"},
        {"element without content",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.EndElement(2); }, "<a></a>\n\n"},
        {"attributes",
         [](XmlDocumentWriter& w) {
             w.BeginElement("a", true);
             // The last argument decides whether a space goes before the attribute. It is false
             // for the next one, which therefore touches the closing quote of this one.
             w.WriteAttribute("k", "v", '"', true);
             w.WriteAttribute("n", "1", '\'', false);
             w.EndElement(0);
         },
         "<a k=\"v\"n='1' />"},
        {"declaration",
         [](XmlDocumentWriter& w) { w.WriteDeclaration("1.0", "UTF-8", false, 2); },
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"},
        {"declaration without version and encoding",
         [](XmlDocumentWriter& w) { w.WriteDeclaration("", "", true, 0); }, "<?xml standalone=\"yes\"?>"},
        {"document type",
         [](XmlDocumentWriter& w) { w.WriteDoctype("r", "\"r.dtd\"", true, 1); }, "<!DOCTYPE r SYSTEM \"r.dtd\">\n"},
        {"public document type",
         [](XmlDocumentWriter& w) { w.WriteDoctype("r", "\"-//x\"", false, 0); }, "<!DOCTYPE r PUBLIC \"-//x\">"},
        {"comment and instruction in an element",
         [](XmlDocumentWriter& w) {
             w.BeginElement("a", false);
             w.BeginComment();
             // The spaces inside "<!-- note -->" come from the writer, not from the text.
             w.WriteText("note", false);
             w.EndComment(1);
             // The comment's closing call has already ended the line, so only the indent is added
             // and no empty line appears.
             w.BeginInstruction("pi");
             w.WriteAttribute("x", "1", '"', true);
             w.EndInstruction(1);
             w.EndElement(1);
         },
         "<a>\n\t<!-- note -->\n\t<?pi x=\"1\"?>\n</a>\n"},
        {"DTD section with an entry",
         [](XmlDocumentWriter& w) {
             w.BeginDtdSection("r");
             // Entries are indented like child elements, and closing the section writes "]>" back
             // at the left edge.
             w.BeginDtdEntry("ELEMENT", "r");
             w.WriteText("ANY", false);
             w.EndDtdEntry(1);
             w.EndDtdSection(1);
         },
         "<!DOCTYPE r [\n\t<!ELEMENT rANY>\n]>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        // The true begins a document at once. Without it the steps would be refused with code 8.
        XmlDocumentWriter writer(out, true);
        c.steps(writer);
        // True only because each case closes what it opened; an element still open would make it
        // false.
        EXPECT_TRUE(writer.EndDocument());
        EXPECT_EQ(out.str(), c.bytes);
    }
}

TEST(XmlDocumentWriter, Refusals)
{
    // An empty element, instruction or attribute name gives 5 but an empty DTD root 4, and a
    // refused value gives 6. A misplaced node gives 7 in an empty element or around a DTD section,
    // yet 3 inside a comment.
    struct Case {
        const char* name;
        std::function<void(XmlDocumentWriter&)> steps;
        int code;
        bool reset;  // the writer is left without a document
    } cases[] = {
        {"text at document level", [](XmlDocumentWriter& w) { w.WriteText("x", false); }, 3, true},
        {"attribute at document level", [](XmlDocumentWriter& w) { w.WriteAttribute("a", "b"); }, 3, true},
        {"attribute after the start tag",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteText("x", false); w.WriteAttribute("k", "v"); },
         3, true},
        {"empty element name", [](XmlDocumentWriter& w) { w.BeginElement("", false); }, 5, false},
        {"empty instruction target", [](XmlDocumentWriter& w) { w.BeginInstruction(""); }, 5, false},
        {"empty DTD root", [](XmlDocumentWriter& w) { w.BeginDtdSection(""); }, 4, false},
        {"empty attribute name",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteAttribute("", "v"); }, 5, true},
        {"empty attribute value",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteAttribute("k", ""); }, 6, true},
        {"value holding its quote",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteAttribute("k", "a\"b", '"'); }, 6, true},
        {"child of an empty element",
         [](XmlDocumentWriter& w) { w.BeginElement("a", true); w.BeginElement("b", false); }, 7, true},
        {"DTD entry at document level", [](XmlDocumentWriter& w) { w.BeginDtdEntry("ELEMENT", "a"); }, 7, true},
        {"element in a DTD section",
         [](XmlDocumentWriter& w) { w.BeginDtdSection("r"); w.BeginElement("a", false); }, 7, true},
        {"child of a comment", [](XmlDocumentWriter& w) { w.BeginComment(); w.BeginComment(); }, 3, true},
        {"declaration inside an element",
         [](XmlDocumentWriter& w) { w.BeginElement("a", false); w.WriteDeclaration("1.0", "", false, 0); }, 3, true},
        {"empty document type identifier", [](XmlDocumentWriter& w) { w.WriteDoctype("r", "", true, 0); }, 6, true},
        {"document begun twice", [](XmlDocumentWriter& w) { w.BeginDocument(); }, 8, false},
        {"nothing to close", [](XmlDocumentWriter& w) { w.EndElement(0); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        XmlDocumentWriter writer(out, true);
        EXPECT_EQ(CodeOf([&] { c.steps(writer); }), c.code);
        // Checks both directions: a refusal marked as reset must have dropped the document, and
        // one not marked must have left it in place for further writing.
        EXPECT_EQ(writer.CurrentKind() == XmlDocumentWriter::kNoDocument, c.reset);
    }
}

TEST(XmlDocumentWriter, NothingWrittenWithoutADocument)
{
    std::ostringstream out;
    XmlDocumentWriter writer(out, false);
    EXPECT_EQ(CodeOf([&] { writer.BeginElement("a", false); }), 8);
    EXPECT_EQ(CodeOf([&] { writer.WriteText("x", false); }), 8);
    EXPECT_EQ(CodeOf([&] { writer.EndElement(0); }), 8);
    // Unlike the calls above, ending reports the absence of a document by its result and does not
    // throw.
    EXPECT_FALSE(writer.EndDocument());
    EXPECT_EQ(out.str(), "");
}

TEST(XmlDocumentWriter, EndingWithOpenElementsDropsThem)
{
    std::ostringstream out;
    XmlDocumentWriter writer(out, true);
    writer.BeginElement("a", false);
    writer.BeginElement("b", false);
    EXPECT_FALSE(writer.EndDocument());
    // A start tag stays open until content or an end follows, because attributes may still come.
    // Beginning b therefore closed the tag of a, while b never got its '>', and no end tags are
    // added for either.
    EXPECT_EQ(out.str(), "<a>\n\t<b");
    EXPECT_EQ(writer.CurrentKind(), XmlDocumentWriter::kNoDocument);
}

TEST(XmlDocumentWriter, FailedStreamResetsTheWriter)
{
    std::ostringstream out;
    XmlDocumentWriter writer(out, true);
    writer.BeginElement("a", false);
    // The start tag is already in the stream, so the failure first shows at the next write.
    out.setstate(std::ios_base::badbit);
    EXPECT_EQ(CodeOf([&] { writer.WriteText("x", false); }), 9);
    EXPECT_EQ(writer.CurrentKind(), XmlDocumentWriter::kNoDocument);
}

void WriteGreeting(std::ostream& out) { out << "hello <you>"; }

TEST(XmlDocumentWriter, WriterFunctionOutputIsText)
{
    std::ostringstream out;
    XmlDocumentWriter writer(out, true);
    writer.BeginElement("a", false);
    // What the function puts into its stream is treated like a plain string: the '<' in "hello
    // <you>" sends the whole text into a CDATA section.
    writer.WriteText(XmlDocumentWriter::WriterFunc(&WriteGreeting), false);
    writer.EndElement(0);
    // The bytes are in the stream as soon as the element is closed, without ending the document.
    EXPECT_EQ(out.str(), "<a><![CDATA[hello <you>]]></a>");
}

} // namespace
