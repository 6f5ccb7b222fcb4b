// The preferences document: what the builder makes of it, what it refuses, and the writer's
// exact form.
#include "corvid/PreferencesBuilder.h"
#include "corvid/PreferencesWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace __Corvid__;

// Checks that reading and writing a preferences document undo each other, and that broken
// documents are refused with the right code. Document wraps entries in the head and root element,
// ParseCode turns a parse into a tree or an error number, and Write renders a tree as text. Many
// checks compare whole documents, so kHead has to equal the writer's opening lines byte for byte.
// A parse fails with an XmlException that carries the code, the writer with a bare XmlError, hence
// the two catching helpers.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n";

std::string Document(const std::string& body)
{
    return std::string(kHead) + "<kestro:preferences>\n" + body + "</kestro:preferences>\n";
}

// The error code of a failed parse, 0 on success.
int ParseCode(const std::string& document, std::unique_ptr<PreferenceDict>* root = nullptr)
{
    std::istringstream in(document);
    try {
        std::unique_ptr<PreferenceDict> parsed = ParsePreferences(in);
        // The caller's pointer is set only after a successful parse; after a failure it keeps what
        // it held.
        if (root)
            *root = std::move(parsed);
    } catch (const XmlException& e) {
        return e.code;
    }
    return 0;
}

std::string Write(const PreferenceDict& root)
{
    std::ostringstream out;
    PreferencesWriter(out).Write(root);
    return out.str();
}

// The XmlError code a call throws, 0 when it throws none.
template <class F>
int CodeOf(F call)
{
    // Catches XmlError alone; an exception of another type escapes and fails the test.
    try {
        call();
    } catch (XmlError e) {
        return e;
    }
    return 0;
}

kstd::const_string Text(const char* s) { return kstd::const_string(s, kstd::const_string::npos); }

TEST(PreferencesDocument, EmptyRootOnOneLine)
{
    PreferenceDict root;
    // Spelled out because Document("") would put a line feed between the two root tags, which the
    // writer doesn't do for an empty root.
    EXPECT_EQ(Write(root), std::string(kHead) + "<kestro:preferences></kestro:preferences>\n");
    std::unique_ptr<PreferenceDict> parsed;
    EXPECT_EQ(ParseCode(Write(root), &parsed), 0);
    EXPECT_EQ(parsed->Count(), 0u);
}

TEST(PreferencesDocument, TextEntryOnOneLine)
{
    std::string document = Document("\t<kestro:text key=\"a\">x</kestro:text>\n");
    std::unique_ptr<PreferenceDict> root;
    ASSERT_EQ(ParseCode(document, &root), 0);
    kstd::const_string value;
    ASSERT_TRUE(root->GetText(Text("a"), value));
    EXPECT_EQ(std::string(value.data(), value.size()), "x");
    // The input is already in the writer's form, so reading and writing it must give the same
    // bytes.
    EXPECT_EQ(Write(*root), document);
}

TEST(PreferencesDocument, NestedEntriesInKeyOrder)
{
    PreferenceDict root;
    // "b" goes in before "a", yet "a" comes first in the expected text: the order comes from the
    // keys, not from insertion.
    root.SetText(Text("b"), Text("a & b"), false);
    root.AdoptItem(Text("a"), new PreferenceSInt16(-300));
    auto* list = new PreferenceList;
    list->Append(new PreferenceBool(true));
    list->Append(new PreferenceList);
    root.AdoptItem(Text("c"), list);
    PreferenceDict* empty = nullptr;
    root.AddDict(Text("d"), empty);
    root.SetText(Text("e"), Text(""), false);
    // One tab per level; list members carry no key, empty containers stay on one line, and "a & b"
    // goes into a CDATA section because of its ampersand.
    const std::string expected = Document(
        "\t<kestro:si16 key=\"a\">-300</kestro:si16>\n"
        "\t<kestro:text key=\"b\"><![CDATA[a & b]]></kestro:text>\n"
        "\t<kestro:list key=\"c\">\n"
        "\t\t<kestro:bool>true</kestro:bool>\n"
        "\t\t<kestro:list></kestro:list>\n"
        "\t</kestro:list>\n"
        "\t<kestro:dict key=\"d\"></kestro:dict>\n"
        "\t<kestro:text key=\"e\"></kestro:text>\n");
    EXPECT_EQ(Write(root), expected);
    std::unique_ptr<PreferenceDict> parsed;
    ASSERT_EQ(ParseCode(expected, &parsed), 0);
    EXPECT_EQ(Write(*parsed), expected);
}

