// The finder over the host process's loaded bundles and the dynamic loader.
#include <cstring>
#include <stdexcept>
#include <string>

#include "fmx/PlatSymFinder.h"
#include "mac/CFBundle.h"
#include "mac/CFURL.h"
#include "mac/DynamicLoader.h"

namespace fmx {


namespace {

// Includes the ".framework" suffix, so a library name may have at most 245 bytes.
constexpr size_t kMaxLibraryName = 255;
constexpr CFIndex kMaxPath = 1024;

// The last path component of a bundle's URL, as UTF-8.
std::string LastComponent(CFBundleRef bundle)
{
    // Stays empty when a step fails, which cannot match a folder name ending in ".framework".
    std::string name;
    CFURLRef url = CFBundleCopyBundleURL(bundle);
    if (!url)
        return name;
    if (CFStringRef last = CFURLCopyLastPathComponent(url)) {
        char buffer[kMaxPath];
        if (CFStringGetCString(last, buffer, sizeof buffer, kCFStringEncodingUTF8))
            name = buffer;
        CFRelease(last);
    }
    CFRelease(url);
    return name;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

PlatSymFinder::PlatSymFinder(const ExternCallBlock& block)
{
    CFBundleRef app = CFBundleGetMainBundle();
    CFURLRef appURL = app ? CFBundleCopyBundleURL(app) : nullptr;
    CFURLRef privateURL = app ? CFBundleCopyPrivateFrameworksURL(app) : nullptr;
    CFURLRef frameworks = nullptr;
    if (appURL && privateURL) {
        CFStringRef relative = CFURLGetString(privateURL);
        // The string may be relative to the bundle, so the bundle's URL is given as its base.
        frameworks = relative ? CFURLCreateWithString(nullptr, relative, appURL) : nullptr;
    }
    if (appURL)
        CFRelease(appURL);
    if (privateURL)
        CFRelease(privateURL);
    if (!frameworks)
        throw std::runtime_error("PlatSymFinder initialization failed");
    // The object owns this reference from here on, and the destructor releases it.
    fFrameworksURL = const_cast<void*>(static_cast<const void*>(frameworks));
    const uint32_t* words = HostCallbackWords(block);
    for (size_t i = 0; i < kHostCallbackCount; ++i)
        fCallbacks[i] = reinterpret_cast<void*>(uintptr_t(words[i]));
}

PlatSymFinder::~PlatSymFinder()
{
    for (void*& callback : fCallbacks)
        callback = nullptr;
    if (fFrameworksURL)
        CFRelease(static_cast<CFTypeRef>(fFrameworksURL));
    fLibraries.clear();
}

// The cache is keyed by the spelling asked for, and only hits are stored. A miss is searched for
// again next time, so a bundle loaded later can still be found.
void* PlatSymFinder::FindLibrary(const char* library)
{
    if (!library)
        return nullptr;
    auto cached = fLibraries.find(library);
    if (cached != fLibraries.end())
        return cached->second;
    std::string folder = std::string(library) + ".framework";
    if (folder.size() > kMaxLibraryName)
        return nullptr;
    ++fBundleSearches;
    CFArrayRef bundles = CFBundleGetAllBundles();
    CFIndex count = bundles ? CFArrayGetCount(bundles) : 0;
    for (CFIndex i = 0; i < count; ++i) {
        auto bundle = static_cast<CFBundleRef>(const_cast<void*>(CFArrayGetValueAtIndex(bundles, i)));
        if (EqualIgnoringAsciiCase(LastComponent(bundle), folder)) {
            fLibraries.emplace(library, bundle);
            return bundle;
        }
    }
    return nullptr;
}

void* PlatSymFinder::LookupSymbol(const char* library, const char* symbol)
{
    auto bundle = static_cast<CFBundleRef>(FindLibrary(library));
    if (!bundle || !symbol)
        return nullptr;
    // The result is not tested; the symbol check below decides whether the image can be used.
    CFBundleLoadExecutable(bundle);
    CFURLRef url = CFBundleCopyBundleURL(bundle);
    if (!url)
        return nullptr;
    char path[kMaxPath];
    bool ok = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), kMaxPath);
    CFRelease(url);
    if (!ok)
        return nullptr;
    // For a bundle at /F/X.framework and library X this gives /F/X.framework/Versions/A/X. The
    // caller's spelling of the library goes in as it is, although FindLibrary ignores case.
    std::string image = std::string(path) + "/Versions/A/" + library;
    if (image.size() >= size_t(kMaxPath))
        return nullptr;
    // The test must come first: binding an undefined symbol would go to the loader's error
    // handler, which by default ends the process.
    if (!NSIsSymbolNameDefinedWithHint(symbol, image.c_str()))
        return nullptr;
    return NSAddressOfSymbol(NSLookupAndBindSymbolWithHint(symbol, image.c_str()));
}

void* PlatSymFinder::FindFunction(const char* library, const char* symbolOrIndex)
{
    void* function = nullptr;
    // Compares the pointers, not the text, so callers must pass kHostCallbackLibrary itself. The
    // second argument is then an index carried in a pointer and must not be read as a string.
    if (library == kHostCallbackLibrary) {
        size_t index = reinterpret_cast<uintptr_t>(symbolOrIndex);
        if (index < kHostCallbackCount)
            function = fCallbacks[index];
    } else {
        function = LookupSymbol(library, symbolOrIndex);
    }
    if (!function)
        throw std::runtime_error("static function loading failed");
    return function;
}

MemberFunctionPtr PlatSymFinder::FindMemberFunction(const char* library, const char* symbol)
{
    MemberFunctionPtr member;
    // A missing symbol leaves a null address here, where FindFunction would throw.
    member.address = LookupSymbol(library, symbol);
    return member;
}

void* PlatSymFinder::FindDataSymbol(const char* library, const char* symbol) { return LookupSymbol(library, symbol); }

}  // namespace fmx
