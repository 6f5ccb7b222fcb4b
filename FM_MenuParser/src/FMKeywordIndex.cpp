/*
 * Turns a keyword table into lookup tables, filled in the constructor: rows as bits by token and
 * by first byte, keywords as masked words, and byte classes for blanks and line ends. FindRowAt
 * intersects the row sets and tests the surviving bits from the lowest up, which keeps table order
 * as the tie-break. MatchesNearEnd is the bytewise comparison it falls back on.
 */
#include "FMKeywordIndex.h"

#include <cstring>

FMKeywordIndex::FMKeywordIndex(const Row* rows, int count)
    : mRows(rows), mCount(count < kMaxRows ? count : kMaxRows), mWords(mCount), mLengths(mCount), mTokens(mCount)
{
    count = mCount;
    static_assert(sizeof(Row::keyword) == sizeof(Words::keyword), "a keyword fills three words");
    for (int i = 0; i < count; ++i) {
        // Bounded by the array, so a keyword filling all 24 bytes without a NUL is still measured
        // correctly.
        mLengths[i] = static_cast<int>(strnlen(rows[i].keyword, sizeof(rows[i].keyword)));
        unsigned char keyword[24] = {};
        unsigned char mask[24] = {};
        std::memcpy(keyword, rows[i].keyword, static_cast<size_t>(mLengths[i]));
        std::memset(mask, 0xFF, static_cast<size_t>(mLengths[i]));
        std::memcpy(mWords[i].keyword, keyword, sizeof(keyword));
        std::memcpy(mWords[i].mask, mask, sizeof(mask));
        bool inMasks = rows[i].token >= 0 && rows[i].token < 64 && mLengths[i] > 0;
        // 64 keeps a row out of every mask, where a shift by it would be undefined; an empty
        // keyword lands here too, as it would match at any position.
        mTokens[i] = inMasks ? rows[i].token : 64;
        if (inMasks)
            mRowsOfToken[rows[i].token] |= uint64_t(1) << i;
    }
    for (int token = 0; token < 64; ++token) {
        uint64_t tokenRows = mRowsOfToken[token];
        // Exactly one row, one byte long: "," qualifies, but eBlank with its space and tab rows
        // does not and only gets the one-byte bit below.
        if (tokenRows != 0 && (tokenRows & (tokenRows - 1)) == 0 && mLengths[LowestBit(tokenRows)] == 1)
            mSingleByteTokens |= uint64_t(1) << token;
        uint64_t longRows = 0;
        for (uint64_t rest = tokenRows; rest != 0; rest &= rest - 1)
            if (mLengths[LowestBit(rest)] != 1)
                longRows |= rest & ~(rest - 1);
        if (tokenRows != 0 && longRows == 0)
            mOneByteTokens |= uint64_t(1) << token;
    }
    // Build reads mTokens, so it has to run after the loop that fills it.
    Build(false, &mExact);
    Build(true, &mFolded);

    for (int& sole : mSoleFirstByte)
        sole = -2;  // no row yet
    std::memset(mClass, 0, sizeof(mClass));
    for (int i = 0; i < count; ++i) {
        int token = mTokens[i];
        if (token >= FMSyntaxParserBase::kTokenCount)
            continue;
        unsigned char first = static_cast<unsigned char>(rows[i].keyword[0]);
        int& sole = mSoleFirstByte[token];
        // Once two rows differ the value stays -1, which no byte equals: eBlank goes from -2 to 32
        // to -1, while both eAppMenu rows keep 'F'.
        sole = (sole == -2 || sole == first) ? first : -1;
        if (mLengths[i] == 1 && token == FMSyntaxParserBase::eBlank)
            mClass[first] |= kBlank;
        if (mLengths[i] == 1 && token == FMSyntaxParserBase::eLineEnd)
            mClass[first] |= kLineEnd;
    }
    for (int& sole : mSoleFirstByte)
        if (sole == -2)
            sole = -1;
}

void FMKeywordIndex::Build(bool fold, ByFirstByte* out) const
{
    for (int b = 0; b < 256; ++b) {
        out->rows[b] = 0;
        out->tokens[b] = 0;
        unsigned char key = static_cast<unsigned char>(b);
        for (int i = 0; i < mCount; ++i) {
            unsigned char first = static_cast<unsigned char>(mRows[i].keyword[0]);
            if (mTokens[i] >= 64 || (fold ? Fold(first) != Fold(key) : first != key))
                continue;
            out->rows[b] |= uint64_t(1) << i;
            out->tokens[b] |= uint64_t(1) << mTokens[i];
        }
    }
}

bool FMKeywordIndex::MatchesNearEnd(int row, const char* p, const char* end, bool ignoreCase) const
{
    int n = mLengths[row];
    // Checked before any byte is read, so a keyword cut off by the end of the text is no match.
    if (end - p < n)
        return false;
    const char* keyword = mRows[row].keyword;
    for (int i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(p[i]);
        unsigned char b = static_cast<unsigned char>(keyword[i]);
        if (a != b && (!ignoreCase || Fold(a) != Fold(b)))
            return false;
    }
    return true;
}
