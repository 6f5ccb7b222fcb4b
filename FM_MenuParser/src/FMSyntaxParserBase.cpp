#include "FMSyntaxParserBase.h"

#include "FMByteScan.h"
#include "FMKeywordIndex.h"
#include "FMTokenizerInline.h"

#include <cstring>

namespace {

uint64_t TokenMask(const FMSyntaxParserBase::eKeyWordValue* filter, int count)
{
    if (filter == nullptr || count <= 0)
        return ~uint64_t(0);
    uint64_t mask = 0;
    for (int i = 0; i < count; ++i)
        if (filter[i] >= 0 && filter[i] < 64)
            mask |= uint64_t(1) << filter[i];
    return mask;
}

}  // namespace

FMSyntaxParserBase::FMSyntaxParserBase(const char* text, size_t length, const FMKeywordIndex& index)
    : mText(text), mLength(text == nullptr ? 0 : length), mCursor(text), mIndex(index)
{
}

int FMSyntaxParserBase::GetToken(const eKeyWordValue* filter, int count, int* row, bool ignoreCase) const
{
    int found = FindRowAtCursor(TokenMask(filter, count), ignoreCase);
    if (found < 0)
        return kNotFound;
    if (row != nullptr)
        *row = found;
    return kFound;
}

int FMSyntaxParserBase::SkipDelimiters()
{
    const char* end = End();
    while (mCursor < end && mIndex.IsDelimiter(static_cast<unsigned char>(*mCursor)))
        ++mCursor;
    return kFound;
}

int FMSyntaxParserBase::GetTokenSkipDelimiters(const eKeyWordValue* filter, int count, int* row, bool ignoreCase)
{
    return SkipDelimitersAndAccept(TokenMask(filter, count), ignoreCase, row);
}

int FMSyntaxParserBase::SkipDelimitersToEndOfLine(bool allLineEnds)
{
    const char* end = End();
    while (mCursor < end && mIndex.IsBlank(static_cast<unsigned char>(*mCursor)))
        ++mCursor;
    if (mCursor >= end || !mIndex.IsLineEnd(static_cast<unsigned char>(*mCursor)))
        return kNotFound;
    if (allLineEnds)
        while (mCursor < end && mIndex.IsLineEnd(static_cast<unsigned char>(*mCursor)))
            ++mCursor;
    return kFound;
}

int FMSyntaxParserBase::GetOffsetToToken(eKeyWordValue token, size_t* offset) const
{
    return GetOffsetToAnyToken(&token, 1, offset);
}

int FMSyntaxParserBase::GetOffsetToAnyToken(const eKeyWordValue* filter, int count, size_t* offset) const
{
    return GetOffsetToAny(TokenMask(filter, count), offset);
}

int FMSyntaxParserBase::GetOffsetToAny(uint64_t tokens, size_t* offset) const
{
    const char* end = End();
    // One or two tokens that are each one byte: the first of those bytes is the match.
    int first = -1;
    int second = -1;
    if (mIndex.OnlyOneByteRows(tokens) && tokens != 0) {
        first = mIndex.SoleFirstByte(__builtin_ctzll(tokens));
        uint64_t rest = tokens & (tokens - 1);
        second = rest == 0 ? first : (rest & (rest - 1)) == 0 ? mIndex.SoleFirstByte(__builtin_ctzll(rest)) : -1;
    }
    if (first >= 0 && second >= 0) {
        const char* p = FindEitherByte(mCursor, end, static_cast<char>(first), static_cast<char>(second));
        if (p == end)
            return kEndOfText;
        *offset = static_cast<size_t>(p - mCursor);
        return kFound;
    }
    for (const char* p = mCursor; p < end; ++p) {
        p = mIndex.SkipToPossibleStart(p, end, tokens);
        if (p == end)
            break;
        if (mIndex.FindRowAt(p, end, tokens, false) >= 0) {
            *offset = static_cast<size_t>(p - mCursor);
            return kFound;
        }
    }
    return kEndOfText;
}

int FMSyntaxParserBase::GetStringParameter(const char** begin, const char** end)
{
    int result = SkipDelimitersAndAccept(TokenBit(eOpenQuote), false, nullptr);
    if (result != kFound)
        return result;
    size_t offset = 0;
    result = GetOffsetToAny(TokenBit(eCloseQuote), &offset);
    if (result != kFound)
        return result;
    *begin = mCursor;
    mCursor += offset;
    *end = mCursor;
    int row = mIndex.FindRowAt(mCursor, End(), TokenBit(eCloseQuote), false);
    mCursor += mIndex.RowLength(row);
    return kFound;
}

bool FMSyntaxParserBase::GetLine(const char** start, size_t* length)
{
    const char* end = End();
    while (mCursor < end && mIndex.IsLineEnd(static_cast<unsigned char>(*mCursor)))
        ++mCursor;
    if (mCursor >= end)
        return false;
    const char* lineStart = mCursor;
    while (mCursor < end && !mIndex.IsLineEnd(static_cast<unsigned char>(*mCursor)))
        ++mCursor;
    *start = lineStart;
    *length = static_cast<size_t>(mCursor - lineStart);
    return true;
}

int FMSyntaxParserBase::GetCurrentLineNumber()
{
    // The line of the cursor is the non-empty line whose range (its bytes and the line ends after
    // it) holds the cursor; a cursor in no range (on line ends before the first line, or at the
    // end of the text) gets the number of lines. So the answer is the number of line starts up to
    // the cursor, less the first line, or the count of every line start.
    const char* end = End();
    const char* cursor = mCursor;
    const char* p = mText;
    while (p < end && mIndex.IsLineEnd(static_cast<unsigned char>(*p)))
        ++p;
    if (p >= end)
        return 0;
    bool inNoLine = cursor < p || cursor >= end;
    const char* limit = inNoLine ? end : cursor + 1;
    int starts = limit > p + 1 ? CountLineStarts(p + 1, limit) : 0;  // line starts after the first line
    return inNoLine ? starts + 1 : starts;
}
