// The tokenizer: keyword matching and its table order, delimiters, strings, lines.
#include "FMSyntaxParser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

using T = FMSyntaxParserBase::eKeyWordValue;

// A parser over a copy of the text, so that reading past the length is caught by the sanitizers.
class Tokenizer {
public:
    // Copies the text into a vector of exactly its size, so no terminating zero follows the last
    // byte and the parser has only the length to stop it. Empty text is passed as a null pointer
    // with length 0.
    explicit Tokenizer(const std::string& text)
        : mBytes(text.begin(), text.end()),
          mParser(mBytes.empty() ? nullptr : mBytes.data(), mBytes.size(), mb_platform_all, false)
    {
    }
    // The arrow reaches the parser's own methods while the dot reaches the helpers here, so
    // t->GetToken() and t.Offset() act on the same cursor.
    FMSyntaxParser& operator*() { return mParser; }
    FMSyntaxParser* operator->() { return &mParser; }
    size_t Offset() const { return static_cast<size_t>(mParser.GetCursor() - mParser.GetText()); }
    void MoveTo(size_t offset) { mParser.SetCursor(mParser.GetText() + offset); }

private:
    // Must stay declared before mParser: members are initialised in declaration order, and the
    // parser's initialiser takes a pointer into this buffer.
    std::vector<char> mBytes;
    FMSyntaxParser mParser;
};

// Whenever one keyword is a prefix of another, the longer stands first, unless both give the same
// token: otherwise the longer could never be found.
TEST(KeywordTable, LongerKeywordsStandBeforeTheirPrefixes)
{
    const auto& rows = FMSyntaxParser::sKeyWordMap;
    for (int a = 0; a < FMSyntaxParser::kKeyWordCount; ++a) {
        // Only later rows are compared, because a lookup takes the first matching row and so only
        // an earlier row can hide another.
        for (int b = a + 1; b < FMSyntaxParser::kKeyWordCount; ++b) {
            size_t lengthA = std::strlen(rows[a].keyword);
            bool bExtendsA = std::strlen(rows[b].keyword) > lengthA &&
                             std::strncmp(rows[a].keyword, rows[b].keyword, lengthA) == 0;
            // FM_MENUITEM (row 9) before FM_MENU (row 15) passes. In the opposite order FM_MENU
            // would match first and FM_MENUITEM would never be answered.
            EXPECT_FALSE(bExtendsA && rows[a].token != rows[b].token)
                << rows[b].keyword << " is hidden behind " << rows[a].keyword;
        }
    }
}

// An empty filter admits every token and is handed over as a null pointer with count 0. The row is
// an index into sKeyWordMap.
struct TokenCase {
    const char* text;
    std::vector<T> filter;
    bool ignoreCase;
    int row;  // -1: not found
};

class GetTokenTest : public testing::TestWithParam<TokenCase> {};

TEST_P(GetTokenTest, FirstMatchingRow)
{
    const TokenCase& c = GetParam();
    Tokenizer t(c.text);
    // No case expects -7, so a lookup that reports success without writing the row fails the
    // comparison below.
    int row = -7;
    int result = t->GetToken(c.filter.empty() ? nullptr : c.filter.data(), static_cast<int>(c.filter.size()), &row,
                             c.ignoreCase);
    // GetToken answers 0 when a row matched and 1 when none did.
    EXPECT_EQ(result, c.row < 0 ? 1 : 0) << c.text;
    if (c.row >= 0) {
        EXPECT_EQ(row, c.row) << c.text;
    }
    // A lookup only peeks: the cursor stays put whether or not a row matched.
    EXPECT_EQ(t.Offset(), 0u);
}

