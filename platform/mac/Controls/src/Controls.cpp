// Controls are records in one list, the newest frontmost.
#include <algorithm>
#include <vector>

#include "mac/Controls.h"
#include "mac/MacWindows.h"
#include "mac/testing/Controls.h"

namespace {

// Keeps controls as heap records in one list shared by the windows and hands out their addresses
// as opaque references. Functions that take a reference look it up in the list first, so null or a
// disposed control is ignored or reads as 0. Creation appends and hit testing walks backwards, so
// the newest control wins where two overlap.
struct ControlRecord {
    WindowRef window;
    Rect bounds;
    // Value stays within minimum and maximum: creation and SetControl32BitValue both go through
    // Clamp.
    SInt32 value, minimum, maximum;
    bool visible = true;
};

std::vector<ControlRecord*>& List()
{
    static auto* list = new std::vector<ControlRecord*>;  // oldest first
    return *list;
}

// Compares addresses without following them, so a reference not in the list gives null.
ControlRecord* Rec(ControlRef c)
{
    auto& list = List();
    auto* r = reinterpret_cast<ControlRecord*>(c);
    return std::find(list.begin(), list.end(), r) != list.end() ? r : nullptr;
}

// With a range of 0 to 200, 500 becomes 200 and -5 becomes 0.
SInt32 Clamp(const ControlRecord& r, SInt32 value) { return std::max(r.minimum, std::min(r.maximum, value)); }

}  // namespace

extern "C" {

OSStatus CreateScrollBarControl(WindowRef window, const Rect* boundsRect, SInt32 value, SInt32 minimum,
                                SInt32 maximum, SInt32, Boolean, ControlActionUPP, ControlRef* outControl)
{
    if (!outControl || !boundsRect)
        return paramErr;
    *outControl = nullptr;
    if (!IsValidWindowPtr(window))
        return errInvalidWindowRefForControl;
    // A maximum below the minimum is raised to it, so 10 to 5 becomes 10 to 10. Value is set once
    // the range is known.
    auto* r = new ControlRecord{window, *boundsRect, 0, minimum, std::max(minimum, maximum)};
    r->value = Clamp(*r, value);
    List().push_back(r);
    *outControl = reinterpret_cast<ControlRef>(r);
    return noErr;
}

void DisposeControl(ControlRef control)
{
    if (ControlRecord* r = Rec(control)) {
        List().erase(std::find(List().begin(), List().end(), r));
        delete r;
    }
}

ControlRef FindControlUnderMouse(Point inWhere, WindowRef inWindow, ControlPartCode* outPart)
{
    if (outPart)
        *outPart = kControlNoPart;
    if (!IsValidWindowPtr(inWindow))
        return nullptr;
    auto& list = List();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        ControlRecord* r = *it;
        // PtInRect leaves out the bottom and right edges, so adjoining controls do not share a
        // point.
        if (r->window == inWindow && r->visible && PtInRect(inWhere, &r->bounds)) {
            if (outPart)
                *outPart = kControlIndicatorPart;
            return reinterpret_cast<ControlRef>(r);
        }
    }
    return nullptr;
}

SInt32 GetControl32BitValue(ControlRef control)
{
    ControlRecord* r = Rec(control);
    return r ? r->value : 0;
}

void SetControl32BitValue(ControlRef control, SInt32 value)
{
    if (ControlRecord* r = Rec(control))
        r->value = Clamp(*r, value);
}

void HideControl(ControlRef control)
{
    if (ControlRecord* r = Rec(control))
        r->visible = false;
}

void ShowControl(ControlRef control)
{
    if (ControlRecord* r = Rec(control))
        r->visible = true;
}

}  // extern "C"

namespace mac::testing {

size_t ControlCount() { return List().size(); }

void DisposeAllControls()
{
    for (ControlRecord* r : List())
        delete r;
    // Drops the freed addresses, so that later lookups cannot find them.
    List().clear();
}

}  // namespace mac::testing
