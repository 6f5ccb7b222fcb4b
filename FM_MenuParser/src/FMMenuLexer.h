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
    static constexpr int kMaxLength = 32;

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
    // Rows, as bits, whose keyword is that many bytes long.
    uint64_t RowsOfLength(std::ptrdiff_t length) const
    {
        return length >= 0 && length < kMaxLength ? mRowsOfLength[length] : 0;
    }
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
    // A word that is a keyword is found with one hashed load; any other word by comparing every row.
    WordRows RowsAt(const char* p, const char* wordEnd, const char* end) const
    {
        size_t length = static_cast<size_t>(wordEnd - p);
        if (length < 2)
            return {};  // every keyword of a word is two bytes or longer
        if (length > kLongestKeyword)
            return RowsByScan(p, wordEnd);
        Words text;
        if (end - p >= static_cast<std::ptrdiff_t>(sizeof(Words))) {
            std::memcpy(text.word, p, sizeof(text.word));
        } else {
            text = Words{};
            std::memcpy(text.word, p, static_cast<size_t>(end - p));
        }
        const Words& mask = mLengthMasks[length];
        for (int i = 0; i < 3; ++i)
            text.word[i] &= mask.word[i];
        const Entry& entry = mEntries[SlotOf(text, length)];
        // Keywords are mostly written as the table writes them.
        if (((text.word[0] ^ entry.exact.word[0]) | (text.word[1] ^ entry.exact.word[1]) |
             (text.word[2] ^ entry.exact.word[2])) == 0)
            return {entry.exactPrefixes, entry.foldedPrefixes};
        return RowsOfOtherCase(p, wordEnd, text, entry);
    }

    // Whether every keyword of a word has a slot of its own (else some are found by the scan).
    bool EveryKeywordHashed() const { return mEveryKeywordHashed; }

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
    static constexpr int kSlotBits = 7;

    static unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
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

    struct Words {
        uint64_t word[3];
    };
    // A keyword's slot: its words, zero beyond its length, and the rows it begins with.
    struct alignas(64) Entry {
        Words exact;                  // as the table writes it; all ones in an empty slot
        Words folded;
        uint64_t exactPrefixes = 0;   // rows whose keyword begins it exactly
        uint64_t foldedPrefixes = 0;  // and without regard to case
        int row = -1;                 // -1 in an empty slot
    };

    // The slot of a word from its length and first eight bytes, zero beyond its length: case
    // variants share it (setting the 0x20 bit of every byte merges capitals with small letters;
    // the compares sort out the rest, and keywords alike in both are left to the scan).
    unsigned SlotOf(const Words& text, size_t length) const
    {
        const uint64_t kCaseBits = 0x2020202020202020ull;
        uint64_t mixed = (text.word[0] | kCaseBits) ^ (length * 0x9E3779B97F4A7C15ull);
        return static_cast<unsigned>((mixed * mMultiplier) >> (64 - kSlotBits));
    }
    void PlaceKeywords();
    WordRows RowsOfOtherCase(const char* p, const char* wordEnd, const Words& text, const Entry& entry) const;
    WordRows RowsByScan(const char* p, const char* wordEnd) const;

    const Row* mRows;
    int mCount;
    int mLengths[kMaxRows] = {};
    char mFoldedKeywords[kMaxRows][sizeof(Row::keyword)] = {};
    Words mLengthMasks[sizeof(Row::keyword)] = {};  // by length: bytes of that many bytes set
    uint64_t mRowsOfToken[64] = {};
    uint64_t mRowsByFirstByte[256] = {};
    int mByteOfToken[64];
    uint64_t mWordRows = 0;  // rows longer than one byte
    uint64_t mRowsOfLength[kMaxLength] = {};
    uint64_t mMultiplier = 0;
    bool mEveryKeywordHashed = false;
    Entry mEntries[1 << kSlotBits];  // word rows by SlotOf their keyword
    uint8_t mClass[256] = {};
    bool mWordBytesAreUsual = false;
};
