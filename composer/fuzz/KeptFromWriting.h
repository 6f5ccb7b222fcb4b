// What the fuzzers allow an outline that reads but does not write.
#pragma once

#include "FM_ComposerItemData.h"
#include "FM_ComposerTreeView.h"
#include "FM_MenuCodeText.h"
#include "FM_OutlineCode.h"

// Whether the outline that does not write is kept from it by a row's text, and by nothing else:
// the reader takes a line break inside a quoted text, which the composer refuses to write.
inline bool KeptFromWritingByAText(FM_ComposerTreeView& outline, FM_DocumentKind kind)
{
    const std::optional<FM_UnwritableRow> unwritable = FM_FindUnwritableRow(outline, kind);
    return unwritable.has_value() && unwritable->row != 0 &&
           FM_WhyRowTextsCannotBeWritten(*outline.GetRowData(unwritable->row)).has_value();
}
