// The lexer's keyword lookup answers what a byte-by-byte compare of every row answers, far from the
// end of the text or near it.
#include "FMMenuLexer.h"
#include "FMSyntaxParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const FMMenuLexer& Lexer()
{
    static const FMMenuLexer lexer(FMSyntaxParser::sKeyWordMap, FMSyntaxParser::kKeyWordCount);
    return lexer;
}

// The first row of the given rows whose keyword the text begins with, by comparing byte by byte.
int RowByCompare(const std::string& text, uint64_t rows, bool ignoreCase)
{
    for (int row = 0; row < FMSyntaxParser::kKeyWordCount; ++row) {
        const char* keyword = FMSyntaxParser::sKeyWordMap[row].keyword;
        size_t n = std::strlen(keyword);
        if ((rows >> row & 1) == 0 || n > text.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            char c = text[i];
            if (ignoreCase && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            same = c == keyword[i];
        }
        if (same)
            return row;
    }
    return -1;
}

// Every keyword in four cases, followed by what may follow it, at the end of the text and far from
// it, looked up among every row, among the rows of its own token and among the rows of the others.
TEST(MenuLexer, KeywordAtTheCursorInAnyCaseNearAndFarFromTheEnd)
{
    const uint64_t kEveryRow = (uint64_t(1) << FMSyntaxParser::kKeyWordCount) - 1;
    const char* const kTails[] = {"", "D", "X", "ITEM", "x9", "_", "SEPARATOR", "\x80"};
    for (int row = 0; row < FMSyntaxParser::kKeyWordCount; ++row) {
        std::string keyword = FMSyntaxParser::sKeyWordMap[row].keyword;
        uint64_t ownRows = Lexer().RowsOfToken(FMSyntaxParser::sKeyWordMap[row].token);
        for (int variant = 0; variant < 4; ++variant) {
            std::string word = keyword;
            for (size_t i = 0; i < word.size(); ++i)
                if (word[i] >= 'A' && word[i] <= 'Z' && (variant == 1 || (variant == 2 && i % 2 == 0) ||
                                                         (variant == 3 && i + 1 == word.size())))
                    word[i] = static_cast<char>(word[i] - 'A' + 'a');
            for (const char* tail : kTails) {
                for (size_t cut : {size_t(0), size_t(1)}) {
                    std::string text = word + tail;
                    text.resize(text.size() - std::min(cut, text.size()));  // a keyword cut short
                    for (const std::string& after : {std::string(), std::string("(\"x\")                        ")}) {
                        std::string whole = text + after;
                        const char* begin = whole.data();
                        const char* end = begin + whole.size();
                        for (uint64_t rows : {kEveryRow, ownRows, kEveryRow & ~ownRows})
                            for (bool ignoreCase : {false, true})
                                EXPECT_EQ(Lexer().RowAt(begin, end, rows, ignoreCase),
                                          RowByCompare(whole, rows, ignoreCase))
                                    << whole << " rows " << rows << (ignoreCase ? " ignoring case" : "");
                    }
                }
            }
        }
    }
}

TEST(MenuLexer, NoKeywordAtTheEndOfTheText)
{
    const char text[] = "FM_MENU";
    EXPECT_EQ(Lexer().RowAt(text + 7, text + 7, ~uint64_t(0), false), -1);
    EXPECT_EQ(Lexer().RowAt(text, text + 6, ~uint64_t(0), false), -1);
    EXPECT_EQ(FMSyntaxParser::sKeyWordMap[Lexer().RowAt(text, text + 7, ~uint64_t(0), false)].token,
              FMSyntaxParserBase::eMenu);
}

}  // namespace
