#include "FMMenuLexer.h"

FMMenuLexer::FMMenuLexer(const Row* rows, int count) : mRows(rows), mCount(count < kMaxRows ? count : kMaxRows)
{
    static_assert(sizeof(Words) == sizeof(Row::keyword), "a keyword fills three words");
    for (size_t length = 0; length < sizeof(Row::keyword); ++length) {
        unsigned char mask[sizeof(Words)] = {};
        std::memset(mask, 0xFF, length);
        std::memcpy(mLengthMasks[length].word, mask, sizeof(mask));
    }
    for (int c = 0; c < 256; ++c)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            mClass[c] = kWord;
    for (int row = 0; row < mCount; ++row) {
        const char* keyword = rows[row].keyword;
        int length = static_cast<int>(strnlen(keyword, sizeof(rows[row].keyword)));
        mLengths[row] = length;
        if (length < kMaxLength)
            mRowsOfLength[length] |= uint64_t(1) << row;
        for (int i = 0; i < length; ++i)
            mFoldedKeywords[row][i] = static_cast<char>(Fold(static_cast<unsigned char>(keyword[i])));
        int token = rows[row].token;
        if (length == 0 || token < 0 || token >= 64)
            continue;
        mRowsOfToken[token] |= uint64_t(1) << row;
        mRowsByFirstByte[static_cast<unsigned char>(keyword[0])] |= uint64_t(1) << row;
        unsigned char first = static_cast<unsigned char>(keyword[0]);
        if (length == 1 && token == FMSyntaxParserBase::eBlank)
            mClass[first] |= kBlank;
        if (length == 1 && token == FMSyntaxParserBase::eLineEnd)
            mClass[first] |= kLineEnd;
        if (length == 1)
            continue;
        // A keyword lies inside one word, so that the rows a word begins with are found from the
        // word alone.
        mWordRows |= uint64_t(1) << row;
        for (int i = 0; i < length; ++i) {
            mClass[static_cast<unsigned char>(keyword[i])] |= kWord;
            mClass[Fold(static_cast<unsigned char>(keyword[i]))] |= kWord;
        }
    }
    mWordBytesAreUsual = WordBytesAreUsual();
    for (int token = 0; token < 64; ++token) {
        uint64_t tokenRows = mRowsOfToken[token];
        bool oneByte = tokenRows != 0 && (tokenRows & (tokenRows - 1)) == 0 && mLengths[__builtin_ctzll(tokenRows)] == 1;
        mByteOfToken[token] = oneByte ? static_cast<unsigned char>(rows[__builtin_ctzll(tokenRows)].keyword[0]) : -1;
    }
    PlaceKeywords();
}

void FMMenuLexer::PlaceKeywords()
{
    // Every keyword's slot contents, then the first multiplier of a fixed sequence that gives each
    // its own slot.
    Entry keywords[kMaxRows];
    int count = 0;
    for (uint64_t words = mWordRows; words != 0; words &= words - 1) {
        int row = __builtin_ctzll(words);
        if (static_cast<size_t>(mLengths[row]) > kLongestKeyword)
            continue;  // no shorter word holds it: the scan finds it
        Entry& keyword = keywords[count++];
        std::memcpy(keyword.exact.word, mRows[row].keyword, sizeof(Words));
        std::memcpy(keyword.folded.word, mFoldedKeywords[row], sizeof(Words));
        const Words& mask = mLengthMasks[mLengths[row]];
        for (int i = 0; i < 3; ++i) {
            keyword.exact.word[i] &= mask.word[i];
            keyword.folded.word[i] &= mask.word[i];
        }
        keyword.row = row;
        for (uint64_t others = mWordRows; others != 0; others &= others - 1) {
            int prefix = __builtin_ctzll(others);
            size_t n = static_cast<size_t>(mLengths[prefix]);
            if (mLengths[prefix] > mLengths[row])
                continue;
            if (Equal(mRows[row].keyword, mRows[prefix].keyword, n))
                keyword.exactPrefixes |= uint64_t(1) << prefix;
            if (std::memcmp(mFoldedKeywords[prefix], mFoldedKeywords[row], n) == 0)
                keyword.foldedPrefixes |= uint64_t(1) << prefix;
        }
    }
    uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        mMultiplier = multiplier | 1;
        uint64_t taken[(1 << kSlotBits) / 64] = {};
        bool distinct = true;
        for (int k = 0; k < count && distinct; ++k) {
            unsigned slot = SlotOf(keywords[k].exact, static_cast<size_t>(mLengths[keywords[k].row]));
            distinct = (taken[slot / 64] & (uint64_t(1) << (slot % 64))) == 0;
            taken[slot / 64] |= uint64_t(1) << (slot % 64);
        }
        if (distinct)
            break;
        multiplier = multiplier * 6364136223846793005ull + 1442695040888963407ull;
    }
    for (Entry& entry : mEntries) {
        entry = Entry{};
        for (uint64_t& word : entry.exact.word)
            word = ~uint64_t(0);  // no word, zero beyond its length, is all ones
    }
    mEveryKeywordHashed = true;
    for (int k = 0; k < count; ++k) {
        Entry& entry = mEntries[SlotOf(keywords[k].exact, static_cast<size_t>(mLengths[keywords[k].row]))];
        if (entry.row >= 0)
            mEveryKeywordHashed = false;  // this keyword is left to the scan
        else
            entry = keywords[k];
    }
}

FMMenuLexer::WordRows FMMenuLexer::RowsOfOtherCase(const char* p, const char* wordEnd, const Words& text,
                                                   const Entry& entry) const
{
    Words folded;
    for (int i = 0; i < 3; ++i)
        folded.word[i] = FoldWord(text.word[i]);
    if (entry.row < 0 || ((folded.word[0] ^ entry.folded.word[0]) | (folded.word[1] ^ entry.folded.word[1]) |
                          (folded.word[2] ^ entry.folded.word[2])) != 0)
        return RowsByScan(p, wordEnd);  // not a keyword in any case
    WordRows rows;
    rows.folded = entry.foldedPrefixes;
    for (uint64_t rest = rows.folded; rest != 0; rest &= rest - 1) {
        int prefix = __builtin_ctzll(rest);
        if (Equal(p, mRows[prefix].keyword, static_cast<size_t>(mLengths[prefix])))
            rows.exact |= rest & ~(rest - 1);
    }
    return rows;
}

FMMenuLexer::WordRows FMMenuLexer::RowsByScan(const char* p, const char* wordEnd) const
{
    WordRows rows;
    size_t length = static_cast<size_t>(wordEnd - p);
    for (uint64_t words = mWordRows; words != 0; words &= words - 1) {
        int row = __builtin_ctzll(words);
        size_t n = static_cast<size_t>(mLengths[row]);
        if (n > length)
            continue;
        if (Equal(p, mRows[row].keyword, n))
            rows.exact |= words & ~(words - 1);
        if (EqualFolded(p, mFoldedKeywords[row], n))
            rows.folded |= words & ~(words - 1);
    }
    return rows;
}

bool FMMenuLexer::WordBytesAreUsual() const
{
    for (int c = 0; c < 256; ++c) {
        bool usual = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= ':') || c == '_' ||
                     c == '#' || c == '-';
        if (usual != ((mClass[c] & kWord) != 0))
            return false;
    }
    return true;
}
