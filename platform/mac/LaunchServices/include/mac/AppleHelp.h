// The Help Viewer: opening a help book at a page or an anchor.
#pragma once

#include <mac/CFString.h>
#include <mac/MacTypes.h>

// Shows the book (by its title) at a page and anchor, each of them optional.
OSStatus AHGotoPage(CFStringRef bookname, CFStringRef path, CFStringRef anchor);
// Shows the place of an anchor in the book (all books when null).
OSStatus AHLookupAnchor(CFStringRef bookname, CFStringRef anchor);
