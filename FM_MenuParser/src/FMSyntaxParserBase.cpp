#include "FMSyntaxParserBase.h"

#include "FMKeywordIndex.h"
#include "FMTokenizerInline.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Only positions holding the one first byte of a lone token can match.
    bool lone = tokens != 0 && (tokens & (tokens - 1)) == 0;
    int first = lone ? mIndex.SoleFirstByte(__builtin_ctzll(tokens)) : -1;
    for (const char* p = mCursor; p < end; ++p) {
        if (first >= 0) {
            p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(end - p)));
            if (p == nullptr)
                break;
        } else {
            p = mIndex.SkipToPossibleStart(p, end, tokens);
            if (p == end)
                break;
        }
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

namespace {

bool IsLineEndByte(char c)
{
    return c == '\r' || c == '\n';
}

// Number of positions q in [from, limit) where a line starts: a line end before q and none at q.
// from must be above the start of the text.
int CountLineStarts(const char* from, const char* limit)
{
    int starts = 0;
    const char* q = from;
#if defined(__SSE2__)
    // Sixteen positions at a time: the bytes at q and the bytes before them, compared with CR and
    // LF; byte counters stay below 256 by folding them into the total every 255 rounds.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (limit - q >= 16) {
        __m128i counters = _mm_setzero_si128();
        for (int round = 0; round < 255 && limit - q >= 16; ++round, q += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q - 1));
            __m128i endHere = _mm_or_si128(_mm_cmpeq_epi8(here, cr), _mm_cmpeq_epi8(here, lf));
            __m128i endBefore = _mm_or_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(before, lf));
            counters = _mm_sub_epi8(counters, _mm_andnot_si128(endHere, endBefore));
        }
        __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        starts += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; q < limit; ++q)
        starts += IsLineEndByte(q[-1]) && !IsLineEndByte(*q);
    return starts;
}

}  // namespace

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
