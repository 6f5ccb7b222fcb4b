// The reader against Expat (non-namespace mode) on generated documents inside the subset both
// accept, the known differences between the two, and the W3C conformance suite as a robustness
// corpus.
#include "corvid/PreferencesBuilder.h"
#include "corvid/XmlDocumentReader.h"

#include "RecordingBuilder.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace __Corvid__;

// Events as one text: elements with their attributes, text between element events merged.
class EventText {
public:
    // Waiting text is written out before the tag, which keeps the events in document order.
    void Start(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes)
    {
        Flush();
        fOut += "<" + name;
        for (const auto& [key, value] : attributes)
            fOut += " " + key + "=[" + value + "]";
        fOut += ">";
    }
    void End(const std::string& name)
    {
        Flush();
        fOut += "</" + name + ">";
    }
    // Only collects. Expat may deliver one run of text in several pieces, and the reader splits
    // text at comments; joining everything up to the next tag makes the two comparable.
    void Text(const std::string& text) { fText += text; }
    // Writes out text still waiting after the last tag. A second call gives the same result,
    // because flushing empties what was collected.
    std::string Result()
    {
        Flush();
        return fOut;
    }

private:
    void Flush()
    {
        // Empty text leaves no "{}", so a parser that reports an empty piece still matches one
        // that reports nothing.
        if (!fText.empty())
            fOut += "{" + fText + "}";
        fText.clear();
    }
    std::string fOut, fText;
};

// Passes the reader's events on to an EventText, copying names and text by pointer and length.
// Whether the document succeeded is ignored here, as OurReading learns that from the exception.
struct OurEvents : XmlDocumentReader::ElementBuilder {
    bool IsStarted() const override { return started; }
    void OnDocumentStart() override { started = true; }
    void OnDocumentEnd(bool) override { started = false; }
    void OnElementStart(const kstd::const_string& name, const XmlDocumentReader::AttributeList& attributes) override
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [key, value] : attributes)
            pairs.emplace_back(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
        events.Start(std::string(name.data(), name.size()), pairs);
    }
    void OnElementEnd(const kstd::const_string& name) override { events.End(std::string(name.data(), name.size())); }
    void OnText(const kstd::const_string& text) override { events.Text(std::string(text.data(), text.size())); }
    bool started = false;
    EventText events;
};

// The events, or "error" when the document is refused.
std::string OurReading(const std::string& document)
{
    OurEvents builder;
    std::istringstream in(document);
    try {
        XmlDocumentReader(builder, in).Parse();
    } catch (const XmlException&) {
        return "error";
    }
    return builder.events.Result();
}

