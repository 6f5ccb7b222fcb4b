#include "FMMenuLexer.h"

FMMenuLexer::FMMenuLexer(const Row* rows, int count) : mCount(count < kMaxRows ? count : kMaxRows)
{
    static_assert(sizeof(Words) == sizeof(Row::keyword), "a keyword fills three words");
    for (int row = 0; row < mCount; ++row) {
        const char* keyword = rows[row].keyword;
        int length = static_cast<int>(strnlen(keyword, sizeof(rows[row].keyword)));
        mLengths[row] = length;
        unsigned char exact[sizeof(Words)] = {};
        unsigned char folded[sizeof(Words)] = {};
        unsigned char mask[sizeof(Words)] = {};
        for (int i = 0; i < length; ++i) {
            exact[i] = static_cast<unsigned char>(keyword[i]);
            folded[i] = Fold(exact[i]);
            mask[i] = 0xFF;
        }
        std::memcpy(mExact[row].word, exact, sizeof(Words));
        std::memcpy(mFolded[row].word, folded, sizeof(Words));
        std::memcpy(mMasks[row].word, mask, sizeof(Words));
        int token = rows[row].token;
        if (length == 0 || token < 0 || token >= 64)
            continue;
        uint64_t bit = uint64_t(1) << row;
        mRowsOfToken[token] |= bit;
        unsigned char first = exact[0];
        mRowsByFirstByte[first] |= bit;
        for (int c = 0; c < 256; ++c)
            if (Fold(static_cast<unsigned char>(c)) == folded[0])
                mRowsByFoldedFirstByte[c] |= bit;
        if (length == 1 && token == FMSyntaxParserBase::eBlank)
            mClass[first] |= kBlank;
        if (length == 1 && token == FMSyntaxParserBase::eLineEnd)
            mClass[first] |= kLineEnd;
    }
    for (int token = 0; token < 64; ++token) {
        uint64_t tokenRows = mRowsOfToken[token];
        bool oneByte = tokenRows != 0 && (tokenRows & (tokenRows - 1)) == 0 && mLengths[__builtin_ctzll(tokenRows)] == 1;
        mByteOfToken[token] = oneByte ? static_cast<unsigned char>(rows[__builtin_ctzll(tokenRows)].keyword[0]) : -1;
    }
}