// The numbers are positions in the keyword table, so inserting or moving a row there means
// renumbering here. The filter decides among overlapping rows: FM_MENUITEMSEPARATOR() gives row 0,
// 9 or 15 as the longer tokens are left out. A lone quote is likewise row 34, 35 or 37, depending
// on the token asked for.
const TokenCase kTokens[] = {
    {"DISABLED", {T::eDisable, T::eEnable}, true, 13},
    {"DISABLE)", {T::eDisable, T::eEnable}, true, 20},
    {"ENABLED", {T::eDisable, T::eEnable}, true, 14},
    {"enable", {T::eDisable, T::eEnable}, true, 21},
    {"Disabled", {T::eDisable}, false, -1},
    {"FM_MENUITEMSEPARATOR()", {T::eMenuItemSeparator, T::eMenuItem, T::eMenu}, false, 0},
    {"FM_MENUITEMSEPARATOR()", {T::eMenuItem, T::eMenu}, false, 9},
    {"FM_MENUITEMSEPARATOR()", {T::eMenu}, false, 15},
    {"FM_MENUITEMX", {}, false, 9},  // keywords match as prefixes
    {"FM_MENUIT", {T::eMenuItem}, false, -1},  // cut short by the end of the text
    {"FM_MENUIT", {}, false, 15},
    {"fm_menu", {T::eMenu}, false, -1},
    {"fm_menu", {T::eMenu}, true, 15},
    {"#IF_MACCLASSIC", {}, false, 5},
    {"#IF_MACCARBON", {}, false, 6},
    {"#IF_MAC\n", {}, false, 18},
    {"\"", {T::eOpenQuote}, false, 34},
    {"\"", {T::eCloseQuote}, false, 35},
    {"\"", {T::eEscape}, false, 37},
    {"\\", {}, false, 36},
    {"\t", {}, false, 28},
    {"\r\n", {}, false, 30},
    {"x", {}, false, -1},
    {"\xC6\xFF", {}, true, -1},
    {"", {}, false, -1},
};

INSTANTIATE_TEST_SUITE_P(Tokenizer, GetTokenTest, testing::ValuesIn(kTokens));

// The dispatch by first byte answers exactly what a scan of every row in table order answers.
TEST(GetToken, SameAnswerAsScanningEveryRow)
{
    // Mixes whole, truncated and differently cased keywords, keywords that are prefixes of others,
    // line ends, and bytes above 0x7F, which are negative where char is signed.
    const std::string sample =
        "FM_MENUBAR(\"x\"){\r\n FM_APPLEMENU(){FM_MACQUITITEM(\"q\",\"s\") FM_MACPREFERENCES}\n"
        "#IF_MACCLASSIC #IF_MACCARBON #IF_MAC #IF_WIN #END_IF FM_CONTEXTMENU FM_POPUPMENU FM_APPMENU\t"
        "FM_MENUITEMSEPARATOR FM_MENUSCRIPTITEM FM_MENUITEM FM_MENU FM_MENUBA CHECK-ON check-on DISABLED disable "
        "ENABLED Enable NONE CTRL+ALT+\"c\" STRING: string:\\\"\xE9\xFF fm_menu Fm_MenuItem #if_win, ()";
    const auto& rows = FMSyntaxParser::sKeyWordMap;
    const std::vector<std::vector<T>> filters = {
        {}, {T::eMenuItem}, {T::eMenu, T::eMenuItem}, {T::eDisable, T::eEnable}, {T::eCloseQuote}, {T::eEscape},
        {T::eIfWin, T::eIfMac, T::eIfMacClassic, T::eIfMacCarbon, T::eEndIf}};
    // The last start equals the sample's size, which leaves nothing to read and must match no row.
    for (size_t start = 0; start <= sample.size(); ++start) {
        // Each start is tried with the full remainder and with at most five bytes left, so that a
        // keyword longer than five bytes is cut off by the end of the text.
        for (size_t cut : {sample.size(), std::min(sample.size(), start + 5)}) {
            // One tokenizer serves all filters and both case modes, which works only because
            // GetToken leaves the cursor where it was.
            Tokenizer t(sample.substr(0, cut));
            t.MoveTo(std::min(start, cut));
            for (const std::vector<T>& filter : filters) {
                for (bool ignoreCase : {false, true}) {
                    int expected = -1;
                    const char* p = t->GetCursor();
                    size_t remaining = cut - std::min(start, cut);
                    // The loop ends at the first match, so the expected answer is the lowest
                    // matching row, as table order demands.
                    for (int r = 0; r < FMSyntaxParser::kKeyWordCount && expected < 0; ++r) {
                        bool allowed = filter.empty();
                        for (T token : filter)
                            allowed = allowed || token == rows[r].token;
                        size_t n = std::strlen(rows[r].keyword);
                        // The length is checked before any byte is compared, since the buffer ends
                        // right after the last byte of the text.
                        if (!allowed || remaining < n)
                            continue;
                        bool same = true;
                        // The casts to unsigned char are needed because toupper is undefined for
                        // negative values other than EOF, and the sample holds bytes such as 0xE9.
                        for (size_t i = 0; i < n && same; ++i)
                            same = ignoreCase ? std::toupper(static_cast<unsigned char>(p[i])) ==
                                                    std::toupper(static_cast<unsigned char>(rows[r].keyword[i]))
                                              : p[i] == rows[r].keyword[i];
                        if (same)
                            expected = r;
                    }
                    int row = -1;
                    int result = t->GetToken(filter.empty() ? nullptr : filter.data(), static_cast<int>(filter.size()),
                                             &row, ignoreCase);
                    // A failed lookup counts as -1 whatever the row holds, so nothing is required
                    // of the row on failure.
                    ASSERT_EQ(result == 0 ? row : -1, expected) << "at " << start << " cut " << cut;
                }
            }
        }
    }
}

