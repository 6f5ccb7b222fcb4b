// The disclosure triangle of a collapsible outline row.
#pragma once

#include "pp/LOutlineClient.h"

namespace FM_DropFlag {

// A press outside the rectangle answers false at once; otherwise the tracker decides whether the
// click toggles the row. With no tracker a press toggles (a click released where it began).
inline bool TrackClick(const Rect& rect, SPoint32 mouse, const DropFlagTracker& tracker)
{
    if (!PointInRect(mouse, rect))
        return false;
    return tracker ? tracker(rect, mouse) : true;
}

}  // namespace FM_DropFlag
