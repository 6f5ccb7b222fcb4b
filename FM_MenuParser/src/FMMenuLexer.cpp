/*
 * Turns the keyword table into the lookup data that RowAt searches. A set of rows is a 64-bit mask
 * with row n at bit n, so filters combine with one AND and the lowest bit is the earliest row in
 * the table. The constructor stores the padded keywords, their masks and the row sets by first
 * byte, and only then can PlaceSplits derive two more filter bytes for rows that begin alike. A
 * filter may keep a row that does not match, because the masked compare decides, but it must not
 * drop one that could.
 */
#include "FMMenuLexer.h"

// Rows past the sixty-fourth are ignored, since each row needs its own bit in a uint64_t.
FMMenuLexer::FMMenuLexer(const Row* rows, int count) : mCount(count < kMaxRows ? count : kMaxRows)
{
    static_assert(sizeof(Words) == sizeof(Row::keyword), "a keyword fills three words");
    for (int row = 0; row < mCount; ++row) {
        const char* keyword = rows[row].keyword;
        // A keyword that fills all 24 bytes has no NUL, so the count stops at the field's size.
        int length = static_cast<int>(strnlen(keyword, sizeof(rows[row].keyword)));
        mLengths[row] = length;
        if (length > 8)
            mRowsPastFirstWord |= uint64_t(1) << row;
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
        // Such a row enters no first-byte set, so RowAt cannot return it. An empty keyword has an
        // all-zero mask and would otherwise match any text, and the token indexes an array of 64.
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
        // The zero test must come first, as __builtin_ctzll is undefined for zero. Clearing the
        // lowest bit leaves nothing when the token has a single row.
        bool oneByte = tokenRows != 0 && (tokenRows & (tokenRows - 1)) == 0 && mLengths[__builtin_ctzll(tokenRows)] == 1;
        mByteOfToken[token] = oneByte ? static_cast<unsigned char>(rows[__builtin_ctzll(tokenRows)].keyword[0]) : -1;
    }
    PlaceSplits();
}

uint64_t FMMenuLexer::RowsAgreeingAt(uint64_t group, int position, unsigned char byte) const
{
    uint64_t rows = 0;
    for (; group != 0; group &= group - 1) {
        int row = __builtin_ctzll(group);
        unsigned char own = reinterpret_cast<const unsigned char*>(mFolded[row].word)[position];
        // A keyword that ends before the position stays in, because the text's byte there says
        // nothing about it. The expression below isolates the lowest bit: 1100 & ~1011 gives 0100,
        // row 2.
        if (mLengths[row] <= position || own == Fold(byte))
            rows |= group & ~(group - 1);
    }
    return rows;
}

// Works on a zero-padded copy because fewer than 24 bytes remain, and skips the split filter,
// whose positions could lie beyond the end.
int FMMenuLexer::RowNearEnd(const char* p, const char* end, uint64_t rows, bool ignoreCase) const
{
    // Zeros beyond the end of the text match no keyword byte.
    Words text{};
    std::memcpy(text.word, p, static_cast<size_t>(end - p));
    return FirstMatch(text, rows, ignoreCase);
}

void FMMenuLexer::FillAgreeing(uint64_t group, int position, uint64_t (&rows)[256]) const
{
    uint64_t shorter = 0;
    for (uint64_t rest = group; rest != 0; rest &= rest - 1)
        if (mLengths[__builtin_ctzll(rest)] <= position)
            shorter |= rest & ~(rest - 1);
    for (uint64_t& byByte : rows)
        byByte = shorter;
    for (uint64_t rest = group & ~shorter; rest != 0; rest &= rest - 1) {
        int row = __builtin_ctzll(rest);
        unsigned char own = reinterpret_cast<const unsigned char*>(mFolded[row].word)[position];
        for (int c = 0; c < 256; ++c)
            if (Fold(static_cast<unsigned char>(c)) == own)
                rows[c] |= rest & ~(rest - 1);
    }
}

void FMMenuLexer::PlaceSplits()
{
    for (int8_t& split : mSplitOf)
        split = -1;
    const int kPositions = static_cast<int>(sizeof(Words));
    int count = 0;
    // Groups found after the sixth split keep -1, and RowAt then compares all their rows: slower,
    // with the same answer.
    for (int first = 0; first < 256 && count < kMaxSplits; ++first) {
        if (Fold(static_cast<unsigned char>(first)) != first)
            continue;  // the small letter shares its capital's split
        uint64_t group = mRowsByFoldedFirstByte[first];
        bool longer = false;
        for (uint64_t rest = group; rest != 0; rest &= rest - 1)
            longer = longer || mLengths[__builtin_ctzll(rest)] > 1;
        if ((group & (group - 1)) == 0 || !longer)
            continue;  // one row, or rows that the first byte alone tells apart
        // By position, the rows that still match when the text is a row's keyword followed by a
        // byte of no keyword.
        uint64_t agreeing[kPositions][kMaxRows] = {};
        for (int position = 1; position < kPositions; ++position)
            for (uint64_t rest = group; rest != 0; rest &= rest - 1) {
                int row = __builtin_ctzll(rest);
                unsigned char byte = position < mLengths[row]
                                         ? reinterpret_cast<const unsigned char*>(mExact[row].word)[position]
                                         : 1;
                agreeing[position][row] = RowsAgreeingAt(group, position, byte);
            }
        // The pair of positions with the fewest compares over the group's own keywords.
        int best = -1;
        int bestA = 1;
        int bestB = 2;
        for (int a = 1; a < kPositions; ++a)
            for (int b = a + 1; b < kPositions; ++b) {
                int compares = 0;
                for (uint64_t rest = group; rest != 0; rest &= rest - 1) {
                    int row = __builtin_ctzll(rest);
                    // FirstMatch scans upward and stops at the matching row at the latest, so
                    // later rows cost nothing. Row 2 gives 8 - 1 = 7, bits 0 to 2; for row 63 the
                    // shift wraps to 0 and the result is all ones.
                    uint64_t upToRow = (uint64_t(2) << row) - 1;
                    for (uint64_t compared = agreeing[a][row] & agreeing[b][row] & upToRow; compared != 0;
                         compared &= compared - 1)
                        ++compares;
                }
                // On a tie the earlier pair stays, so (1, 2) wins over an equal (1, 3).
                if (best < 0 || compares < best) {
                    best = compares;
                    bestA = a;
                    bestB = b;
                }
            }
        Split& split = mSplits[count];
        split.positionA = bestA;
        split.positionB = bestB;
        FillAgreeing(group, bestA, split.rowsA);
        FillAgreeing(group, bestB, split.rowsB);
        for (int c = 0; c < 256; ++c)
            if (Fold(static_cast<unsigned char>(c)) == first)
                mSplitOf[c] = static_cast<int8_t>(count);
        ++count;
    }
}
