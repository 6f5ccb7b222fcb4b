// Menu code in and out of a document outline, for each kind of document.
#pragma once

#include "pp/PP_Types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class FM_ComposerTreeView;

enum class FM_DocumentKind { kMenuBar, kContextMenu, kPopupMenu };

// Property dialog ids of the items of a document kind.
short FM_ScriptDlgID(FM_DocumentKind kind);
short FM_MenuItemDlgID(FM_DocumentKind kind);

// Lines of the code, numbered as the reader numbers them in its errors.
struct FM_LineSpan {
    int first;
    int last;
};

struct FM_ReadResult {
    int code = 0;            // the reader's result; 0 on success
    int line = 0;            // where the reader stopped
    bool wrongKind = false;  // the code describes another kind of menu
    int droppedRows = 0;     // statements for Windows alone in the Mac's application menu, left out
    // Code the reader read past without an error, which the outline leaves out: a statement it
    // could not read inside a menu, text after the end.
    std::vector<FM_LineSpan> passedOver;
};

// What reading does with code that reads but has text the reader passed over.
enum class FM_PassedOver { kTakeRows, kKeepOutline };

// Reads the code into a scratch outline and, only when the whole code reads (and, with
// kKeepOutline, nothing was passed over), puts its rows in place of the outline's rows; otherwise
// the outline keeps what it held.
FM_ReadResult FM_ReadOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, const char* text, size_t length,
                             FM_PassedOver passedOver = FM_PassedOver::kTakeRows);
// "Line 5 of the code reads as nothing: the plug-in passes over it, and the outline leaves it out."
std::string FM_DescribePassedOver(const FM_ReadResult& result);
// Tries the kinds in the order a file is tried (menu bar, context menu, pop-up menu): the first
// whose reading takes the whole code, its rows then in the outline; nothing when none does.
std::optional<FM_DocumentKind> FM_ReadOutlineOfAnyKind(FM_ComposerTreeView& outline, const char* text, size_t length);

// Why the code would not open as a document of the kind (of any kind when none is given), in
// words for an alert; nothing when it opens.
std::optional<std::string> FM_WhyCodeWouldNotOpen(std::optional<FM_DocumentKind> kind, const std::string& code);

// The outline as menu code; nothing when a row can not be written. The calculation form ends
// each line with the pilcrow U+00B6 in UTF-8 before the CR.
std::optional<std::string> FM_WriteOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, bool calcForm);

// A row that keeps the outline from being written as menu code.
struct FM_UnwritableRow {
    TableIndexT row = 0;
    std::string path;  // the captions from the top menu down, "Orders > Say Hi"
    std::string why;   // a sentence
    // "A row of the menu can not be written as menu code: Orders > Say Hi."
    std::string Message() const;
};
// The first row that keeps the outline from being written; nothing when it can be written.
std::optional<FM_UnwritableRow> FM_FindUnwritableRow(FM_ComposerTreeView& outline, FM_DocumentKind kind);
