// The printing system: a session, page formats and the session's default paper and page.
// Rectangles are in points, relative to the page's top-left corner (so the paper of a page
// with margins starts at negative values).
#pragma once

#include "mac/MacTypes.h"

typedef struct OpaquePMPrintSession* PMPrintSession;
typedef struct OpaquePMPageFormat* PMPageFormat;
typedef const void* PMObject;

struct PMRect {
    double top;
    double left;
    double bottom;
    double right;
};

enum : OSStatus { kPMInvalidParameter = paramErr, kPMInvalidPageFormat = -30875, kPMInvalidPrintSession = -30879 };

extern "C" {

OSStatus PMCreateSession(PMPrintSession* printSession);
// A page format with no paper until a session gives it its default.
OSStatus PMCreatePageFormat(PMPageFormat* pageFormat);
OSStatus PMSessionDefaultPageFormat(PMPrintSession printSession, PMPageFormat pageFormat);
OSStatus PMGetUnadjustedPaperRect(PMPageFormat pageFormat, PMRect* paperRect);
OSStatus PMGetUnadjustedPageRect(PMPageFormat pageFormat, PMRect* pageRect);
// Releases a session or a page format.
OSStatus PMRelease(PMObject object);

}  // extern "C"
