/*
 * Simulates opening documents, applications and URLs by appending a LaunchRecord to a process-wide
 * State instead of starting anything. Tests first register applications by extension or creator.
 * An open request then checks its arguments, takes any injected failure, resolves the application
 * and records the launch, so a request that fails leaves no record. Looking up an item's
 * application uses the same registrations but neither records nor takes a failure.
 */
#include <mac/testing/LaunchServices.h>

#include <mac/CFString.h>

#include <cstring>
#include <map>
#include <optional>

namespace {

struct State {
    std::vector<mac::testing::LaunchRecord> launches;
    std::map<std::string, std::string> byExtension;
    std::map<OSType, std::string> byCreator;
    OSStatus nextFailure = noErr;
};

State& Current() {
    static State state;
    return state;
}

// A reference that cannot be turned into a path gives an empty string, which ApplicationFor then
// treats as having no extension.
std::string PathOf(const FSRef& ref) {
    UInt8 path[4096];
    return FSRefMakePath(&ref, path, sizeof path) == noErr ? reinterpret_cast<char*>(path) : "";
}

// Reading the failure clears it, so it affects a single open request. Callers check their
// arguments first, so a paramErr leaves it pending for the next valid request.
OSStatus TakeFailure() {
    OSStatus failure = Current().nextFailure;
    Current().nextFailure = noErr;
    return failure;
}

// The application registered for the item's creator or name extension.
std::optional<std::string> ApplicationFor(const FSRef& item) {
    FSCatalogInfo info;
    if (FSGetCatalogInfo(&item, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr) != noErr) return std::nullopt;
    FileInfo finder;
    // The Finder info arrives as raw bytes, so it is copied into a FileInfo rather than read
    // through a cast pointer.
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    auto byCreator = Current().byCreator.find(finder.fileCreator);
    // The creator wins over the extension. A zero creator means the file has none, so it falls
    // through to the extension even if something is registered under 0.
    if (finder.fileCreator && byCreator != Current().byCreator.end()) return byCreator->second;
    std::string path = PathOf(item);
    size_t dot = path.rfind('.');
    // The dot must belong to the last path component. In "/my.dir/readme" the last dot is at 3 and
    // a slash follows it, so there is no extension; "/docs/a.txt" gives "txt".
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    auto byExtension = Current().byExtension.find(path.substr(dot + 1));
    if (byExtension == Current().byExtension.end()) return std::nullopt;
    return byExtension->second;
}

bool IsApplication(const std::string& path) {
    // The length test keeps compare from starting before the string and refuses a bare ".app",
    // which has no name before the suffix.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".app") == 0;
}

// Any failure to resolve the path becomes kLSApplicationNotFoundErr, so a registered path that
// cannot be resolved counts like no registration.
OSStatus ApplicationRef(const std::string& path, FSRef* ref) {
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), ref, nullptr) == noErr
               ? OSStatus(noErr)
               : OSStatus(kLSApplicationNotFoundErr);
}

}  // namespace

extern "C" {

OSStatus LSOpenFromRefSpec(const LSLaunchFSRefSpec* spec, FSRef* outLaunchedRef) {
    // Refuses a document count without a document array, and a request that names neither an
    // application nor a document. The code below relies on this when it reads itemRefs[0].
    if (!spec || (spec->numDocs && !spec->itemRefs) || (!spec->appRef && !spec->numDocs)) return paramErr;
    if (OSStatus failure = TakeFailure()) return failure;
    mac::testing::LaunchRecord record;
    record.flags = spec->launchFlags;
    std::vector<std::string> items;
    for (ItemCount i = 0; i < spec->numDocs; ++i) items.push_back(PathOf(spec->itemRefs[i]));
    FSRef application;
    if (spec->appRef) {
        application = *spec->appRef;
        // Items are recorded only when they are documents. An application opened as the single
        // item appears in the application field and leaves the list empty.
        record.items = items;
    } else if (items.size() == 1 && IsApplication(items[0])) {
        application = spec->itemRefs[0];  // the application itself is opened
    } else {
        auto path = ApplicationFor(spec->itemRefs[0]);
        if (!path || ApplicationRef(*path, &application) != noErr) return kLSApplicationNotFoundErr;
        record.items = items;
    }
    record.application = PathOf(application);
    Current().launches.push_back(record);
    if (outLaunchedRef) *outLaunchedRef = application;
    return noErr;
}

OSStatus LSOpenCFURLRef(CFURLRef inURL, CFURLRef* outLaunchedURL) {
    if (!inURL) return paramErr;
    if (OSStatus failure = TakeFailure()) return failure;
    mac::testing::LaunchRecord record;
    char text[4096] = "";
    CFStringGetCString(CFURLGetString(inURL), text, sizeof text, kCFStringEncodingUTF8);
    record.url = text;
    Current().launches.push_back(record);
    // No application is resolved for a URL, so a caller that asks for one gets null.
    if (outLaunchedURL) *outLaunchedURL = nullptr;
    return noErr;
}

OSStatus LSGetApplicationForItem(const FSRef* inItemRef, LSRolesMask inRoleMask, FSRef* outAppRef,
                                 CFURLRef* outAppURL) {
    // At least one output is required; both may be given.
    if (!inItemRef || (!outAppRef && !outAppURL)) return paramErr;
    auto path = ApplicationFor(*inItemRef);
    FSRef application;
    if (!path || ApplicationRef(*path, &application) != noErr) return kLSApplicationNotFoundErr;
    if (outAppRef) *outAppRef = application;
    // The caller owns the created URL. The final true marks the path as a directory, which
    // application bundles are.
    if (outAppURL)
        *outAppURL = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                             reinterpret_cast<const UInt8*>(path->c_str()),
                                                             CFIndex(path->size()), true);
    return noErr;
}

}  // extern "C"

namespace mac::testing {

const std::vector<LaunchRecord>& Launches() { return Current().launches; }
void SetApplicationForExtension(const std::string& extension, const std::string& appPath) {
    Current().byExtension[extension] = appPath;
}
void SetApplicationForCreator(OSType creator, const std::string& appPath) { Current().byCreator[creator] = appPath; }
void FailNextLaunch(OSStatus error) { Current().nextFailure = error; }
// This drops the registrations and a pending failure along with the launches, so tests must
// register their applications again.
void ResetLaunchServices() { Current() = State(); }

}  // namespace mac::testing
