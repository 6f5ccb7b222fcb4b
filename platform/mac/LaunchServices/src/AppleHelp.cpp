/*
 * Stands in for the Help Viewer by keeping a list of requests instead of showing anything: both
 * entry points go through Record, and the test functions read or change the one State behind it.
 */
#include <mac/testing/AppleHelp.h>

namespace {

struct State {
    std::vector<mac::testing::HelpRequest> requests;
    OSStatus nextFailure = noErr;
};

State& Current()
{
    static State state;
    return state;
}

std::string Utf8(CFStringRef text)
{
    if (!text)
        return "";
    char buffer[1024] = {};
    return CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "";
}

OSStatus Record(const char* call, CFStringRef book, CFStringRef page, CFStringRef anchor)
{
    // The injected failure is taken before the arguments are checked, and clearing it makes it hit
    // one request only. A lookup with a null anchor returns before this point and leaves it
    // pending.
    if (OSStatus failure = Current().nextFailure) {
        Current().nextFailure = noErr;
        return failure;
    }
    if (!anchor && !book && !page)
        return paramErr;
    Current().requests.push_back({call, Utf8(book), Utf8(page), Utf8(anchor)});
    return noErr;
}

}  // namespace

OSStatus AHGotoPage(CFStringRef bookname, CFStringRef path, CFStringRef anchor)
{
    return Record("AHGotoPage", bookname, path, anchor);
}

OSStatus AHLookupAnchor(CFStringRef bookname, CFStringRef anchor)
{
    if (!anchor)
        return paramErr;
    return Record("AHLookupAnchor", bookname, nullptr, anchor);
}

namespace mac::testing {

const std::vector<HelpRequest>& HelpRequests() { return Current().requests; }
void FailNextHelpRequest(OSStatus error) { Current().nextFailure = error; }
// Replacing the whole state also drops a pending failure.
void ResetHelpViewer() { Current() = State{}; }

}  // namespace mac::testing
