// What the parser needs to read menu code a token at a time: the class of every byte, and the
// keywords a word at the cursor begins with, found with one lookup per word.
#pragma once

#include "FMSyntaxParserBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class FMMenuLexer {
public:
    using Row = FMSyntaxParserBase::KeyWordMapItem_t;
    using Token = FMSyntaxParserBase::eKeyWordValue;

    static constexpr int kMaxRows = 64;

    // Byte classes.
    enum : uint8_t {
        kBlank = 1,    // blank row of the table
        kLineEnd = 2,  // line-end row
        kWord = 4,     // letters, digits and every byte of a keyword that is longer than one byte
    };
    static constexpr uint8_t kDelimiter = kBlank | kLineEnd;

    // The keywords of a word: rows, as bits, whose keyword the text at the word's start begins with,
    // compared exactly and without regard to ASCII case.
    struct WordRows {
        uint64_t exact = 0;
        uint64_t folded = 0;
    };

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

    // The end of the word that starts at p (p itself when no word starts there).
    const char* WordEnd(const char* p, const char* end) const
    {
#if defined(__SSE2__)
        if (mWordBytesAreUsual) {
            for (; end - p >= 16; p += 16) {
                int words = UsualWordBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
                if (words != 0xFFFF)
                    return p + __builtin_ctz(static_cast<unsigned>(~words));
            }
        }
#endif
        while (p < end && (Class(*p) & kWord) != 0)
            ++p;
        return p;
    }

    // The rows that the text at p begins with; the word is [p, wordEnd) and the text ends at end.
    WordRows RowsAt(const char* p, const char* wordEnd, const char* end) const
    {
        size_t length = static_cast<size_t>(wordEnd - p);
        if (length < 2)
            return {};  // every keyword of a word is two bytes or longer
        if (length > kLongestKeyword)
            return RowsByScan(p, wordEnd);
        bool exact = false;
        int row = end - p >= static_cast<std::ptrdiff_t>(sizeof(Words)) ? FindFoldedByWords(p, length, &exact)
                                                                    : FindFolded(p, length);
        if (row < 0)
            return RowsByScan(p, wordEnd);
        // The word is a keyword, perhaps in other case: what begins it is a keyword it begins with.
        WordRows rows;
        rows.folded = mPrefixRows[row];
        if (exact || Equal(p, mRows[row].keyword, length)) {
            rows.exact = rows.folded;
            return rows;
        }
        for (uint64_t rest = rows.folded; rest != 0; rest &= rest - 1) {
            int prefix = __builtin_ctzll(rest);
            if (Equal(p, mRows[prefix].keyword, static_cast<size_t>(mLengths[prefix])))
                rows.exact |= rest & ~(rest - 1);
        }
        return rows;
    }

private:
#if defined(__SSE2__)
    // Bits of the sixteen bytes that are letters, digits, '_', '#', ':' or '-'.
    static int UsualWordBytes(__m128i bytes)
    {
        auto inRange = [bytes](char low, int count) {
            __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(-128 - low)));
            return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
        };
        __m128i letters = _mm_or_si128(inRange('A', 26), inRange('a', 26));
        __m128i digitsAndColon = inRange('0', 11);
        __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#'))),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letters, digitsAndColon), marks));
    }
