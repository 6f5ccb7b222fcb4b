/*
 * Two thin forwards to the lexer: one looks up a word's rows, the other steps past a keyword by
 * its row's length.
 */
#include "FMTokenReader.h"

FMMenuLexer::WordRows FMTokenReader::LookUpWord(const FMMenuLexer& lexer, const char* p, const char* wordEnd,
                                                const char* end)
{
    return lexer.RowsAt(p, wordEnd, end);
}

const char* FMTokenReader::PastKeyword(const FMMenuLexer& lexer, const char* p, int row)
{
    return p + lexer.Length(row);
}
