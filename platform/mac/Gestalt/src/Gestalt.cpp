/*
 * Answers Gestalt from a map of selectors that tests can change, seeded with the system version.
 */
#include <mac/testing/Gestalt.h>

#include <map>

namespace {

std::map<OSType, SInt32>& Answers() {
    // Built on first use, so it is ready even for calls during static initialisation.
    static std::map<OSType, SInt32> answers{{gestaltSystemVersion, 0x1040}};
    return answers;
}

}  // namespace

extern "C" OSErr Gestalt(OSType selector, SInt32* response) {
    auto found = Answers().find(selector);
    // An unknown selector is reported before a null response.
    if (found == Answers().end()) return gestaltUndefSelectorErr;
    if (!response) return paramErr;
    *response = found->second;
    return noErr;
}

namespace mac::testing {

void SetGestalt(OSType selector, SInt32 value) { Answers()[selector] = value; }
void RemoveGestalt(OSType selector) { Answers().erase(selector); }
void ResetGestalt() { Answers() = {{gestaltSystemVersion, 0x1040}}; }

}  // namespace mac::testing
