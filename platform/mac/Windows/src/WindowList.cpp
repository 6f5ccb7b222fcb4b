// Windows are records in the low heap, kept in one front-to-back list.
#include <cstdio>
#include <iterator>
#include <list>
#include <new>
#include <string>
#include <unordered_map>

#include "mac/MacWindows.h"
#include "mac/Memory.h"
#include "mac/testing/MacWindows.h"

// The event layer, when the program has one, drops a window's event target with the window.
namespace macevents {
// Being weak, the function has a null address when no event layer is linked in, so it must be
// tested before it is called.
void DisposeWindowEventTarget(WindowRef window) __attribute__((weak));
}

namespace {

// A WindowRef is the address of one of these records. New windows start hidden and unhighlighted,
// with kind 8.
struct WindowRecord {
    WindowClass windowClass = 0;
    WindowAttributes attributes = 0;
    Rect bounds{};
    SInt16 kind = 8;
    SRefCon refCon = nullptr;
    bool visible = false, collapsed = false, zoomed = false, hilited = false, dialog = false;
    std::u16string title;
};

// Front first; each live record knows its place, so that a handle is checked and its neighbour
// found without a walk of the list.
struct WindowList {
    // List iterators survive insertions, splices and the removal of other elements, so a stored
    // place stays right while windows are reordered. Just Insert and Remove have to touch both
    // containers.
    std::list<WindowRecord*> order;
    std::unordered_map<const WindowRecord*, std::list<WindowRecord*>::iterator> places;
};

WindowList& Windows()
{
    // Not destroyed at exit, so windows can still be used or disposed of from static destructors.
    static auto* windows = new WindowList;
    return *windows;
}

std::list<WindowRecord*>& List() { return Windows().order; }

// Looks the address up without reading through it, so null, foreign and disposed references give
// null. If a new window has reused an old address, the old reference passes as the new window.
WindowRecord* Rec(WindowRef w)
{
    auto* r = reinterpret_cast<WindowRecord*>(w);
    return Windows().places.count(r) ? r : nullptr;
}

// Throws for a record that is not in the map, so call it with a record that Rec or the list
// supplied.
std::list<WindowRecord*>::iterator PlaceOf(const WindowRecord* r) { return Windows().places.at(r); }

void Insert(WindowRecord* r, std::list<WindowRecord*>::iterator before)
{
    Windows().places[r] = List().insert(before, r);
}

// The place is read from the map, so the list node is erased before the map entry.
void Remove(WindowRecord* r)
{
    List().erase(PlaceOf(r));
    Windows().places.erase(r);
}

WindowRef Ref(WindowRecord* r) { return reinterpret_cast<WindowRef>(r); }

// The shared test behind the front and next searches: kAllWindowClasses matches any class, and
// visibility counts just when asked for.
bool Matches(const WindowRecord* r, WindowClass c, bool mustBeVisible)
{
    return (c == kAllWindowClasses || r->windowClass == c) && (!mustBeVisible || r->visible);
}

// kAllWindowClasses is left out on purpose of the accepted values: it works as a search wildcard,
// and no window can be created with it.
bool KnownClass(WindowClass c)
{
    switch (c) {
    case kAlertWindowClass: case kMovableAlertWindowClass: case kModalWindowClass: case kMovableModalWindowClass:
    case kFloatingWindowClass: case kDocumentWindowClass: case kUtilityWindowClass: case kHelpWindowClass:
    case kSheetWindowClass: case kToolbarWindowClass: case kPlainWindowClass: case kOverlayWindowClass:
    case kSheetAlertWindowClass: case kAltPlainWindowClass: case kDrawerWindowClass:
        return true;
    }
    return false;
}

// Movable alerts also get the 22-unit bar. The result is used to draw the line between content and
// structure, so the bounds calls and FindWindow depend on the same numbers.
SInt16 TitleBarHeight(WindowClass c)
{
    switch (c) {
    case kDocumentWindowClass: case kMovableModalWindowClass: case kMovableAlertWindowClass:
        return 22;
    case kFloatingWindowClass: case kUtilityWindowClass:
        return 16;
    }
    return 0;
}

// The bar ends where the content starts: a document window with its content top at 100 has a bar
// from 78 to 100. For a class without a bar the rectangle is empty and PtInRect matches no point
// in it.
Rect TitleBarBounds(const WindowRecord* r)
{
    Rect bar = r->bounds;
    bar.bottom = bar.top;
    bar.top = static_cast<SInt16>(bar.top - TitleBarHeight(r->windowClass));
    return bar;
}

// Splicing relinks the existing node, so the iterator in places stays valid and needs no update. A
// window already in front stays put.
void MoveToFront(WindowRecord* r) { List().splice(List().begin(), List(), PlaceOf(r)); }

void MoveToBack(WindowRecord* r) { List().splice(List().end(), List(), PlaceOf(r)); }

}  // namespace

