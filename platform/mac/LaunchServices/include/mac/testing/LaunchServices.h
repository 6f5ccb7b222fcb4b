// Test side of Launch Services: the requests made, the applications that open documents (by
// name extension or by creator) and failures to answer.
#pragma once

#include <mac/LaunchServices.h>

#include <string>
#include <vector>

namespace mac::testing {

struct LaunchRecord {
    std::string application;         // POSIX path of the application that opened
    std::vector<std::string> items;  // POSIX paths of the items opened
    std::string url;                 // the URL of an LSOpenCFURLRef request
    LSLaunchFlags flags = 0;
};

const std::vector<LaunchRecord>& Launches();
// Documents with this extension ("txt") or creator open with the application at appPath.
void SetApplicationForExtension(const std::string& extension, const std::string& appPath);
void SetApplicationForCreator(OSType creator, const std::string& appPath);
// The next open request fails with this result and records nothing.
void FailNextLaunch(OSStatus error);
void ResetLaunchServices();

}  // namespace mac::testing
