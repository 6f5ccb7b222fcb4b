#include "FMMenuLexer.h"

FMMenuLexer::FMMenuLexer(const Row* rows, int count) : mRows(rows), mCount(count < kMaxRows ? count : kMaxRows)
{
    static_assert(sizeof(Words) == sizeof(Row::keyword), "a keyword fills three words");
    for (int& slot : mSlots)
        slot = -1;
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
        for (int i = 0; i < length; ++i)
            mFoldedKeywords[row][i] = static_cast<char>(Fold(static_cast<unsigned char>(keyword[i])));
        std::memcpy(mFoldedWords[row].word, mFoldedKeywords[row], sizeof(Words));
        std::memcpy(mWords[row].word, keyword, sizeof(Words));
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
        unsigned slot = Hash(mFoldedKeywords[row], static_cast<size_t>(length));
        while (mSlots[slot] >= 0)
            slot = (slot + 1) & (kSlots - 1);
        mSlots[slot] = row;
    }
    mWordBytesAreUsual = WordBytesAreUsual();
    for (int token = 0; token < 64; ++token) {
        uint64_t tokenRows = mRowsOfToken[token];
        bool oneByte = tokenRows != 0 && (tokenRows & (tokenRows - 1)) == 0 && mLengths[__builtin_ctzll(tokenRows)] == 1;
        mByteOfToken[token] = oneByte ? static_cast<unsigned char>(rows[__builtin_ctzll(tokenRows)].keyword[0]) : -1;
    }
    for (uint64_t words = mWordRows; words != 0; words &= words - 1) {
        int row = __builtin_ctzll(words);
        for (uint64_t others = mWordRows; others != 0; others &= others - 1) {
            int prefix = __builtin_ctzll(others);
            if (mLengths[prefix] <= mLengths[row] &&
                std::memcmp(mFoldedKeywords[prefix], mFoldedKeywords[row], static_cast<size_t>(mLengths[prefix])) == 0)
                mPrefixRows[row] |= uint64_t(1) << prefix;
        }
    }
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
