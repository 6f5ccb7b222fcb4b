/*
 * Checks how calculation text becomes a tree of CalcNode values and how unreadable text is
 * explained. ParseCalculation answers yes or no and fills the node, whose args hold the parameters
 * in order; CalcSyntaxProblem takes the same kind of text and returns a message, empty when it can
 * be read. CalcErrorText joins such a message to an error number. The tests are mostly tables of
 * text and expected result, so a new syntax rule usually means a new row in more than one of them.
 */
#include <gtest/gtest.h>

#include "host/Calculation.h"

namespace {

TEST(ParseCalculation, ReadsLiteralsGetsAndCalls)
{
    // A bare name is refused, but the same name with empty parentheses is a call with 0 arguments.
    // Get is the exception: it needs a name between its parentheses, and that name does not count
    // as an argument.
    struct Case {
        std::u16string text;
        bool ok;
        host::CalcNode::Kind kind;
        size_t args;
    } cases[] = {
        {u"\"abc\"", true, host::CalcNode::kText, 0},
        {u"  -12.5 ", true, host::CalcNode::kNumber, 0},
        {u"Get( ScriptName )", true, host::CalcNode::kGet, 0},
        {u"Get(ScriptParameter)", true, host::CalcNode::kGet, 0},
        {u"Get ( ScriptName )", true, host::CalcNode::kGet, 0},
        {u"Zelo_Version ( 1 )", true, host::CalcNode::kCall, 1},
        {u"Zelo_Version", false, host::CalcNode::kText, 0},
        {u"Zelo_Version()", true, host::CalcNode::kCall, 0},
        {u"Zelo_BuildMenu( \"a\\\"b\" ; 2 ; Get( ScriptName ) )", true, host::CalcNode::kCall, 3},
        {u"F( \"unterminated )", false, host::CalcNode::kText, 0},
        {u"F( 1 ; )", false, host::CalcNode::kText, 0},
        {u"F( 1 ) trailing", false, host::CalcNode::kText, 0},
        {u"1.2.3", false, host::CalcNode::kText, 0},
        {u"", false, host::CalcNode::kText, 0},
        {u"Get( )", false, host::CalcNode::kText, 0},
    };
    for (const auto& c : cases) {
        host::CalcNode node;
        bool ok = host::ParseCalculation(c.text, node);
        EXPECT_EQ(ok, c.ok) << host::ToUtf8(c.text);
        // The kind and argument count are compared only after a successful parse, so in the
        // refused rows those columns are mere placeholders.
        if (ok && c.ok) {
            EXPECT_EQ(node.kind, c.kind) << host::ToUtf8(c.text);
            EXPECT_EQ(node.args.size(), c.args) << host::ToUtf8(c.text);
        }
    }
    host::CalcNode node;
    // A backslash before a quote keeps the literal open, and the backslash itself is dropped: the
    // parameter's text is three characters, a"b.
    ASSERT_TRUE(host::ParseCalculation(u"F( \"a\\\"b\" )", node));
    EXPECT_EQ(node.args[0].text, u"a\"b");
    // White space between name and parenthesis, here a tab, is skipped and does not become part of
    // the function's name.
    ASSERT_TRUE(host::ParseCalculation(u"F\t(1)", node));
    EXPECT_EQ(node.text, u"F");
}

// A calculation the host cannot read is told with where it stopped, the text from there and what
// it expected: the quote that ends a text too early, a bare word, a missing parenthesis.
TEST(ParseCalculation, SaysWhereAndWhyItCannotRead)
{
    // Positions count from 1. In the FM_MENU row the literal opens at character 4 and the quote at
    // 13 closes it, so reading stops at the A, character 14. An unclosed text is reported at its
    // opening quote instead. The excerpt is cut after 24 characters and then gets three dots, as
    // the last row shows.
    struct Case {
        std::u16string text;
        std::string problem;
    } cases[] = {
        {u"F( \"a\" )", ""},
        {u"F( \"FM_MENU(\"A\")\" )",
         "cannot read it at character 14 [A\")\" )]: expected \";\" or \")\" after a parameter (a quote inside a "
         "text is written \\\" or \"\")"},
        {u"F( short )", "cannot read it at character 4 [short )]: expected \"(\" after the function name short (a text "
                        "is written in quotes)"},
        {u"F( \"open )", "cannot read it at character 4 [\"open )]: expected a closing quote for the text that starts here"},
        {u"F( 1 ; )", "cannot read it at character 8 [)]: expected a text in quotes, a number or a function call"},
        {u"F( 1 ) G", "cannot read it at character 8 [G]: expected the end of the calculation"},
        {u"", "cannot read it at character 1 []: expected a text in quotes, a number or a function call"},
        {u"Get( )", "cannot read it at character 6 [)]: expected a name inside Get( )"},
        {u"F( \"abcdefghijklmnopqrstuvwxyz\" 2 )",
         "cannot read it at character 33 [2 )]: expected \";\" or \")\" after a parameter"},
        {u"F( 1 2345678901234567890123456789 )",
         "cannot read it at character 6 [234567890123456789012345...]: expected \";\" or \")\" after a parameter"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::CalcSyntaxProblem(c.text), c.problem) << host::ToUtf8(c.text);
    // Only 1201 brings the syntax message along. With 1202 the text is readable, and the number
    // stands alone.
    EXPECT_EQ(host::CalcErrorText(1201, "F("), "error 1201: " + host::CalcSyntaxProblem(u"F("));
    EXPECT_EQ(host::CalcErrorText(1202, "F()"), "error 1202");
}

// Menu code pasted as calculation text: its quotes doubled, its lines ending in a pilcrow.
TEST(ParseCalculation, TextLiteralsTakeDoubledQuotesAndPilcrows)
{
    // Inside a literal two quotes make one, so four quotes in a row are a text of a single quote.
    // A pilcrow becomes CR and a real CR is kept, which is why a pilcrow followed by CR gives two.
    struct Case {
        std::u16string literal;
        std::u16string text;
    } cases[] = {
        {u"\"\"", u""},
        {u"\"\"\"\"", u"\""},
        {u"\"say \"\"hi\"\"\"", u"say \"hi\""},
        {u"\"a\u00B6\rb\u00B6\"", u"a\r\rb\r"},
        {u"\"FM_MENU ( \"\"A\"\" )\u00B6\"", u"FM_MENU ( \"A\" )\r"},
    };
    for (const auto& c : cases) {
        host::CalcNode node;
        // The empty second parameter shows that the first literal ended at its own closing quote:
        // had it run on, there would not be two arguments.
        ASSERT_TRUE(host::ParseCalculation(u"F( " + c.literal + u" ; \"\" )", node)) << host::ToUtf8(c.literal);
        ASSERT_EQ(node.args.size(), 2u) << host::ToUtf8(c.literal);
        EXPECT_EQ(node.args[0].text, c.text) << host::ToUtf8(c.literal);
        EXPECT_EQ(node.args[1].text, u"") << host::ToUtf8(c.literal);
    }
}

// The parentheses balance, 100 opened and 100 closed around a 1, so the depth alone is the reason
// for the refusal.
TEST(ParseCalculation, RefusesRunawayNesting)
{
    std::u16string deep;
    for (int i = 0; i < 100; ++i)
        deep += u"F(";
    deep += u"1";
    for (int i = 0; i < 100; ++i)
        deep += u")";
    host::CalcNode node;
    EXPECT_FALSE(host::ParseCalculation(deep, node));
}

}  // namespace