extern "C" {

// The new window goes to the front of the list but stays hidden, and the highlight does not move.
// Once the pointers have been checked, *outWindow is null on every failure.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow)
{
    if (!outWindow || !contentBounds)
        return paramErr;
    *outWindow = nullptr;
    if (!KnownClass(windowClass))
        return errUnrecognizedWindowClass;
    void* block = NewPtrClear(sizeof(WindowRecord));
    if (!block)
        return memFullErr;
    // The block is raw memory and the record holds a string, so the constructor must run in place.
    // DisposeWindow does the reverse by hand.
    auto* r = new (block) WindowRecord;
    r->windowClass = windowClass;
    r->attributes = attributes;
    r->bounds = *contentBounds;
    Insert(r, List().begin());
    *outWindow = Ref(r);
    return noErr;
}

// An unknown or already disposed reference is ignored, so disposing twice does no harm as long as
// the address has not been reused.
void DisposeWindow(WindowRef window)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return;
    // Called while the window is still in the list, so the event layer is given a reference that
    // still checks as valid.
    if (macevents::DisposeWindowEventTarget)
        macevents::DisposeWindowEventTarget(window);
    Remove(r);
    // The destructor frees the title's storage and must run before the block goes back to the
    // heap.
    r->~WindowRecord();
    DisposePtr(reinterpret_cast<Ptr>(r));
}

Boolean IsValidWindowPtr(WindowRef window) { return Rec(window) != nullptr; }

WindowRef FrontWindow(void) { return GetFrontWindowOfClass(kAllWindowClasses, true); }

// Hidden windows are included here, whereas FrontWindow skips them.
WindowRef GetNextWindow(WindowRef window) { return GetNextWindowOfClass(window, kAllWindowClasses, false); }

WindowRef GetFrontWindowOfClass(WindowClass windowClass, Boolean mustBeVisible)
{
    for (WindowRecord* r : List())
        if (Matches(r, windowClass, mustBeVisible))
            return Ref(r);
    return nullptr;
}

// Starts just behind the given window by way of its stored place, so the windows in front of it
// are not walked. An invalid reference and the end of the list both give null.
WindowRef GetNextWindowOfClass(WindowRef inWindow, WindowClass windowClass, Boolean mustBeVisible)
{
    WindowRecord* r = Rec(inWindow);
    if (!r)
        return nullptr;
    auto& list = List();
    for (auto it = std::next(PlaceOf(r)); it != list.end(); ++it)
        if (Matches(*it, windowClass, mustBeVisible))
            return Ref(*it);
    return nullptr;
}

void SelectWindow(WindowRef window)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return;
    // Clears every highlight, not just the front window's, because HiliteWindow can have set
    // several. The selected window is then the one left highlighted.
    for (WindowRecord* other : List())
        other->hilited = false;
    MoveToFront(r);
    r->hilited = true;
}

// Changes the order alone; the highlight stays where it was, unlike in SelectWindow.
void BringToFront(WindowRef window)
{
    if (WindowRecord* r = Rec(window))
        MoveToFront(r);
}

