/*
 * Adds up the space that the host's bars take at the top and left of a window, then takes away the
 * scroll position and, in mode 4, the page margins. The scroll position comes from the scroll bar
 * controls before version 55 and from the Cocoa window from then on. Carbon scroll values and
 * margins that cannot be read count as zero, and GetWindowContentOffset still returns true.
 */
#include "TRHostWindows.h"

#include "TRHostState.h"
#include "fmx/AppShim.h"
#include "mac/Controls.h"
#include "mac/MacWindows.h"
#include "mac/Printing.h"

namespace {

struct ScrollPosition {
    SInt32 v = 0, h = 0;
};

SInt32 ValueOfControlAt(WindowRef window, Point where)
{
    ControlPartCode part = kControlNoPart;
    ControlRef control = FindControlUnderMouse(where, window, &part);
    return control ? GetControl32BitValue(control) : 0;
}

// Before version 55 the host's scroll bars sit along the bottom and right edges of the content.
ScrollPosition CarbonScrollPosition(WindowRef window)
{
    ScrollPosition position;
    Rect content{};
    if (GetWindowBounds(window, kWindowContentRgn, &content) != noErr)
        return position;
    const int width = content.right - content.left, height = content.bottom - content.top;
    // Point takes v before h. In a window 800 wide and 600 high this probes v 588, h 465 on the
    // bottom bar, and the next line v 300, h 788 on the right one.
    position.h = ValueOfControlAt(window, Point{SInt16(height - 12), SInt16((width + 130) / 2)});
    position.v = ValueOfControlAt(window, Point{SInt16(height / 2), SInt16(width - 12)});
    return position;
}

ScrollPosition CocoaScrollPosition(WindowRef window)
{
    int16_t position[2] = {0, 0};  // vertical, horizontal
    fmx::ShimGetCocoaWindowScrollPosition(window, position);
    return ScrollPosition{position[0], position[1]};
}

// The left and top margins of the default page; false when the printing system cannot tell.
bool DefaultPageMargins(int& left, int& top)
{
    PMPageFormat format = nullptr;
    PMPrintSession session = nullptr;
    PMRect paper{}, page{};
    bool ok = PMCreatePageFormat(&format) == noErr && PMCreateSession(&session) == noErr &&
              PMSessionDefaultPageFormat(session, format) == noErr &&
              PMGetUnadjustedPaperRect(format, &paper) == noErr && PMGetUnadjustedPageRect(format, &page) == noErr;
    if (format)
        PMRelease(format);
    if (session)
        PMRelease(session);
    if (ok) {
        // The paper rectangle is measured from the page's corner: a paper left of -18 and a page
        // left of 0 give a margin of 18.
        left = int(page.left - paper.left);
        top = int(page.top - paper.top);
    }
    return ok;
}

}  // namespace

bool GetWindowContentOffset(WindowRef window, int32_t mode, Point& offset)
{
    const int16_t version = TRHostVersion();
    int v = 0, h = 0;
    if (IsStatusAreaVisible()) {
        if (version >= 54)
            v += 80;  // the status toolbar above the content
        else
            h += 70;  // the status area at the left
    }
    if (IsFormattingBarVisible())
        v += 25;
    const ScrollPosition scroll = version < 55 ? CarbonScrollPosition(window) : CocoaScrollPosition(window);
    // In version 55 with both bars shown and a scroll of v 40, h 10, the offset is v 80 + 25 - 40
    // = 65 and h -10.
    h -= scroll.h;
    v -= scroll.v;
    int left = 0, top = 0;
    if (mode == 4 && DefaultPageMargins(left, top)) {
        h -= left;
        v -= top;
    }
    offset.v = SInt16(v);
    offset.h = SInt16(h);
    return true;
}