// Gives the same notation for Expat, with "error" when the document is not well-formed. The
// handlers capture nothing, so that they convert to the C function pointers Expat takes, and they
// reach the events through the user data pointer.
std::string ExpatReading(const std::string& document)
{
    EventText events;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &events);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            std::vector<std::pair<std::string, std::string>> pairs;
            // Names and values alternate in one array that ends in a null pointer, hence the step
            // of two.
            for (int i = 0; attributes[i]; i += 2)
                pairs.emplace_back(attributes[i], attributes[i + 1]);
            static_cast<EventText*>(data)->Start(name, pairs);
        },
        [](void* data, const XML_Char* name) { static_cast<EventText*>(data)->End(name); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
        // The text is not null-terminated, so the length has to be used.
        static_cast<EventText*>(data)->Text(std::string(text, size_t(length)));
    });
    // The final 1 marks this as the whole document. Without it, one that stops in the middle of an
    // element would not be an error.
    bool ok = XML_Parse(parser, document.data(), int(document.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok ? events.Result() : "error";
}

// Documents inside the common subset: ASCII names without '_' and '.', attribute values
// without '<', '&' and white space other than blanks, text without '&', '<', CR and "]]>",
// CDATA sections, comments, an optional declaration and document type.
class DocumentMaker {
public:
    // Within one build the same seed gives the same document, so a failure can be repeated.
    explicit DocumentMaker(unsigned seed) : fRandom(seed) {}

    std::string Document()
    {
        std::string doc;
        if (Below(2))
            doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"" + std::string(Below(2) ? " standalone='no'" : "") + "?>\n";
        // Comes after the optional declaration, since XML allows nothing before that, not even
        // white space.
        doc += Space();
        if (Below(2))
            doc += "<!DOCTYPE " + Name() + " SYSTEM \"x.dtd\">" + Space();
        if (Below(3) == 0)
            doc += Comment() + Space();
        // Depth 4 allows at most five levels of elements, as an element at depth 0 has no content.
        doc += Element(4);
        doc += Space();
        if (Below(3) == 0)
            doc += Comment() + "\n";
        return doc;
    }

private:
    // Uniform from 0 to n - 1, so Below(2) is a coin toss and Below(3) == 0 holds one time in
    // three.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(fRandom); }
    std::string Pick(const char* const* items, int count) { return items[Below(count)]; }

    // Joins one of six beginnings to one of six endings. "k:v" with ":y" gives two colons, which
    // Expat accepts only because it runs without namespaces.
    std::string Name()
    {
        static const char* const first[] = {"a", "B", "kestro:dict", "x", "Item", "k:v"};
        static const char* const rest[] = {"", "1", "-x", "b", "Z9", ":y"};
        return Pick(first, 6) + Pick(rest, 6);
    }
    std::string Space()
    {
        static const char* const spaces[] = {"", " ", "\n", "\t", "\n\t "};
        return Pick(spaces, 5);
    }
    // Up to five random pieces, or none at all.
    std::string Chars(const char* const* pieces, int count)
    {
        std::string text;
        for (int n = Below(6); n > 0; --n)
            text += Pick(pieces, count);
        return text;
    }
    std::string Text()
    {
        // The multi-byte UTF-8 characters are whole pieces, so no draw can cut one apart.
        static const char* const pieces[] = {"a", " ", "\n", "\t", ">", "'", "\"", "]", "]]", "\xC3\xA9", "\xF0\x9F\x98\x80", "x y"};
        std::string text = Chars(pieces, 12);
        // Repeated because a replacement can form a new marker: "]]]>" first becomes "]]>" and
        // only then "]>".
        while (text.find("]]>") != std::string::npos)
            text.replace(text.find("]]>"), 3, "]>");
        // Texts side by side must not form "]]>" either.
        if (!text.empty() && text.back() == ']')
            text += 'x';
        if (!text.empty() && text.front() == '>')
            text.insert(0, "x");
        return text;
    }
    std::string Cdata()
    {
        // Markup characters are plain text inside a section. No piece holds '!', so the opening of
        // another section, which the reader refuses, cannot arise.
        static const char* const pieces[] = {"<", "&", "a", "]", ">", "\n", "<b>", "&amp;", "]]"};
        std::string text = Chars(pieces, 9);
        while (text.find("]]>") != std::string::npos)
            text.replace(text.find("]]>"), 3, "]>");
        return "<![CDATA[" + text + "]]>";
    }
    std::string Comment()
    {
        static const char* const pieces[] = {"a", " ", "<", "&", "-a", ">"};
        // The spaces at both ends keep a dash away from the delimiters, and the only piece with a
        // dash ends in a letter, so "--" cannot form inside.
        return "<!--" + std::string(" ") + Chars(pieces, 6) + " -->";
    }
    std::string Attributes()
    {
        static const char* const pieces[] = {"a", " ", ">", "x", "\xC3\xA9", "/"};
        std::string out;
        std::vector<std::string> used;
        for (int n = Below(4); n > 0; --n) {
            std::string name = Name();
            // Expat refuses a repeated attribute while the reader accepts it, so a name drawn
            // again is skipped and the element gets fewer attributes than n.
            if (std::find(used.begin(), used.end(), name) != used.end())
                continue;
            used.push_back(name);
            char quote = Below(2) ? '"' : '\'';
            // Each value ends in the other kind of quote, as in a="x'", so a parser that stopped
            // at either kind would be caught. The white space around the equals sign varies too.
            out += " " + name + Pick(std::vector<const char*>{"=", " = ", "= "}.data(), 3) + quote +
                   Chars(pieces, 6) + (quote == '"' ? "'" : "\"") + quote;
        }
        return out;
    }
    std::string Element(int depth)
    {
        std::string name = Name();
        std::string open = "<" + name + Attributes() + Space();
        // Depth 0 always closes the element at once, which bounds the recursion; above that it
        // happens one time in four.
        if (depth == 0 || Below(4) == 0)
            return open + "/>";
        std::string content;
        for (int n = Below(5); n > 0; --n) {
            switch (Below(4)) {
            case 0: content += Text(); break;
            case 1: content += Cdata(); break;
            case 2: content += Comment(); break;
            default: content += Element(depth - 1); break;
            }
        }
        // White space is allowed before the '>' of an end tag but not before its name.
        return open + ">" + content + "</" + name + Space() + ">";
    }

    std::mt19937 fRandom;
};

TEST(XmlOracle, SameEventsAsExpatOnTheCommonSubset)
{
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        std::string document = DocumentMaker(seed).Document();
        std::string expat = ExpatReading(document);
        // Checked first, because if both sides refused a document the comparison below would find
        // "error" equal to "error" and prove nothing.
        ASSERT_NE(expat, "error") << "generator left the subset: " << document;
        ASSERT_EQ(OurReading(document), expat) << document;
    }
}

