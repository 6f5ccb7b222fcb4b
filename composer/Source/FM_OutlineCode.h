// Menu code in and out of a document outline, for each kind of document.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

class FM_ComposerTreeView;

enum class FM_DocumentKind { kMenuBar, kContextMenu, kPopupMenu };

// Property dialog ids of the items of a document kind.
short FM_ScriptDlgID(FM_DocumentKind kind);
short FM_MenuItemDlgID(FM_DocumentKind kind);

struct FM_ReadResult {
    int code = 0;            // the reader's result; 0 on success
    int line = 0;            // where the reader stopped
    bool wrongKind = false;  // the code describes another kind of menu
    int droppedRows = 0;     // statements for Windows alone in the Mac's application menu, left out
};

// Reads the code into a scratch outline and, only when the whole code reads, puts its rows in
// place of the outline's rows; otherwise the outline keeps what it held.
FM_ReadResult FM_ReadOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, const char* text, size_t length);
// Tries the kinds in the order a file is tried (menu bar, context menu, pop-up menu): the first
// whose reading takes the whole code, its rows then in the outline; nothing when none does.
std::optional<FM_DocumentKind> FM_ReadOutlineOfAnyKind(FM_ComposerTreeView& outline, const char* text, size_t length);

// Why the code would not open as a document of the kind (of any kind when none is given), in
// words for an alert; nothing when it opens.
std::optional<std::string> FM_WhyCodeWouldNotOpen(std::optional<FM_DocumentKind> kind, const std::string& code);

// The outline as menu code; nothing when the writer refuses a row. The calculation form ends
// each line with the pilcrow U+00B6 in UTF-8 before the CR.
std::optional<std::string> FM_WriteOutline(FM_ComposerTreeView& outline, FM_DocumentKind kind, bool calcForm);
