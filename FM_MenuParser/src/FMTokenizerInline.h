// The tokenizer's operations that the parser runs for nearly every token, kept inline.
#pragma once

#include "FMKeywordIndex.h"
#include "FMSyntaxParserBase.h"

// Reads the byte at p unchecked, so p must lie before End().
inline bool FMSyntaxParserBase::IsDelimiterAt(const char* p) const
{
    return mIndex.IsDelimiter(static_cast<unsigned char>(*p));
}

inline int FMSyntaxParserBase::FindRowAtCursor(uint64_t tokens, bool ignoreCase) const
{
    return mIndex.FindRowAt(mCursor, End(), tokens, ignoreCase);
}

inline int FMSyntaxParserBase::SkipDelimitersAndAccept(uint64_t tokens, bool ignoreCase, int* row)
{
    if (mCursor < End() && IsDelimiterAt(mCursor))
        SkipDelimiters();
    int found = FindRowAtCursor(tokens, ignoreCase);
    // On failure the cursor stays past the skipped delimiters and row is left unwritten, so a
    // further trial starts directly at the token.
    if (found < 0)
        return kNotFound;
    mCursor += mIndex.RowLength(found);
    if (row != nullptr)
        *row = found;
    return kFound;
}
