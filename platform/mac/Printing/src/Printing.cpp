/*
 * Keeps sessions and page formats as heap objects listed in one set, and hands out their addresses
 * as opaque references. Calls check a reference against that set before using it, so an unknown or
 * released one gets an error. A page format starts without paper and gets a copy of the current
 * default from a session; only then can its rectangles be read. Errors injected by call name are
 * used up by the next such call that gets as far as asking for them. The state has no lock.
 */
#include <map>
#include <set>
#include <string>

#include "mac/Printing.h"
#include "mac/testing/Printing.h"

namespace {

// The paper is 774 + 18 = 792 points high and 594 + 18 = 612 wide, with the page's corner at 0, 0.
const PMRect kLetterPaper{-18, -18, 774, 594};
const PMRect kLetterPage{0, 0, 756, 576};

// One type serves both kinds of reference; the session flag tells them apart.
struct Object {
    bool session;
    bool hasPaper = false;
    PMRect paper{}, page{};
};

struct State {
    PMRect paper = kLetterPaper, page = kLetterPage;
    std::set<Object*> live;
    std::map<std::string, OSStatus> failures;
};

State& S()
{
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* state = new State;
    return *state;
}

// The error injected for a call, consumed; noErr when none.
OSStatus Injected(const char* name)
{
    auto it = S().failures.find(name);
    if (it == S().failures.end())
        return noErr;
    OSStatus error = it->second;
    S().failures.erase(it);
    return error;
}

Object* Live(const void* p, bool session)
{
    auto* o = static_cast<Object*>(const_cast<void*>(p));
    // The set is searched first, so an unknown address is never dereferenced.
    return S().live.count(o) && o->session == session ? o : nullptr;
}

template <class Ref>
OSStatus Create(const char* name, Ref* out, bool session)
{
    if (!out)
        return kPMInvalidParameter;
    *out = nullptr;
    if (OSStatus e = Injected(name))
        return e;
    auto* o = new Object{session};
    S().live.insert(o);
    *out = reinterpret_cast<Ref>(o);
    return noErr;
}

OSStatus GetRect(const char* name, PMPageFormat format, PMRect* out, bool paper)
{
    if (!out)
        return kPMInvalidParameter;
    if (OSStatus e = Injected(name))
        return e;
    Object* o = Live(format, false);
    if (!o || !o->hasPaper)
        return kPMInvalidPageFormat;
    *out = paper ? o->paper : o->page;
    return noErr;
}

}  // namespace

extern "C" {

OSStatus PMCreateSession(PMPrintSession* printSession) { return Create("PMCreateSession", printSession, true); }

OSStatus PMCreatePageFormat(PMPageFormat* pageFormat) { return Create("PMCreatePageFormat", pageFormat, false); }

OSStatus PMSessionDefaultPageFormat(PMPrintSession printSession, PMPageFormat pageFormat)
{
    if (OSStatus e = Injected("PMSessionDefaultPageFormat"))
        return e;
    if (!Live(printSession, true))
        return kPMInvalidPrintSession;
    Object* format = Live(pageFormat, false);
    if (!format)
        return kPMInvalidPageFormat;
    format->hasPaper = true;
    format->paper = S().paper;
    format->page = S().page;
    return noErr;
}

OSStatus PMGetUnadjustedPaperRect(PMPageFormat pageFormat, PMRect* paperRect)
{
    return GetRect("PMGetUnadjustedPaperRect", pageFormat, paperRect, true);
}

OSStatus PMGetUnadjustedPageRect(PMPageFormat pageFormat, PMRect* pageRect)
{
    return GetRect("PMGetUnadjustedPageRect", pageFormat, pageRect, false);
}

OSStatus PMRelease(PMObject object)
{
    auto* o = static_cast<Object*>(const_cast<void*>(object));
    // Erasing by address before the delete makes a second release fail instead of freeing twice.
    if (!S().live.erase(o))
        return kPMInvalidParameter;
    delete o;
    return noErr;
}

}  // extern "C"

namespace mac::testing {

void SetDefaultPaper(const PMRect& paper, const PMRect& page)
{
    S().paper = paper;
    S().page = page;
}

// Objects still alive are left alone, so a test can reset and then check for leaks.
void ResetPrinting()
{
    S().paper = kLetterPaper;
    S().page = kLetterPage;
    S().failures.clear();
}

void FailNextPrintingCall(const char* name, OSStatus error) { S().failures[name] = error; }

size_t LivePrintingObjects() { return S().live.size(); }

}  // namespace mac::testing
