#include "FMTokenReader.h"

FMMenuLexer::WordRows FMTokenReader::LookUpWord(const FMMenuLexer& lexer, const char* p, const char* end)
{
    return lexer.RowsAt(p, lexer.WordEnd(p, end), end);
}