void SendBehind(WindowRef window, WindowRef behindWindow)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return;
    // Null, an invalid reference and the window itself all lead to the back of the list.
    WindowRecord* behind = Rec(behindWindow);
    if (!behind || behind == r) {
        MoveToBack(r);
        return;
    }
    // Splice inserts before the given position, hence the step past behind. With the order A, B,
    // C, sending A behind B gives B, A, C; a window already directly behind stays in place.
    List().splice(std::next(PlaceOf(behind)), List(), PlaceOf(r));
}

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    if (!outClass)
        return paramErr;
    *outClass = r->windowClass;
    return noErr;
}

// Zero stands for an invalid window, though SetWindowKind can store 0 as well; a new window
// answers 8.
SInt16 GetWindowKind(WindowRef window)
{
    WindowRecord* r = Rec(window);
    return r ? r->kind : 0;
}

void SetWindowKind(WindowRef window, SInt16 kind)
{
    if (WindowRecord* r = Rec(window))
        r->kind = kind;
}

SRefCon GetWRefCon(WindowRef window)
{
    WindowRecord* r = Rec(window);
    return r ? r->refCon : 0;
}

void SetWRefCon(WindowRef window, SRefCon data)
{
    if (WindowRecord* r = Rec(window))
        r->refCon = data;
}

DialogRef GetDialogFromWindow(WindowRef window)
{
    WindowRecord* r = Rec(window);
    // The dialog reference is the window's own address under another type, so it lives exactly as
    // long as the window.
    return r && r->dialog ? reinterpret_cast<DialogRef>(r) : nullptr;
}

Boolean IsWindowVisible(WindowRef window)
{
    WindowRecord* r = Rec(window);
    return r && r->visible;
}

void ShowWindow(WindowRef window)
{
    if (WindowRecord* r = Rec(window))
        r->visible = true;
}

void HideWindow(WindowRef window)
{
    if (WindowRecord* r = Rec(window))
        r->visible = false;
}

Boolean IsWindowCollapsed(WindowRef window)
{
    WindowRecord* r = Rec(window);
    return r && r->collapsed;
}

// Collapsing does not touch visibility: FrontWindow can still answer a collapsed window, while
// FindWindow passes over it.
OSStatus CollapseWindow(WindowRef window, Boolean collapse)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    r->collapsed = collapse;
    return noErr;
}

// The ideal size is ignored. For a valid window the current bounds are stored as the standard
// state even when the answer is false.
Boolean IsWindowInStandardState(WindowRef window, const Point*, Rect* idealStandardState)
{
    WindowRecord* r = Rec(window);
    if (r && idealStandardState)
        *idealStandardState = r->bounds;
    return r && r->zoomed;
}

Boolean IsWindowHilited(WindowRef window)
{
    WindowRecord* r = Rec(window);
    return r && r->hilited;
}

void HiliteWindow(WindowRef window, Boolean fHilite)
{
    if (WindowRecord* r = Rec(window))
        r->hilited = fHilite;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    if (!outAttributes)
        return paramErr;
    *outAttributes = r->attributes;
    return noErr;
}

OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                WindowAttributes clearTheseAttributes)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    // A bit both set and cleared has no clear meaning, so the call is refused before anything
    // changes.
    if (setTheseAttributes & clearTheseAttributes)
        return paramErr;
    // Bits named in neither mask keep their value: clearing 0x1 from 0x1F leaves 0x1E.
    r->attributes = (r->attributes | setTheseAttributes) & ~clearTheseAttributes;
    return noErr;
}

OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    if (!globalBounds)
        return paramErr;
    switch (regionCode) {
    case kWindowContentRgn:
        *globalBounds = r->bounds;
        return noErr;
    case kWindowTitleBarRgn:
    case kWindowDragRgn:
        *globalBounds = TitleBarBounds(r);
        return noErr;
    case kWindowStructureRgn:
        *globalBounds = r->bounds;
        // Only the top differs from the content: 100 becomes 78 for a document window, and is
        // unchanged for a class without a title bar.
        globalBounds->top = TitleBarBounds(r).top;
        return noErr;
    }
    return errWindowRegionCodeInvalid;
}

