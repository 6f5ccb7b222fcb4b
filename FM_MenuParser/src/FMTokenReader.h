// A cursor over menu code that reads it a token at a time: every move passes through it, counting
// the line starts it passes. A plain value: whoever reads a whole statement takes a copy, which the
// compiler keeps in registers, and hands it back at the end.
#pragma once

#include "FMByteScan.h"
#include "FMInline.h"
#include "FMMenuLexer.h"
#include "FMSyntaxParser.h"
#include "FMSyntaxParserBase.h"

#include <cstddef>
#include <cstdint>

class FMTokenReader {
public:
    using Token = FMSyntaxParserBase::eKeyWordValue;
    enum { kFound = FMSyntaxParserBase::kFound, kNotFound = FMSyntaxParserBase::kNotFound,
           kEndOfText = FMSyntaxParserBase::kEndOfText };

    FMTokenReader(const FMMenuLexer& lexer, const char* text, size_t length, const char* at, const FMTokenState& state)
        : mLexer(&lexer),
          mText(text),
          mEnd(text + length),
          mAt(at),
          mLineStarts(state.lineStarts)
    {
    }

    const char* At() const { return mAt; }
    const char* End() const { return mEnd; }
    // Hands the cursor and the state back.
    void Store(const char** at, FMTokenState* state) const
    {
        *at = mAt;
        state->lineStarts = mLineStarts;
    }

    // Places the cursor, counting the line starts before it.
    void Start(const char* at)
    {
        mAt = at;
        mLineStarts = 0;
        if (mText == nullptr || at <= mText)
            return;
        const char* limit = at < mEnd ? at + 1 : mEnd;
        mLineStarts = CountLineStarts(mText + 1, limit);
    }
    // Places the cursor where no line end lies between it and its place before.
    void MoveTo(const char* at) { mAt = at; }

    FM_ALWAYS_INLINE void SkipDelimiters()
    {
        const char* p = mAt;
        while (p < mEnd) {
            uint8_t byteClass = mLexer->Class(*p);
            if ((byteClass & FMMenuLexer::kDelimiter) == 0)
                break;
            ++p;
            if ((byteClass & FMMenuLexer::kLineEnd) != 0 && p < mEnd && !mLexer->IsLineEnd(*p))
                ++mLineStarts;
        }
        mAt = p;
    }

    // Blanks, then a line end must stand (else false); with allLineEnds the line ends are passed.
    FM_ALWAYS_INLINE bool SkipBlanksToLineEnd(bool allLineEnds)
    {
        const char* p = mAt;
        while (p < mEnd && mLexer->IsBlank(*p))
            ++p;
        mAt = p;
        if (p == mEnd || !mLexer->IsLineEnd(*p))
            return false;
        if (allLineEnds) {
            while (p < mEnd && mLexer->IsLineEnd(*p))
                ++p;
            if (p < mEnd)
                ++mLineStarts;
            mAt = p;
        }
        return true;
    }

    // After delimiters: the one-byte token, passed when it stands there.
    FM_ALWAYS_INLINE bool AcceptByte(char c)
    {
        // Mostly the token follows the one before it directly.
        if (mAt != mEnd && *mAt == c) {
            ++mAt;
            return true;
        }
        SkipDelimiters();
        return AcceptByteHere(c);
    }
    // The same where the delimiters are known to be passed already (a trial at the same place
    // failed, or they were skipped).
    FM_ALWAYS_INLINE bool AcceptByteHere(char c)
    {
        if (mAt == mEnd || *mAt != c)
            return false;
        ++mAt;
        return true;
    }

    // After delimiters: the first of the rows (as bits) that the text begins with, passed; or -1.
    FM_ALWAYS_INLINE int AcceptKeyword(uint64_t rows, bool ignoreCase)
    {
        SkipDelimiters();
        return AcceptKeywordHere(rows, ignoreCase);
    }
    FM_ALWAYS_INLINE int AcceptKeywordHere(uint64_t rows, bool ignoreCase)
    {
        int row = mLexer->RowAt(mAt, mEnd, rows, ignoreCase);
        if (row >= 0)
            mAt += mLexer->Length(row);  // a keyword holds no line end
        return row;
    }

    FM_ALWAYS_INLINE bool Accept(Token token)
    {
        int byte = mLexer->ByteOf(token);
        if (byte >= 0)
            return AcceptByte(static_cast<char>(byte));
        return AcceptKeyword(mLexer->RowsOfToken(token), false) >= 0;
    }

    // A quoted string after delimiters: kFound with its bytes, the quotes excluded; kNotFound when
    // no quote opens there; kEndOfText when none closes it.
    FM_ALWAYS_INLINE int ReadQuoted(const char** begin, const char** end)
    {
        if (!AcceptByte(static_cast<char>(mLexer->ByteOf(FMSyntaxParserBase::eOpenQuote))))
            return kNotFound;
        const char quote = static_cast<char>(mLexer->ByteOf(FMSyntaxParserBase::eCloseQuote));
        int lineStarts = mLineStarts;
        const char* p = mAt;
        for (;;) {
            p = FindAnyOfThreeBytes(p, mEnd, quote, '\r', '\n');
            if (p == mEnd)
                return kEndOfText;
            if (*p == quote)
                break;
            if (p + 1 < mEnd && !mLexer->IsLineEnd(p[1]))
                ++lineStarts;
            ++p;
        }
        *begin = mAt;
        *end = p;
        mAt = p + 1;
        mLineStarts = lineStarts;
        return kFound;
    }

private:
    const FMMenuLexer* mLexer;
    const char* mText;
    const char* mEnd;
    const char* mAt;
    int mLineStarts;
};
