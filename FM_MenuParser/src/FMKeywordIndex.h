// Dispatch of a keyword table by first byte, so that matching at the cursor looks only at the rows
// that can match there, still in table order.
#pragma once

#include "FMSyntaxParserBase.h"

#include <cstdint>
#include <vector>

class FMKeywordIndex {
public:
    using Row = FMSyntaxParserBase::KeyWordMapItem_t;

    FMKeywordIndex(const Row* rows, int count);

    // First row, in table order, whose token is in tokenMask and whose keyword stands at p.
    int FindRowAt(const char* p, const char* end, uint64_t tokenMask, bool ignoreCase) const;

    // The one first byte shared by every row of the token, or -1.
    int SoleFirstByte(int token) const { return mSoleFirstByte[token]; }
    const Row& RowAt(int row) const { return mRows[row]; }
    int RowLength(int row) const { return mLengths[row]; }
    bool IsBlank(unsigned char c) const { return mClass[c] & kBlank; }
    bool IsLineEnd(unsigned char c) const { return mClass[c] & kLineEnd; }
    bool IsDelimiter(unsigned char c) const { return mClass[c] != 0; }

private:
    enum : uint8_t { kBlank = 1, kLineEnd = 2 };

    // Rows by first byte: rows [begin[b], begin[b + 1]) of list.
    struct ByFirstByte {
        std::vector<uint8_t> list;
        uint16_t begin[257];
    };
    static void Build(const Row* rows, int count, bool fold, ByFirstByte* out);
    static unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

    const Row* mRows;
    std::vector<int> mLengths;
    ByFirstByte mExact;
    ByFirstByte mFolded;
    int mSoleFirstByte[FMSyntaxParserBase::kTokenCount];
    uint8_t mClass[256];
};
