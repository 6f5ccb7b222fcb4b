/*
 * Gives out the panel's text as raw bytes; a null buffer or a length of zero or less just asks for
 * the size.
 */
#include "FM_ComposerSourceView.h"

#include <algorithm>
#include <cstring>

long FM_ComposerSourceView::GetTextLength() const
{
    return long(GetTextString().size());
}

void FM_ComposerSourceView::GetText(char* buffer, long& length) const
{
    const std::string& text = GetTextString();
    if (buffer != nullptr && length > 0)
        std::memcpy(buffer, text.data(), std::min(size_t(length), text.size()));
    length = long(text.size());
}
