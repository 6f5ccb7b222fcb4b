// What an outline pane offers the toolkit binding that shows it: the look of each exposed row,
// and the clicks and keys the binding reports.
#pragma once

#include "pp/LCommander.h"
#include "pp/LHierarchyTable.h"

#include <functional>
#include <string>

// What the binding draws for one exposed row, in frame coordinates.
struct SOutlineCellLook {
    Rect cell{};
    bool collapsible = false;
    bool expanded = false;
    Rect triangle{};   // meaningful for collapsible rows
    short iconID = 0;  // 0: no icon
    Rect icon{};       // 16 x 16 box
    SInt32 textLeft = 0;
    std::string text;
    bool selected = false;
};

// A mouse press as the binding reports it.
struct SMouseDown {
    SPoint32 where;       // frame coordinates
    UInt16 clickCount = 1;
    bool option = false;  // deep collapse or expand on a triangle
};

// Follows the mouse from a press inside a disclosure triangle until the button is released;
// answers whether it was released inside `rect`. The binding supplies it.
using DropFlagTracker = std::function<bool(const Rect& rect, SPoint32 pressed)>;

class LOutlineClient {
public:
    virtual ~LOutlineClient() = default;

    virtual LHierarchyTable& GetOutlineTable() = 0;
    virtual SOutlineCellLook GetCellLook(TableIndexT exposedRow) const = 0;
    // Whether the point lies in the disclosure triangle of a collapsible row.
    virtual bool IsOnDropFlag(SPoint32 where) const = 0;
    virtual void ClickSelf(const SMouseDown& click) = 0;
    virtual Boolean HandleKeyPress(const SKeyEvent& key) = 0;
    virtual void SetDropFlagTracker(DropFlagTracker tracker) = 0;
};
