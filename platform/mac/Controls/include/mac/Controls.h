// The Control Manager: controls of a window in the window's content coordinates (the content's
// top-left corner is 0, 0); only scroll bars are made here.
#pragma once

#include "mac/MacTypes.h"

typedef struct OpaqueControlRef* ControlRef;
typedef SInt16 ControlPartCode;
typedef void* ControlActionUPP;

enum : ControlPartCode { kControlNoPart = 0, kControlIndicatorPart = 129 };
enum : OSStatus { errInvalidWindowRefForControl = -30591 };

extern "C" {

// A visible scroll bar with its value clamped to minimum..maximum.
OSStatus CreateScrollBarControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum,
                                SInt32 maximum, SInt32 viewSize, Boolean liveTracking, ControlActionUPP liveTrackingProc,
                                ControlRef* outControl);
void DisposeControl(ControlRef control);
// The frontmost visible control of the window under a content point (its bottom and right edges
// excluded), or null; *outPart is the indicator part for a control, else no part.
ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart);
SInt32 GetControl32BitValue(ControlRef control);
// Clamped to the control's minimum and maximum.
void SetControl32BitValue(ControlRef control, SInt32 value);
void HideControl(ControlRef control);
void ShowControl(ControlRef control);

}  // extern "C"