TEST(GetTokenSkipDelimiters, MovesPastTheKeywordOrStaysAfterDelimiters)
{
    Tokenizer t(" \r\n\tFM_MENUITEM(");
    T menu = T::eMenu;
    EXPECT_EQ(t->GetTokenSkipDelimiters(&menu, 1, nullptr, false), 0);
    // Four delimiter bytes plus the seven of FM_MENU make 11. With only eMenu allowed, the keyword
    // matches as a prefix and "ITEM(" is left unread.
    EXPECT_EQ(t.Offset(), 11u);  // past "FM_MENU"
    t.MoveTo(0);
    T brace = T::eOpenBrace;
    EXPECT_EQ(t->GetTokenSkipDelimiters(&brace, 1, nullptr, false), 1);
    // On failure the skipped delimiters are not given back: the cursor rests on the F, not at 0.
    EXPECT_EQ(t.Offset(), 4u);
}

TEST(SkipDelimitersToEndOfLine, LineEndMustFollowBlanks)
{
    // With false the cursor stops on the line end itself, after the two blanks. With true the
    // whole run of line ends goes too: 2 blanks + 4 bytes = 6.
    Tokenizer keep("  \r\n#IF_WIN");
    EXPECT_EQ(keep->SkipDelimitersToEndOfLine(false), 0);
    EXPECT_EQ(keep.Offset(), 2u);
    Tokenizer consume("  \r\n\n\r#IF_WIN");
    EXPECT_EQ(consume->SkipDelimitersToEndOfLine(true), 0);
    EXPECT_EQ(consume.Offset(), 6u);
    Tokenizer statement("  FM_MENU");
    EXPECT_EQ(statement->SkipDelimitersToEndOfLine(false), 1);
    EXPECT_EQ(statement.Offset(), 2u);
    // The end of the text does not count as a line end, so the answer is 1 although only blanks
    // were passed.
    Tokenizer end(" \t");
    EXPECT_EQ(end->SkipDelimitersToEndOfLine(true), 1);
    EXPECT_EQ(end.Offset(), 2u);
}

TEST(GetOffsetToToken, DistanceOrEndOfText)
{
    Tokenizer t("ab, cd)");
    // 99 marks the offset as untouched: a failed search answers 2 and must leave it alone.
    size_t offset = 99;
    EXPECT_EQ(t->GetOffsetToToken(T::eCloseParen, &offset), 0);
    EXPECT_EQ(offset, 6u);
    const T either[] = {T::eComma, T::eCloseParen};
    EXPECT_EQ(t->GetOffsetToAnyToken(either, 2, &offset), 0);
    // The nearest of the listed tokens wins: the comma at 2, not the parenthesis at 6.
    EXPECT_EQ(offset, 2u);
    offset = 99;
    EXPECT_EQ(t->GetOffsetToToken(T::eOpenBrace, &offset), 2);
    EXPECT_EQ(offset, 99u);
    EXPECT_EQ(t.Offset(), 0u);
    t.MoveTo(7);
    EXPECT_EQ(t->GetOffsetToToken(T::eCloseParen, &offset), 2);
}

