// The lexer's word scans answer what the byte classes and a keyword-by-keyword compare answer,
// whichever path they take: sixteen bytes at a time or one by one, folding eight bytes together or
// one by one near the end of the text.
#include "FMMenuLexer.h"
#include "FMSyntaxParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const FMMenuLexer& Lexer()
{
    static const FMMenuLexer lexer(FMSyntaxParser::sKeyWordMap, FMSyntaxParser::kKeyWordCount);
    return lexer;
}

bool IsWordByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= ':') || c == '_' || c == '#' ||
           c == '-';
}

TEST(MenuLexer, WordEndStopsAtTheFirstByteOutsideWords)
{
    for (int byte = 0; byte < 256; ++byte) {
        for (size_t at = 0; at < 40; at += 3) {
            std::string text(40, 'A');
            text[at] = static_cast<char>(byte);
            const char* end = Lexer().WordEnd(text.data(), text.data() + text.size());
            size_t expected = IsWordByte(static_cast<unsigned char>(byte)) ? text.size() : at;
            EXPECT_EQ(static_cast<size_t>(end - text.data()), expected) << "byte " << byte << " at " << at;
        }
    }
}

// Rows, as bits, whose keyword the text begins with, by comparing every row.
FMMenuLexer::WordRows RowsByCompare(const std::string& word)
{
    FMMenuLexer::WordRows rows;
    for (int row = 0; row < FMSyntaxParser::kKeyWordCount; ++row) {
        const char* keyword = FMSyntaxParser::sKeyWordMap[row].keyword;
        size_t n = std::strlen(keyword);
        if (n < 2 || n > word.size())
            continue;
        bool exact = true;
        bool folded = true;
        for (size_t i = 0; i < n; ++i) {
            char c = word[i];
            exact = exact && c == keyword[i];
            char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            folded = folded && upper == keyword[i];
        }
        rows.exact |= exact ? uint64_t(1) << row : 0;
        rows.folded |= folded ? uint64_t(1) << row : 0;
    }
    return rows;
}

TEST(MenuLexer, EveryKeywordHasASlotOfItsOwn)
{
    // Else the keywords that lost their slot are still found, but by comparing every row.
    EXPECT_TRUE(Lexer().EveryKeywordHashed());
}

TEST(MenuLexer, KeywordsOfAWordInAnyCaseNearAndFarFromTheEnd)
{
    const char* const kTails[] = {"", "D", "X", "ITEM", "x9", "_"};
    for (int row = 0; row < FMSyntaxParser::kKeyWordCount; ++row) {
        std::string keyword = FMSyntaxParser::sKeyWordMap[row].keyword;
        if (keyword.size() < 2)
            continue;
        for (int variant = 0; variant < 4; ++variant) {
            std::string word = keyword;
            for (size_t i = 0; i < word.size(); ++i)
                if (word[i] >= 'A' && word[i] <= 'Z' && (variant == 1 || (variant == 2 && i % 2 == 0) ||
                                                         (variant == 3 && i + 1 == word.size())))
                    word[i] = static_cast<char>(word[i] - 'A' + 'a');
            for (const char* tail : kTails) {
                std::string text = word + tail;
                FMMenuLexer::WordRows expected = RowsByCompare(text);
                for (const std::string& after : {std::string(), std::string("(\"x\")                        ")}) {
                    std::string whole = text + after;
                    const char* begin = whole.data();
                    const char* end = begin + whole.size();
                    FMMenuLexer::WordRows rows = Lexer().RowsAt(begin, Lexer().WordEnd(begin, end), end);
                    EXPECT_EQ(rows.exact, expected.exact) << whole;
                    EXPECT_EQ(rows.folded, expected.folded) << whole;
                }
            }
        }
    }
}

}  // namespace
