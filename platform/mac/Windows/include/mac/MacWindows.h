// The Window Manager's window list: classes, kinds, reference constants, visibility, collapsed and
// zoomed states, highlight, attributes, bounds and titles. Windows live below 4 GB, so a
// WindowRef fits the host's 4-byte words.
#pragma once

#include <cstdint>

#include "mac/CFString.h"
#include "mac/MacTypes.h"

typedef UInt32 WindowClass;
typedef UInt32 WindowAttributes;
typedef UInt16 WindowRegionCode;
typedef void* SRefCon;
typedef struct OpaqueDialogPtr* DialogRef;

enum : WindowClass {
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kUtilityWindowClass = 8,
    kHelpWindowClass = 10,
    kSheetWindowClass = 11,
    kToolbarWindowClass = 12,
    kPlainWindowClass = 13,
    kOverlayWindowClass = 14,
    kSheetAlertWindowClass = 15,
    kAltPlainWindowClass = 16,
    kDrawerWindowClass = 20,
    kAllWindowClasses = 0xFFFFFFFFu,
};

enum : WindowAttributes {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowHorizontalZoomAttribute = 1u << 1,
    kWindowVerticalZoomAttribute = 1u << 2,
    kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute,
    kWindowCollapseBoxAttribute = 1u << 3,
    kWindowResizableAttribute = 1u << 4,
    kWindowStandardDocumentAttributes = kWindowCloseBoxAttribute | kWindowFullZoomAttribute |
                                        kWindowCollapseBoxAttribute | kWindowResizableAttribute,
};

// Regions of a window. The title bar sits above the content, as tall as the class's title bar
// (22 for document and movable modal windows, 16 for floating and utility ones, none otherwise); the
// structure is the title bar and the content together.
enum : WindowRegionCode {
    kWindowTitleBarRgn = 0,
    kWindowDragRgn = 5,
    kWindowStructureRgn = 32,
    kWindowContentRgn = 33,
};

// Where a global point falls, as FindWindow answers.
typedef SInt16 WindowPartCode;
enum : WindowPartCode {
    inDesk = 0,
    inNoWindow = 0,
    inMenuBar = 1,
    inContent = 3,
    inDrag = 4,
};

// The menu bar across the top of the main screen.
enum : SInt16 { kMenuBarHeight = 22 };

enum : OSStatus {
    errInvalidWindowRef = -5600,
    errWindowRegionCodeInvalid = -5601,
    errUnrecognizedWindowClass = -5602,
};

extern "C" {

// Creates a hidden window in front of the others.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow);
void DisposeWindow(WindowRef window);
Boolean IsValidWindowPtr(WindowRef window);

// The front visible window, or null.
WindowRef FrontWindow(void);
// The window behind one in the list (visible or not), or null.
WindowRef GetNextWindow(WindowRef window);
// The frontmost window of a class (kAllWindowClasses: any), optionally only visible ones.
WindowRef GetFrontWindowOfClass(WindowClass windowClass, Boolean mustBeVisible);
// The next window of a class behind one.
WindowRef GetNextWindowOfClass(WindowRef inWindow, WindowClass windowClass, Boolean mustBeVisible);
// Brings a window to the front and highlights it (the previous front window loses its highlight).
void SelectWindow(WindowRef window);
void BringToFront(WindowRef window);
// Moves a window behind another (null: to the back).
void SendBehind(WindowRef window, WindowRef behindWindow);

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass);
SInt16 GetWindowKind(WindowRef window);
void SetWindowKind(WindowRef window, SInt16 kind);
SRefCon GetWRefCon(WindowRef window);
void SetWRefCon(WindowRef window, SRefCon data);
// The dialog of a window, or null when it is not a dialog.
DialogRef GetDialogFromWindow(WindowRef window);

Boolean IsWindowVisible(WindowRef window);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
Boolean IsWindowCollapsed(WindowRef window);
OSStatus CollapseWindow(WindowRef window, Boolean collapse);
// Whether the window is in its standard (zoomed) state.
Boolean IsWindowInStandardState(WindowRef window, const Point* idealSize, Rect* idealStandardState);
Boolean IsWindowHilited(WindowRef window);
void HiliteWindow(WindowRef window, Boolean fHilite);

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes);
OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                WindowAttributes clearTheseAttributes);
// The bounds of a region (content, structure, title bar or drag region) in global coordinates.
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds);
// Moves and sizes the window by its content or structure bounds.
OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect* globalBounds);
// The part under a global point and, for a window part, the frontmost visible, uncollapsed window
// there (else null): the menu bar, a window's content, its title bar (drag), or the desk.
WindowPartCode FindWindow(Point thePoint, WindowRef* outWindow);
// Whether a point lies in a rectangle (its bottom and right edges excluded).
Boolean PtInRect(Point pt, const Rect* r);

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
// The title (retained) into *outTitle.
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle);

}  // extern "C"