// The scan for a comma or closing parenthesis, and for a closing quote, at every distance from the
// cursor across blocks of sixteen bytes, and over texts that hold neither.
TEST(GetOffsetToToken, EveryDistanceAndNoneAtAll)
{
    const T either[] = {T::eComma, T::eCloseParen};
    // Distances 0 to 39 put the match in the first, second and third block of sixteen bytes.
    for (size_t distance = 0; distance < 40; ++distance) {
        for (char found : {',', ')', '"'}) {
            // The leading space makes the offset count from the cursor, not from the start of the
            // text. The tail repeats all three characters, so a scan that overshoots the first
            // match reports a larger distance.
            Tokenizer t(" " + std::string(distance, 'x') + found + "x,)\"");
            t.MoveTo(1);
            size_t offset = 99;
            int result = found == '"' ? t->GetOffsetToToken(T::eCloseQuote, &offset)
                                      : t->GetOffsetToAnyToken(either, 2, &offset);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(offset, distance) << "'" << found << "' after " << distance << " bytes";
        }
        // At distance 0 this is the empty text, which must also answer 2.
        Tokenizer none(std::string(distance, 'x'));
        size_t offset = 99;
        EXPECT_EQ(none->GetOffsetToAnyToken(either, 2, &offset), 2) << distance;
        EXPECT_EQ(none->GetOffsetToToken(T::eCloseQuote, &offset), 2) << distance;
        EXPECT_EQ(offset, 99u);
    }
}

// Result 0 is a string read, 1 no opening quote, 2 no closing quote. The value is compared only
// for 0, the cursor in every case.
struct StringCase {
    const char* text;
    int result;
    const char* value;
    size_t cursorAfter;
};

class GetStringParameterTest : public testing::TestWithParam<StringCase> {};

TEST_P(GetStringParameterTest, Reads)
{
    const StringCase& c = GetParam();
    Tokenizer t(c.text);
    const char* begin = nullptr;
    const char* end = nullptr;
    EXPECT_EQ(t->GetStringParameter(&begin, &end), c.result) << c.text;
    if (c.result == 0) {
        EXPECT_EQ(std::string(begin, end), c.value);
    }
    EXPECT_EQ(t.Offset(), c.cursorAfter);
}

// The cursor ends past the closing quote: three delimiters and two quotes give 5 for the empty
// string. An unclosed string leaves it just after the opening quote, at 1, and a missing opening
// quote leaves it at 0.
const StringCase kStrings[] = {
    {"\"abc\")", 0, "abc", 5},
    {" \r\n\"\"x", 0, "", 5},
    {"\"two\nlines\"", 0, "two\nlines", 11},
    {"\"\xE9\x80\xFF\"", 0, "\xE9\x80\xFF", 5},
    {"\"back\\slash\"", 0, "back\\slash", 12},  // no escapes: a backslash is a byte like any other
    {"\"open", 2, "", 1},
    {"\"", 2, "", 1},
    {"abc\"", 1, "", 0},
    {"", 1, "", 0},
};

INSTANTIATE_TEST_SUITE_P(Tokenizer, GetStringParameterTest, testing::ValuesIn(kStrings));

TEST(GetLine, SkipsLineEndsAndTakesTheRun)
{
    Tokenizer t("\r\n\nab c\r\nd");
    const char* start = nullptr;
    size_t length = 0;
    ASSERT_TRUE(t->GetLine(&start, &length));
    EXPECT_EQ(std::string(start, length), "ab c");
    // The second call carries on where the first stopped, so GetLine moves the cursor itself.
    ASSERT_TRUE(t->GetLine(&start, &length));
    EXPECT_EQ(std::string(start, length), "d");
    EXPECT_FALSE(t->GetLine(&start, &length));
    Tokenizer ends("\n\r\n");
    EXPECT_FALSE(ends->GetLine(&start, &length));
}

struct LineCase {
    const char* text;
    size_t cursor;
    int line;
};

class LineNumberTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineNumberTest, ZeroBasedNonEmptyLine)
{
    const LineCase& c = GetParam();
    Tokenizer t(c.text);
    t.MoveTo(c.cursor);
    EXPECT_EQ(t->GetCurrentLineNumber(), c.line) << "cursor " << c.cursor;
    EXPECT_EQ(t.Offset(), c.cursor);
}