TEST(PreferencesDocument, TextsOneCdataSectionCannotHoldReadBackWhole)
{
    // "]]>" ends a CDATA section, so a text holding it can't go into one section as it stands.
    const char* texts[] = {"]]>x<]]]>", "<![CDATA[x", "a<<![CDATA[]]><![CDATA[b"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        PreferenceDict root;
        root.SetText(Text("k"), Text(text), false);
        std::unique_ptr<PreferenceDict> parsed;
        // Only the text read back is compared, not the bytes, which leaves the writer free in how
        // it splits a text.
        ASSERT_EQ(ParseCode(Write(root), &parsed), 0);
        kstd::const_string value;
        ASSERT_TRUE(parsed->GetText(Text("k"), value));
        EXPECT_EQ(std::string(value.data(), value.size()), text);
    }
}

TEST(PreferencesDocument, Refusals)
{
    struct Case {
        const char* name;
        std::string document;
        // In these rows 3 stands for wrong structure, such as a missing or duplicate key, 4 for a
        // wrong root, 5 for an unknown entry or attribute name and 6 for a bad value or key.
        int code;
    } cases[] = {
        {"other root name", std::string(kHead) + "<kestro:prefs></kestro:prefs>", 4},
        {"entry without key", Document("\t<kestro:text>x</kestro:text>\n"), 3},
        {"entry with empty key", Document("\t<kestro:text key=\"\">x</kestro:text>\n"), 6},
        {"entry with two attributes", Document("\t<kestro:text key=\"a\" b=\"c\">x</kestro:text>\n"), 3},
        {"other attribute name", Document("\t<kestro:text name=\"a\">x</kestro:text>\n"), 5},
        {"key holding a double quote", Document("\t<kestro:text key='a\"b'>x</kestro:text>\n"), 6},
        {"list member with key", Document("\t<kestro:list key=\"l\"><kestro:bool key=\"b\">true</kestro:bool></kestro:list>\n"), 3},
        {"duplicate key", Document("\t<kestro:bool key=\"a\">true</kestro:bool>\n\t<kestro:bool key=\"a\">true</kestro:bool>\n"), 3},
        {"misspelt type", Document("\t<kestro:sint32 key=\"a\">1</kestro:sint32>\n"), 5},
        {"invalid value", Document("\t<kestro:ui8 key=\"a\">256</kestro:ui8>\n"), 6},
        {"element inside a scalar", Document("\t<kestro:text key=\"a\"><kestro:bool>true</kestro:bool></kestro:text>\n"), 3},
        {"text inside a dictionary", Document("\t<kestro:dict key=\"a\">x</kestro:dict>\n"), 3},
        {"mismatched end tag", Document("\t<kestro:bool key=\"a\">true</kestro:text>\n"), 3},
        {"mismatched root end tag", std::string(kHead) + "<kestro:preferences></kestro:dict>", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseCode(c.document), c.code);
    }
}

TEST(PreferencesDocument, DepthIsCapped)
{
    auto nested = [](size_t levels) {
        std::string open, close;
        for (size_t i = 0; i < levels; ++i) {
            // The outermost list is a dictionary entry and needs a key; the ones inside are list
            // members and may not have one.
            open += i == 0 ? "<kestro:list key=\"l\">" : "<kestro:list>";
            close += "</kestro:list>";
        }
        return Document(open + close);
    };
    // The root counts as a level, so kMaxDepth - 1 lists just reach the cap and one more is
    // refused.
    EXPECT_EQ(ParseCode(nested(PreferencesBuilder::kMaxDepth - 1)), 0);
    EXPECT_EQ(ParseCode(nested(PreferencesBuilder::kMaxDepth)), 3);
    EXPECT_EQ(ParseCode(nested(100000)), 3);
}

TEST(PreferencesDocument, TreeDeeperThanTheCapIsNotWritten)
{
    // levels counts the root: the deepest tree the builder takes back, and one level more.
    for (size_t levels : {PreferencesBuilder::kMaxDepth, PreferencesBuilder::kMaxDepth + 1}) {
        SCOPED_TRACE(levels);
        PreferenceDict root;
        PreferenceDict* inner = &root;
        // Starts at 1 for the root. Each AddDict moves inner to the new child, so levels = 3 adds
        // two dictionaries, one inside the other.
        for (size_t level = 1; level < levels; ++level)
            ASSERT_TRUE(inner->AddDict(Text("d"), inner));
        if (levels <= PreferencesBuilder::kMaxDepth) {
            EXPECT_EQ(ParseCode(Write(root)), 0);
        } else {
            std::ostringstream out;
            EXPECT_EQ(CodeOf([&] { PreferencesWriter(out).Write(root); }), 3);
            // The depth has to be checked before the first byte goes out, or a refused tree would
            // leave half a document.
            EXPECT_TRUE(out.str().empty());
        }
    }
}

} // namespace