TEST(XmlOracle, KnownDifferencesFromExpat)
{
    struct Case {
        const char* name;
        const char* document;
        bool expatAccepts;
        bool weAccept;
    } cases[] = {
        // Entities are not decoded: the reader keeps "&amp;" and accepts undefined ones.
        {"undefined entity", "<a>&nope;</a>", false, true},
        // Names are ASCII letters, digits, ':' and '-' only.
        {"underscore in a name", "<a_b/>", true, false},
        {"point in a name", "<a.b/>", true, false},
        {"non-ASCII name", "<\xC3\xA9/>", true, false},
        // Only the XML declaration is accepted as a processing instruction.
        {"other processing instruction", "<?pi x?><a/>", true, false},
        // Mismatched end tags are left to the builder.
        {"mismatched end tag", "<a></b>", false, true},
        // Attributes need no space between them, and may repeat.
        {"attributes without space", "<a x='1'y='2'/>", false, true},
        {"repeated attribute", "<a x='1' x='2'/>", false, true},
        {"'<' in an attribute value", "<a x='<'/>", false, true},
        // Character data is taken as it stands.
        {"CDATA end marker in text", "<a>]]></a>", false, true},
        {"control character in text", "<a>\x01</a>", false, true},
        // An internal subset holding '>' is not supported.
        {"internal subset", "<!DOCTYPE a [<!ELEMENT a ANY>]><a/>", true, false},
        // Comments must not begin with '-'.
        {"comment beginning with a dash", "<a><!---x --></a>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only acceptance is compared in these rows, not the events.
        EXPECT_EQ(ExpatReading(c.document) != "error", c.expatAccepts);
        EXPECT_EQ(OurReading(c.document) != "error", c.weAccept);
    }
    // Expat normalises line ends and white space in attribute values; the reader keeps them.
    EXPECT_EQ(ExpatReading("<a x='1\t2'>\r\n</a>"), "<a x=[1 2]>{\n}</a>");
    EXPECT_EQ(OurReading("<a x='1\t2'>\r\n</a>"), "<a x=[1\t2]>{\r\n}</a>");
}

TEST(XmlOracle, ConformanceSuiteGivesOnlyReaderErrors)
{
    std::filesystem::path suite = std::filesystem::path(XML_CONFORMANCE_DIR) / "package" / "xmlconf";
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << suite << " was not fetched";
    size_t files = 0, accepted = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        // Binary, so that line ends and bytes of other encodings reach the reader unchanged.
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ++files;
        if (OurReading(bytes) != "error")
            ++accepted;
        // The same bytes are read again into a builder that makes a tree and can itself refuse a
        // document, which exercises more than recording events does.
        PreferencesBuilder builder;
        std::istringstream in(bytes);
        try {
            XmlDocumentReader(builder, in).Parse();
            // TakeRoot hands the tree over, so it is deleted here.
            delete builder.TakeRoot();
        } catch (const XmlException& e) {
            // Any refusal is fine as long as it is an XmlException with a code from 1 to 9. Other
            // exception types are not caught and fail the test.
            EXPECT_GE(e.code, 1);
            EXPECT_LE(e.code, 9);
        }
    }
    // Guards against a partly fetched suite, with which the loop would pass having checked little.
    EXPECT_GT(files, 2000u);
    // Guards against a reader that refuses everything, which the loop alone would not notice.
    EXPECT_GT(accepted, 0u);
}

} // namespace