const LineCase kLines[] = {
    {"A\n\n\nB", 4, 1},   // blank lines are not counted
    {"A\n\n\nB", 0, 0},
    {"A\n\n\nB", 2, 0},   // the line ends after a line belong to it
    {"A\n\n\nB", 5, 2},   // the very end: the line after the last
    {"A\r\nB", 3, 1},
    {"A\rB\nC\r\nD", 4, 2},
    {"A\rB\nC\r\nD", 7, 3},
    {"\n\nA\nB", 0, 2},   // line ends before the first line lie in no line
    {"\n\nA\nB", 2, 0},
    {"AB", 1, 0},
    {"", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Tokenizer, LineNumberTest, testing::ValuesIn(kLines));

// The line of a cursor computed the plain way: walk the lines with GetLine and stop at the one
// whose range (its bytes and the line ends after it) holds the cursor.
int LineByWalkingLines(const std::string& text, size_t cursor)
{
    Tokenizer t(text);
    int count = 0;
    const char* start = nullptr;
    size_t length = 0;
    const char* at = t->GetText() + cursor;
    while (t->GetLine(&start, &length)) {
        const char* after = start + length;
        // The bound comes first, because no byte may be read at the end of the text.
        while (after < t->GetText() + text.size() && (*after == '\r' || *after == '\n'))
            ++after;
        if (at >= start && at < after)
            return count;
        ++count;
        t->SetCursor(after);
    }
    // Reached by a cursor at the very end or among line ends before the first line, since neither
    // lies in a range tested above. Both get the total count.
    return count;
}

TEST(GetCurrentLineNumber, SameAsWalkingTheLines)
{
    const char alphabet[] = {'A', '\r', '\n', ' '};
    for (int length = 0; length <= 7; ++length) {
        // Four letters take two bits each, so the codes below 4^length spell every text of that
        // length, up to 16384 for length 7. Code 6 at length 2 gives indexes 2 and 1, the text
        // "\n\r".
        int combinations = 1 << (2 * length);
        for (int code = 0; code < combinations; ++code) {
            std::string text;
            for (int i = 0; i < length; ++i)
                text += alphabet[(code >> (2 * i)) & 3];
            for (size_t cursor = 0; cursor <= text.size(); ++cursor) {
                Tokenizer t(text);
                t.MoveTo(cursor);
                ASSERT_EQ(t->GetCurrentLineNumber(), LineByWalkingLines(text, cursor))
                    << "cursor " << cursor << " in \"" << text << "\"";
            }
        }
    }
}

// Texts long enough that the count runs over whole blocks of sixteen bytes and a ragged tail, with
// line ends falling on both sides of every block edge.
TEST(GetCurrentLineNumber, SameAsWalkingTheLinesOverLongTexts)
{
    // A is listed three times so that half the entries are plain text and runs of it form between
    // line ends.
    const char alphabet[] = {'A', '\r', '\n', ' ', 'A', 'A'};
    // The fixed seed gives the same texts on every run, so a reported sample number can be
    // reproduced.
    uint32_t seed = 12345;
    for (int sample = 0; sample < 200; ++sample) {
        std::string text;
        // The remainder binds before the addition: lengths go from 15 to 309 in steps of 7, then
        // start again at sample 43. The seed carries on, so equal lengths need not mean equal
        // texts.
        size_t length = 15 + sample * 7 % 301;
        for (size_t i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits are used because the low bits of such a generator repeat after short
            // periods.
            text += alphabet[(seed >> 16) % sizeof(alphabet)];
        }
        for (size_t cursor = 0; cursor <= text.size(); ++cursor) {
            Tokenizer t(text);
            t.MoveTo(cursor);
            ASSERT_EQ(t->GetCurrentLineNumber(), LineByWalkingLines(text, cursor))
                << "cursor " << cursor << " in sample " << sample;
        }
    }
}

TEST(KeyTables, KeyNamesAndCharacterMap)
{
    EXPECT_STREQ(shortcutMap[6], "HOME");
    EXPECT_STREQ(shortcutMap[kFirstFunctionKeyIndex], "F1");
    EXPECT_STREQ(shortcutMap[kShortcutMapCount - 1], "F12");
    std::string mapped;
    for (int c = 0; c < 128; ++c) {
        if (char_map[c] == 0)
            continue;
        // A zero entry means the character has no mapping. The others are gathered in ascending
        // code order, so one string comparison below checks the exact set.
        mapped += static_cast<char>(c);
        // Small letters map to capitals, for example 'a' (97) to 65, and every other mapped
        // character maps to itself.
        if (c >= 'a' && c <= 'z')
            EXPECT_EQ(char_map[c], c - 'a' + 'A');
        else
            EXPECT_EQ(char_map[c], c);
    }
    EXPECT_EQ(mapped, " ',-./0123456789;=?ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]`abcdefghijklmnopqrstuvwxyz");
}

}  // namespace
