// The CFBundle calls over the bundle registry.
#include "Bundle.h"

#include <unistd.h>

#include <climits>
#include "mac/testing/CFBundle.h"

using cfbundle::Bundle;

namespace {

// Callers take a null result as no bundle and return null or false, except
// CFBundleCopyLocalizedString, which still falls back to the given value or key.
Bundle* Get(CFBundleRef ref, const char* function) { return cf::cast<Bundle>(ref, function); }

CFBundleRef Ref(Bundle* b) { return cf::toRef<CFBundleRef>(b); }

CFURLRef DirectoryURL(const std::string& path)
{
    // The final true marks a directory, so the URL ends in a slash and relative URLs resolve
    // inside the folder rather than beside it.
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
                                                   CFIndex(path.size()), true);
}

CFURLRef RelativeURL(Bundle* b, const char* relative)
{
    CFURLRef base = DirectoryURL(b->Path());
    CFStringRef rel = cfbundle::MakeString(relative);
    // The new URL keeps its own hold on the base, so both local references can be released. The
    // result stays relative to the bundle URL instead of being flattened to an absolute path.
    CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, rel, base);
    CFRelease(rel);
    CFRelease(base);
    return url;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

extern "C" {

const CFStringRef kCFBundleInfoDictionaryVersionKey = CFSTR("CFBundleInfoDictionaryVersion");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");

CFTypeID CFBundleGetTypeID(void) { return Bundle::staticTypeID(); }

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    if (!bundleURL) {
        cf::reportMisuse("CFBundleCreate", "null URL");
        return nullptr;
    }
    char path[PATH_MAX];
    // Passing true resolves a relative URL against its base, giving OpenBundle an absolute path.
    if (!CFURLGetFileSystemRepresentation(bundleURL, true, reinterpret_cast<UInt8*>(path), sizeof path))
        return nullptr;
    Bundle* b = cfbundle::OpenBundle(path);
    if (!b)
        return nullptr;
    // This reference belongs to the caller. The registry keeps its own, so releasing the result
    // does not destroy the bundle.
    b->retain();
    return Ref(b);
}

CFBundleRef CFBundleGetMainBundle(void) { return Ref(cfbundle::MainBundle()); }

CFArrayRef CFBundleGetAllBundles(void)
{
    // One array serves every call and is refilled each time, so a result kept from an earlier call
    // changes too. A caller that needs a fixed list must copy it.
    static CFMutableArrayRef all = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    CFArrayRemoveAllValues(all);
    Bundle* main = cfbundle::MainBundle();
    if (main)
        CFArrayAppendValue(all, Ref(main));
    // The main bundle is already in the array, so it is skipped here. It need not be first in the
    // registry, as other bundles may have been opened before it.
    for (Bundle* b : cfbundle::AllBundles())
        if (b != main)
            CFArrayAppendValue(all, Ref(b));
    return all;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID)
{
    if (!bundleID)
        return nullptr;
    // Bundles are tried in the order they were opened, so the first of two with the same
    // identifier wins. Only opened bundles are found; the disk is not searched.
    for (Bundle* b : cfbundle::AllBundles()) {
        CFTypeRef id = CFDictionaryGetValue(b->Info(), kCFBundleIdentifierKey);
        // The value may be of any plist type; CFEqual is false when the types differ, so no type
        // check is needed.
        if (id && CFEqual(id, bundleID))
            return Ref(b);
    }
    return nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleCopyBundleURL");
    return b ? DirectoryURL(b->Path()) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleCopyExecutableURL");
    if (!b)
        return nullptr;
    // ExecutablePath only composes a name, so the file is checked before a URL is made for it.
    std::string path = b->ExecutablePath();
    if (!Exists(path))
        return nullptr;
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
                                                   CFIndex(path.size()), false);
}

CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleCopyPrivateFrameworksURL");
    return b ? RelativeURL(b, b->IsFramework() ? "Frameworks/" : "Contents/Frameworks/") : nullptr;
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleCopyResourcesDirectoryURL");
    return b ? RelativeURL(b, b->IsFramework() ? "Resources/" : "Contents/Resources/") : nullptr;
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName)
{
    Bundle* b = Get(bundle, "CFBundleCopyResourceURL");
    if (!b || !resourceName)
        return nullptr;
    std::string file = cfbundle::Utf8(resourceName);
    // An empty type counts as none, so no stray dot is added: "logo" with "png" gives "logo.png",
    // and with "" stays "logo".
    if (resourceType && CFStringGetLength(resourceType))
        file += "." + cfbundle::Utf8(resourceType);
    std::string sub = subDirName ? cfbundle::Utf8(subDirName) + "/" : "";
    // The unlocalized file wins over a localized one. The subdirectory goes inside the language
    // folder: "icons" and "logo.png" are tried as "/icons/logo.png", then
    // "/English.lproj/icons/logo.png", then "/en.lproj/icons/logo.png".
    for (const char* folder : {"/", "/English.lproj/", "/en.lproj/"}) {
        std::string path = b->ResourcesPath() + folder + sub + file;
        if (Exists(path))
            return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           reinterpret_cast<const UInt8*>(path.data()),
                                                           CFIndex(path.size()), false);
    }
    return nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleGetInfoDictionary");
    return b ? b->Info() : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
{
    Bundle* b = Get(bundle, "CFBundleGetValueForInfoDictionaryKey");
    return b && key ? CFDictionaryGetValue(b->Info(), key) : nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle)
{
    CFTypeRef id = CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleIdentifierKey);
    // Info.plist may hold another type under this key; the check keeps it from being cast to a
    // string.
    return id && CFGetTypeID(id) == CFStringGetTypeID() ? static_cast<CFStringRef>(id) : nullptr;
}

CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName)
{
    Bundle* b = Get(bundle, "CFBundleCopyLocalizedString");
    // With no key there is nothing to look up, so the value itself is returned, possibly null. It
    // is retained because the caller releases the result on every path.
    if (!key) {
        if (value)
            CFRetain(value);
        return value;
    }
    if (b) {
        // CFStringGetLength counts UTF-16 units, the same units the tables use for keys, so the
        // key is copied across without conversion.
        std::u16string k(size_t(CFStringGetLength(key)), u'\0');
        CFStringGetCharacters(key, CFRangeMake(0, CFIndex(k.size())), reinterpret_cast<UniChar*>(k.data()));
        std::string table = tableName ? cfbundle::Utf8(tableName) : "Localizable";
        if (const std::u16string* found = b->LocalizedString(table, k))
            return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(found->data()),
                                                CFIndex(found->size()));
    }
    // Reached without a bundle or without a match. Key "Open" with an empty value gives "Open";
    // with value "Open it" it gives "Open it".
    CFStringRef fallback = value && CFStringGetLength(value) ? value : key;
    CFRetain(fallback);
    return fallback;
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleLoadExecutable");
    if (!b)
        return false;
    // A loaded image is kept on the Bundle and reused by later calls. After a failure image stays
    // null, so the next call tries again. The option makes a failed load return null instead of
    // ending the process.
    if (!b->image)
        b->image = NSAddImage(b->ExecutablePath().c_str(), NSADDIMAGE_OPTION_RETURN_ON_ERROR);
    return b->image != nullptr;
}

Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle)
{
    Bundle* b = Get(bundle, "CFBundleIsExecutableLoaded");
    return b && b->image;
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    Bundle* b = Get(bundle, "CFBundleGetFunctionPointerForName");
    // Looking up a name does not load the executable; CFBundleLoadExecutable must have succeeded
    // first.
    if (!b || !b->image || !functionName)
        return nullptr;
    // Mach-O symbol names carry a leading underscore before the C name, so "main" is looked up as
    // "_main".
    std::string macName = "_" + cfbundle::Utf8(functionName);
    return NSAddressOfSymbol(NSLookupSymbolInImage(b->image, macName.c_str(), NSLOOKUPSYMBOLINIMAGE_OPTION_RETURN_ON_ERROR));
}

void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName)
{
    // Functions and data share one symbol table, so the same lookup serves both.
    return CFBundleGetFunctionPointerForName(bundle, symbolName);
}

}  // extern "C"

namespace mac::testing {

void SetMainBundlePath(const std::string& path) { cfbundle::SetMainPath(path); }

}  // namespace mac::testing