OSStatus SetWindowBounds(WindowRef window, WindowRegionCode regionCode, const Rect* globalBounds)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    if (!globalBounds)
        return paramErr;
    // Title bar and drag regions can be read but not set, since they follow from the content
    // bounds and the class.
    if (regionCode != kWindowContentRgn && regionCode != kWindowStructureRgn)
        return errWindowRegionCodeInvalid;
    r->bounds = *globalBounds;
    // Undoes what GetWindowBounds does for the structure region: a document window given a
    // structure top of 78 stores a content top of 100, so reading the structure back gives 78
    // again.
    if (regionCode == kWindowStructureRgn)
        r->bounds.top = static_cast<SInt16>(r->bounds.top + TitleBarHeight(r->windowClass));
    return noErr;
}

WindowPartCode FindWindow(Point thePoint, WindowRef* outWindow)
{
    if (outWindow)
        *outWindow = nullptr;
    // Tested before any window, so rows 0 to 21 belong to the menu bar even where a window reaches
    // under it, and *outWindow stays null.
    if (thePoint.v >= 0 && thePoint.v < kMenuBarHeight)
        return inMenuBar;
    // The list runs front to back, so the first window hit is the one on top.
    for (WindowRecord* r : List()) {
        if (!r->visible || r->collapsed)
            continue;
        const Rect bar = TitleBarBounds(r);
        // Within this loop inDesk means that the point missed both parts of this window and the
        // search goes on behind it.
        WindowPartCode part = PtInRect(thePoint, &r->bounds) ? inContent : PtInRect(thePoint, &bar) ? inDrag : inDesk;
        if (part != inDesk) {
            if (outWindow)
                *outWindow = Ref(r);
            return part;
        }
    }
    return inDesk;
}

Boolean PtInRect(Point pt, const Rect* r)
{
    // With the bottom edge excluded, row 100 belongs to content starting at 100 and not to the bar
    // ending there, so the two cannot both match. A null rectangle contains nothing.
    return r && pt.v >= r->top && pt.v < r->bottom && pt.h >= r->left && pt.h < r->right;
}

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    if (!title)
        return paramErr;
    // The string is sized before the copy because CFStringGetCharacters writes straight into its
    // buffer. Lengths count UTF-16 units, so a character outside the basic plane takes two.
    r->title.assign(size_t(CFStringGetLength(title)), u'\0');
    CFStringGetCharacters(title, CFRangeMake(0, CFIndex(r->title.size())), reinterpret_cast<UniChar*>(r->title.data()));
    return noErr;
}

// Builds a new string on each call, which the caller must release; later title changes do not
// affect it.
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle)
{
    WindowRecord* r = Rec(window);
    if (!r)
        return errInvalidWindowRef;
    if (!outTitle)
        return paramErr;
    *outTitle = CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(r->title.data()),
                                             CFIndex(r->title.size()));
    return noErr;
}

}  // extern "C"

namespace mac::testing {

void SetWindowIsDialog(WindowRef window, bool isDialog)
{
    if (WindowRecord* r = Rec(window))
        r->dialog = isDialog;
}

void SetWindowZoomed(WindowRef window, bool zoomed)
{
    if (WindowRecord* r = Rec(window))
        r->zoomed = zoomed;
}

void DisposeAllWindows()
{
    // Takes the front window afresh each time, since DisposeWindow removes it from the list and
    // would invalidate an iterator held across the call.
    while (!List().empty())
        DisposeWindow(Ref(List().front()));
}

std::string DumpWindowList()
{
    std::string out;
    for (WindowRecord* r : List()) {
        std::string title;
        for (char16_t c : r->title)
            title += c < 0x80 ? char(c) : '?';
        char line[256];
        std::snprintf(line, sizeof line, "\"%s\" class %u kind %d refcon %lX%s%s%s%s%s attrs %X\n", title.c_str(),
                      unsigned(r->windowClass), int(r->kind), long(reinterpret_cast<intptr_t>(r->refCon)), r->visible ? " visible" : "",
                      r->collapsed ? " collapsed" : "", r->zoomed ? " zoomed" : "", r->hilited ? " hilited" : "",
                      r->dialog ? " dialog" : "", unsigned(r->attributes));
        out += line;
    }
    return out;
}

}  // namespace mac::testing
