// Dispatch of a keyword table by first byte and by token, so that matching at the cursor looks
// only at the rows that can match there, still in table order.
#pragma once

#include "FMSyntaxParserBase.h"

#include <cstdint>
#include <cstring>
#include <vector>

class FMKeywordIndex {
public:
    using Row = FMSyntaxParserBase::KeyWordMapItem_t;

    static constexpr int kMaxRows = 64;

    // The table has at most kMaxRows rows.
    FMKeywordIndex(const Row* rows, int count);

    // First row, in table order, whose token is in tokenMask and whose keyword stands at p.
    int FindRowAt(const char* p, const char* end, uint64_t tokenMask, bool ignoreCase) const
    {
        if (p >= end || !CanStartWith(*p, tokenMask, ignoreCase))
            return -1;
        // Punctuation: one token whose only row is one byte long, and that byte stands at p.
        if (!ignoreCase && (tokenMask & mSingleByteTokens) != 0 && (tokenMask & (tokenMask - 1)) == 0)
            return LowestBit(mRowsOfToken[LowestBit(tokenMask)]);
        // The rows that begin with this byte and carry a wanted token, in table order.
        uint64_t rows = 0;
        for (uint64_t tokens = tokenMask; tokens != 0; tokens &= tokens - 1)
            rows |= mRowsOfToken[LowestBit(tokens)];
        rows &= (ignoreCase ? mFolded : mExact).rows[static_cast<unsigned char>(*p)];
        for (; rows != 0; rows &= rows - 1)
            if (Matches(LowestBit(rows), p, end, ignoreCase))
                return LowestBit(rows);
        return -1;
    }

    // Whether every row of every wanted token is one byte long, so that a position where one of
    // them can start is a match.
    bool OnlyOneByteRows(uint64_t tokenMask) const { return (tokenMask & ~mOneByteTokens) == 0; }

    // Whether a row of a wanted token can begin with the byte.
    bool CanStartWith(char c, uint64_t tokenMask, bool ignoreCase) const
    {
        const ByFirstByte& by = ignoreCase ? mFolded : mExact;
        return (by.tokens[static_cast<unsigned char>(c)] & tokenMask) != 0;
    }

    // The first position from p on where a row of a wanted token could begin (exact case), or end.
    const char* SkipToPossibleStart(const char* p, const char* end, uint64_t tokenMask) const
    {
        const uint64_t* tokens = mExact.tokens;
        while (p < end && (tokens[static_cast<unsigned char>(*p)] & tokenMask) == 0)
            ++p;
        return p;
    }

    // The one first byte shared by every row of the token, or -1.
    int SoleFirstByte(int token) const { return mSoleFirstByte[token]; }
    int RowLength(int row) const { return mLengths[row]; }
    bool IsBlank(unsigned char c) const { return mClass[c] & kBlank; }
    bool IsLineEnd(unsigned char c) const { return mClass[c] & kLineEnd; }
    bool IsDelimiter(unsigned char c) const { return mClass[c] != 0; }

private:
    enum : uint8_t { kBlank = 1, kLineEnd = 2 };

    // Rows (as bits) and their tokens by first byte.
    struct ByFirstByte {
        uint64_t rows[256];
        uint64_t tokens[256];
    };
    void Build(bool fold, ByFirstByte* out) const;
    static unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
    static int LowestBit(uint64_t mask) { return __builtin_ctzll(mask); }

    bool Matches(int row, const char* p, const char* end, bool ignoreCase) const
    {
        if (!ignoreCase && end - p >= 24) {
            // Three word compares, away from the end of the text.
            const Words& words = mWords[row];
            uint64_t text[3];
            std::memcpy(text, p, sizeof(text));
            return (((text[0] ^ words.keyword[0]) & words.mask[0]) | ((text[1] ^ words.keyword[1]) & words.mask[1]) |
                    ((text[2] ^ words.keyword[2]) & words.mask[2])) == 0;
        }
        return MatchesNearEnd(row, p, end, ignoreCase);
    }
    bool MatchesNearEnd(int row, const char* p, const char* end, bool ignoreCase) const;

    // A keyword as three words, zero beyond its length, and the mask of its bytes.
    struct Words {
        uint64_t keyword[3];
        uint64_t mask[3];
    };

    const Row* mRows;
    int mCount;
    std::vector<Words> mWords;
    std::vector<int> mLengths;
    std::vector<int> mTokens;  // the row's token, 64 when outside the masks
    uint64_t mRowsOfToken[64] = {};  // rows as bits
    uint64_t mSingleByteTokens = 0;  // tokens whose one row is one byte long
    uint64_t mOneByteTokens = 0;     // tokens all of whose rows are one byte long
    ByFirstByte mExact;
    ByFirstByte mFolded;
    int mSoleFirstByte[FMSyntaxParserBase::kTokenCount];
    uint8_t mClass[256];
};
