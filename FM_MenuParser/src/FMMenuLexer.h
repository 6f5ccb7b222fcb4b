// What the parser needs to read menu code a token at a time: the class of every byte, and the
// keyword at the cursor, found by comparing a word at a time the few rows that agree with the text
// in its first byte and, where several rows begin alike, in two more chosen bytes.
#pragma once

#include "FMInline.h"
#include "FMSyntaxParserBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class FMMenuLexer {
public:
    using Row = FMSyntaxParserBase::KeyWordMapItem_t;
    using Token = FMSyntaxParserBase::eKeyWordValue;

    static constexpr int kMaxRows = 64;

    // Byte classes.
    enum : uint8_t {
        kBlank = 1,    // blank row of the table
        kLineEnd = 2,  // line-end row
    };
    static constexpr uint8_t kDelimiter = kBlank | kLineEnd;

    // The table has at most kMaxRows rows.
    FMMenuLexer(const Row* rows, int count);

    uint8_t Class(char c) const { return mClass[static_cast<unsigned char>(c)]; }
    bool IsDelimiter(char c) const { return (Class(c) & kDelimiter) != 0; }
    bool IsLineEnd(char c) const { return (Class(c) & kLineEnd) != 0; }
    bool IsBlank(char c) const { return (Class(c) & kBlank) != 0; }

    // Rows, as bits, of the tokens given as bits.
    uint64_t RowsOf(uint64_t tokens) const
    {
        uint64_t rows = 0;
        for (; tokens != 0; tokens &= tokens - 1)
            rows |= mRowsOfToken[__builtin_ctzll(tokens)];
        return rows;
    }
    uint64_t RowsOfToken(Token token) const { return mRowsOfToken[token]; }
    // Rows, as bits, whose keyword begins with the byte (exactly).
    uint64_t RowsStartingWith(char c) const { return mRowsByFirstByte[static_cast<unsigned char>(c)]; }
    int Length(int row) const { return mLengths[row]; }
    // The byte of a token whose one row is one byte long, or -1.
    int ByteOf(Token token) const { return mByteOfToken[token]; }

    // The first row, in table order, of the rows given as bits whose keyword the text at p begins
    // with (compared exactly or without regard to ASCII case), or -1. The text ends at end.
    FM_ALWAYS_INLINE int RowAt(const char* p, const char* end, uint64_t rows, bool ignoreCase) const
    {
        if (p == end)
            return -1;
        rows &= (ignoreCase ? mRowsByFoldedFirstByte : mRowsByFirstByte)[static_cast<unsigned char>(*p)];
        if (rows == 0)
            return -1;
        if (end - p < static_cast<std::ptrdiff_t>(sizeof(Words)))
            return RowNearEnd(p, end, rows, ignoreCase);
        if ((rows & (rows - 1)) != 0) {
            int split = mSplitOf[static_cast<unsigned char>(*p)];
            if (split >= 0) {
                const Split& by = mSplits[split];
                rows &= by.rowsA[static_cast<unsigned char>(p[by.positionA])] &
                        by.rowsB[static_cast<unsigned char>(p[by.positionB])];
            }
        }
        if ((rows & mRowsPastFirstWord) == 0) {
            // Most keywords tried after a statement's word fit in a word: one word is compared.
            uint64_t word;
            std::memcpy(&word, p, sizeof(word));
            return FirstMatchInWord(word, rows, ignoreCase);
        }
        Words text;
        std::memcpy(text.word, p, sizeof(text.word));
        return FirstMatch(text, rows, ignoreCase);
    }

private:
    static unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
    // ASCII letters a to z of eight bytes made capitals.
    static FM_ALWAYS_INLINE uint64_t FoldWord(uint64_t x)
    {
        const uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t kHigh = 0x8080808080808080ull;
        uint64_t low = x & kLow7;
        uint64_t atLeastA = low + 0x1F1F1F1F1F1F1F1Full;  // high bit set from 'a' (0x61) on
        uint64_t aboveZ = low + 0x0505050505050505ull;    // high bit set from '{' (0x7B) on
        uint64_t lower = atLeastA & ~aboveZ & ~x & kHigh;
        return x - (lower >> 2);
    }

    // A keyword of the table fills at most three words.
    struct Words {
        uint64_t word[3];
    };
    // The first of the rows whose keyword the text's words begin with.
    FM_ALWAYS_INLINE int FirstMatch(Words text, uint64_t rows, bool ignoreCase) const
    {
        const Words* keywords = mExact;
        if (ignoreCase) {
            // Only the words that a candidate's keyword reaches need folding.
            text.word[0] = FoldWord(text.word[0]);
            if ((rows & mRowsPastFirstWord) != 0) {
                text.word[1] = FoldWord(text.word[1]);
                text.word[2] = FoldWord(text.word[2]);
            }
            keywords = mFolded;
        }
        for (; rows != 0; rows &= rows - 1) {
            int row = __builtin_ctzll(rows);
            const Words& keyword = keywords[row];
            const Words& mask = mMasks[row];
            if ((((text.word[0] ^ keyword.word[0]) & mask.word[0]) | ((text.word[1] ^ keyword.word[1]) & mask.word[1]) |
                 ((text.word[2] ^ keyword.word[2]) & mask.word[2])) == 0)
                return row;
        }
        return -1;
    }
    // The same where no row's keyword reaches past the first word.
    FM_ALWAYS_INLINE int FirstMatchInWord(uint64_t word, uint64_t rows, bool ignoreCase) const
    {
        const Words* keywords = mExact;
        if (ignoreCase) {
            word = FoldWord(word);
            keywords = mFolded;
        }
        for (; rows != 0; rows &= rows - 1) {
            int row = __builtin_ctzll(rows);
            if (((word ^ keywords[row].word[0]) & mMasks[row].word[0]) == 0)
                return row;
        }
        return -1;
    }
    // RowAt where fewer bytes than a keyword's words remain; out of line, as it is rare.
    int RowNearEnd(const char* p, const char* end, uint64_t rows, bool ignoreCase) const;

    // For the rows that begin with one byte (in either case): by the text's byte at two positions,
    // the rows that can still match there (those shorter than the position, and those with that
    // byte there in either case).
    struct Split {
        int positionA = 0;
        int positionB = 0;
        uint64_t rowsA[256] = {};
        uint64_t rowsB[256] = {};
    };
    static constexpr int kMaxSplits = 6;
    void PlaceSplits();
    // The rows of group that can match when the text has the byte at the position.
    uint64_t RowsAgreeingAt(uint64_t group, int position, unsigned char byte) const;
    // The same for every byte.
    void FillAgreeing(uint64_t group, int position, uint64_t (&rows)[256]) const;

    int mCount;
    int mLengths[kMaxRows] = {};
    Words mExact[kMaxRows] = {};   // the keyword as the table writes it, zero beyond its length
    Words mFolded[kMaxRows] = {};  // the same in capitals
    Words mMasks[kMaxRows] = {};   // bytes of the keyword's length set
    uint64_t mRowsPastFirstWord = 0;  // rows longer than eight bytes
    uint64_t mRowsOfToken[64] = {};
    uint64_t mRowsByFirstByte[256] = {};
    uint64_t mRowsByFoldedFirstByte[256] = {};  // rows whose first byte is this one in either case
    int mByteOfToken[64];
    int8_t mSplitOf[256];  // the split of the rows that begin with this byte, or -1
    Split mSplits[kMaxSplits];
    uint8_t mClass[256] = {};
};