#endif
    // Whether the word bytes are the usual ones that UsualWordBytes knows.
    bool WordBytesAreUsual() const;

    static constexpr size_t kLongestKeyword = sizeof(Row::keyword) - 1;
    static constexpr int kSlots = 128;

    static unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
    static unsigned Hash(const char* p, size_t length)
    {
        unsigned first = Fold(static_cast<unsigned char>(p[0]));
        unsigned middle = Fold(static_cast<unsigned char>(p[length / 2]));
        unsigned last = Fold(static_cast<unsigned char>(p[length - 1]));
        return (static_cast<unsigned>(length) * 37u + first * 11u + middle * 5u + last) & (kSlots - 1);
    }
    static bool Equal(const char* p, const char* keyword, size_t length)
    {
        unsigned char differ = 0;
        for (size_t i = 0; i < length; ++i)
            differ |= static_cast<unsigned char>(p[i] ^ keyword[i]);
        return differ == 0;
    }
    static bool EqualFolded(const char* p, const char* keyword, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            if (Fold(static_cast<unsigned char>(p[i])) != static_cast<unsigned char>(keyword[i]))
                return false;
        return true;
    }

    // The row whose keyword the word equals without regard to case, or -1.
    int FindFolded(const char* p, size_t length) const
    {
        for (unsigned slot = Hash(p, length);; slot = (slot + 1) & (kSlots - 1)) {
            int row = mSlots[slot];
            if (row < 0)
                return -1;
            if (static_cast<size_t>(mLengths[row]) == length && EqualFolded(p, mFoldedKeywords[row], length))
                return row;
        }
    }
    // The same, reading the 24 bytes from p at once (they must lie in the text): eight bytes are
    // folded together, and compared under the keyword's length.
    int FindFoldedByWords(const char* p, size_t length, bool* exact) const
    {
        Words text;
        std::memcpy(text.word, p, sizeof(text.word));
        const Words& lengthMask = mLengthMasks[length];
        bool folded = false;  // keywords are mostly written as the table writes them
        for (unsigned slot = Hash(p, length);; slot = (slot + 1) & (kSlots - 1)) {
            int row = mSlots[slot];
            if (row < 0)
                return -1;
            if (static_cast<size_t>(mLengths[row]) != length)
                continue;
            if (!folded && SameWords(text, mWords[row], lengthMask)) {
                *exact = true;
                return row;
            }
            if (!folded) {
                for (uint64_t& word : text.word)
                    word = FoldWord(word);
                folded = true;
            }
            if (SameWords(text, mFoldedWords[row], lengthMask)) {
                *exact = false;  // or the same in case: Equal decides
                return row;
            }
        }
    }
    struct Words;
    static bool SameWords(const Words& a, const Words& b, const Words& mask)
    {
        return (((a.word[0] ^ b.word[0]) & mask.word[0]) | ((a.word[1] ^ b.word[1]) & mask.word[1]) |
                ((a.word[2] ^ b.word[2]) & mask.word[2])) == 0;
    }
    // ASCII letters a to z of eight bytes made capitals.
    static uint64_t FoldWord(uint64_t x)
    {
        const uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t kHigh = 0x8080808080808080ull;
        uint64_t low = x & kLow7;
        uint64_t atLeastA = low + 0x1F1F1F1F1F1F1F1Full;  // high bit set from 'a' (0x61) on
        uint64_t aboveZ = low + 0x0505050505050505ull;    // high bit set from '{' (0x7B) on
        uint64_t lower = atLeastA & ~aboveZ & ~x & kHigh;
        return x - (lower >> 2);
    }
    WordRows RowsByScan(const char* p, const char* wordEnd) const;

    struct Words {
        uint64_t word[3];
    };

    const Row* mRows;
    int mCount;
    int mLengths[kMaxRows] = {};
    char mFoldedKeywords[kMaxRows][sizeof(Row::keyword)] = {};
    Words mWords[kMaxRows] = {};        // the keywords as words
    Words mFoldedWords[kMaxRows] = {};  // the same, folded
    Words mLengthMasks[sizeof(Row::keyword)] = {};  // by length: bytes of that many bytes set
    uint64_t mRowsOfToken[64] = {};
    uint64_t mRowsByFirstByte[256] = {};
    int mByteOfToken[64];
    uint64_t mPrefixRows[kMaxRows] = {};  // of a word row: the word rows its keyword begins with
    uint64_t mWordRows = 0;               // rows longer than one byte
    int mSlots[kSlots];                   // word rows by the hash of their keyword, -1 empty
    uint8_t mClass[256] = {};
    bool mWordBytesAreUsual = false;
};
