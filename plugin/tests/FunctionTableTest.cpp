/*
 * Checks that the parts of each function row agree: id, argument bounds, prototype and help text.
 * Two helpers cut the prototype into parameter names and the help into paragraphs, which are then
 * compared by index, so their order matters. The remaining tests fix the registered text and some
 * wording that users depend on.
 */
#include "TRFunctionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The parameter names of a prototype line: between '(' and ')', split at ';', without the
// braces of the optional ones.
std::vector<std::string> ParametersOf(const std::string& prototype)
{
    std::vector<std::string> names;
    // A prototype without both parentheses has no parameters.
    size_t open = prototype.find('('), close = prototype.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return names;
    std::string current;
    auto flush = [&] {
        // Trims the outer spaces but keeps inner ones, as in "Script Name". A blank piece is
        // dropped, so "F( )" yields nothing, while "F( A ; { B } )" yields "A" and "B".
        size_t b = current.find_first_not_of(' '), e = current.find_last_not_of(' ');
        if (b != std::string::npos)
            names.push_back(current.substr(b, e - b + 1));
        current.clear();
    };
    for (char c : prototype.substr(open + 1, close - open - 1)) {
        if (c == ';')
            flush();
        else if (c != '{' && c != '}')
            current += c;
    }
    // The last parameter has no semicolon after it.
    flush();
    return names;
}

std::vector<std::string> Paragraphs(const std::string& help)
{
    // Only text ended by a carriage return counts: "a\rb" gives just "a". The help test therefore
    // checks the final character separately.
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t cr; (cr = help.find('\r', start)) != std::string::npos; start = cr + 1)
        out.push_back(help.substr(start, cr - start));
    return out;
}

TEST(FunctionTable, RowsAreInRegistrationOrderAndFoundById)
{
    const TRFunctionRow* rows = TRFunctionTable();
    for (size_t i = 0; i < kTRFunctionCount; ++i) {
        // An id equals its row's index, so the lookup must return the address of that same row.
        EXPECT_EQ(rows[i].id, int16_t(i));
        EXPECT_EQ(TRFindFunction(int16_t(i)), &rows[i]);
        // A result of 0 from rfind with start 0 means that the prototype begins with the name.
        EXPECT_EQ(std::string(rows[i].prototype).rfind(rows[i].name, 0), 0u) << rows[i].name;
        EXPECT_LE(rows[i].minArgs, rows[i].maxArgs) << rows[i].name;
    }
    EXPECT_EQ(TRFindFunction(-1), nullptr);
    // Expecting null for 23 also limits the table to ids 0 to 22.
    EXPECT_EQ(TRFindFunction(23), nullptr);
}

// Each declared parameter has its paragraph, in order, saying whether it may be left out; the
// bounds agree with the braces of the optional ones.
TEST(FunctionTable, HelpDescribesEachParameterOfThePrototype)
{
    const TRFunctionRow* rows = TRFunctionTable();
    for (size_t i = 0; i < kTRFunctionCount; ++i) {
        const TRFunctionRow& row = rows[i];
        SCOPED_TRACE(row.name);
        std::vector<std::string> params = ParametersOf(row.prototype);
        std::vector<std::string> paragraphs = Paragraphs(row.help);
        ASSERT_FALSE(paragraphs.empty());
        EXPECT_EQ(row.help[std::string(row.help).size() - 1], '\r');
        EXPECT_EQ(row.maxArgs, params.size());
        if (params.empty()) {
            EXPECT_EQ(paragraphs[0].rfind("This function does not need a parameter; just use \"\".", 0), 0u);
            continue;
        }
        // Guards the indexing below. More paragraphs than parameters are allowed.
        ASSERT_GE(paragraphs.size(), params.size());
        for (size_t p = 0; p < params.size(); ++p) {
            // Mandatory parameters come first: with minArgs 1 and two parameters, the first must
            // say mandatory and the second optional.
            const char* kind = p < row.minArgs ? " - mandatory." : " - optional.";
            EXPECT_EQ(paragraphs[p].rfind(params[p] + kind, 0), 0u) << paragraphs[p];
        }
    }
}

TEST(FunctionTable, RegisteredTextOnEachPlatform)
{
    const TRFunctionRow& row = *TRFindFunction(17);
    // Fixes the whole layout on one row: the prototype, an empty line, then the help inside a
    // comment block.
    EXPECT_EQ(TRRegisteredPrototype(row),
              "Zelo_SetErrScript( Script Name )\r\r/*\rScript Name - mandatory. The script run when the script of "
              "a menu item cannot be found.\r*/");
    for (size_t i = 0; i < kTRFunctionCount; ++i) {
        std::string mac = TRRegisteredPrototype(TRFunctionTable()[i]);
        std::string win = TRRegisteredPrototype(TRFunctionTable()[i], "\r\n");
        EXPECT_EQ(mac.find('\n'), std::string::npos);
        size_t crs = 0;
        for (size_t at = 0; (at = win.find('\r', at)) != std::string::npos; ++at, ++crs)
            EXPECT_EQ(win[at + 1], '\n');
        // The two forms may differ by one added line feed per carriage return and nothing else.
        EXPECT_EQ(win.size(), mac.size() + crs);
    }
}

// Without a name the restore functions remove only the front file's menus.
TEST(FunctionTable, HelpOfTheRestoresSaysWhichMenusGoWithoutAName)
{
    for (int16_t id : {3, 4})
        EXPECT_NE(std::string(TRFindFunction(id)->help).find("Default: \"\", every " +
                                                              std::string(id == 3 ? "main" : "context") +
                                                              " menu of the current file"),
                  std::string::npos)
            << TRFindFunction(id)->help;
}

TEST(FunctionTable, HelpSaysAlternativeMenusCannotBeAddressedOrReadBack)
{
    // The first letter is left out so that both "Alternative" and "alternative" match.
    for (int16_t id : {10, 11, 12, 20})
        EXPECT_NE(std::string(TRFindFunction(id)->help).find("lternative menus"), std::string::npos) << id;
}

}  // namespace
