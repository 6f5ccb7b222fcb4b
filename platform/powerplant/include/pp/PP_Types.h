// The framework's basic types: messages, commands, pane and class ids, table indexes.
#pragma once

#include <mac/MacTypes.h>

typedef SInt32 MessageT;    // what a broadcaster sends
typedef SInt32 CommandT;    // a command a commander obeys; four-character ids for the application's own
typedef SInt32 PaneIDT;     // id of a pane inside its window's layout
typedef FourCharCode ClassIDT;  // id under which a pane class is registered
typedef SInt16 ResIDT;      // id of a layout, menu or string-list resource
typedef UInt32 TableIndexT; // 1-based row or column of a table; 0 stands for none

// Framework commands and messages.
enum : CommandT {
    cmd_Nothing = 0,
    cmd_About = 1,
    cmd_New = 2,
    cmd_Open = 3,
    cmd_Close = 4,
    cmd_Save = 5,
    cmd_SaveAs = 6,
    cmd_Revert = 7,
    cmd_PageSetup = 8,
    cmd_Print = 9,
    cmd_Quit = 11,
    cmd_Undo = 12,
    cmd_Cut = 13,
    cmd_Copy = 14,
    cmd_Paste = 15,
    cmd_Clear = 16,
    cmd_SelectAll = 17,
    cmd_Preferences = 27,
    msg_TabSelect = 201,  // tab-focus query: may the pane take the keyboard focus
    msg_KeyPress = 814,   // a key typed into a pane, as its attachments see it
};

// Answers of modal dialogs.
enum : MessageT {
    msg_Nothing = 0,
    msg_OK = 900,
    msg_Cancel = 901,
};

// A point of a pane's image in pixels (the image may be taller than 32767).
struct SPoint32 {
    SInt32 h = 0;
    SInt32 v = 0;
};

inline bool PointInRect(SPoint32 point, const Rect& rect)
{
    return point.h >= rect.left && point.h < rect.right && point.v >= rect.top && point.v < rect.bottom;
}
