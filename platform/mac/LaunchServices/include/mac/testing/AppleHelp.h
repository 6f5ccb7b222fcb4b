// Test side of the Help Viewer: the requests it was given.
#pragma once

#include <mac/AppleHelp.h>

#include <string>
#include <vector>

namespace mac::testing {

struct HelpRequest {
    std::string call;  // "AHGotoPage" or "AHLookupAnchor"
    std::string book, page, anchor;
};

const std::vector<HelpRequest>& HelpRequests();
// The next request fails with this result and records nothing.
void FailNextHelpRequest(OSStatus error);
void ResetHelpViewer();

}  // namespace mac::testing
