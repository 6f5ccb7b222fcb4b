/*
 * Forwards calls to system functions and constants that are looked up by name at run time, so a
 * symbol the system lacks shows up as a null pointer here instead of an unresolved link. Each
 * forwarder keeps its lookup in a function-local static, which is filled on the first call and
 * reused after that. When the symbol is missing, functions that return an object give null, void
 * functions do nothing, and SetFrontProcessWithOptions gives paramErr.
 */
#include "kstd/mac/macho_support.h"

#include <dlfcn.h>

namespace {

// The system function or data of that name, or null.
template <class T>
T Bind(const char* name) {
    // RTLD_DEFAULT searches the images already loaded in the process; no library is opened here,
    // so a framework that is not loaded counts as missing.
    return reinterpret_cast<T>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

// Each forwarder binds its function once and calls it when the system has it.
#define KSTD_BIND(name) static const auto bound = Bind<decltype(&::name)>(#name)

namespace MachoSupport {

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent) {
    // The macro takes its type from the global declaration through ::, because the plain name here
    // means the forwarder itself. decltype does not evaluate its operand, so the system function
    // is not referenced at link time.
    KSTD_BIND(CGImageCreate);
    return bound ? bound(width, height, bitsPerComponent, bitsPerPixel, bytesPerRow, space, bitmapInfo, provider,
                         decode, shouldInterpolate, intent)
                 : nullptr;
}

void CGImageRelease(CGImageRef image) {
    KSTD_BIND(CGImageRelease);
    if (bound) bound(image);
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData) {
    KSTD_BIND(CGDataProviderCreateWithData);
    // If the function is missing, releaseData is not called, and the caller still has to free the
    // data when it gets null.
    return bound ? bound(info, data, size, releaseData) : nullptr;
}

CGDataProviderRef CGDataProviderCreate(void* info, const CGDataProviderCallbacks* callbacks) {
    KSTD_BIND(CGDataProviderCreate);
    return bound ? bound(info, callbacks) : nullptr;
}

void CGDataProviderRelease(CGDataProviderRef provider) {
    KSTD_BIND(CGDataProviderRelease);
    if (bound) bound(provider);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB() {
    KSTD_BIND(CGColorSpaceCreateDeviceRGB);
    return bound ? bound() : nullptr;
}

void CGContextClipToRect(CGContextRef context, CGRect rect) {
    KSTD_BIND(CGContextClipToRect);
    if (bound) bound(context, rect);
}

void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image) {
    KSTD_BIND(CGContextDrawImage);
    if (bound) bound(context, rect, image);
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
    KSTD_BIND(CGContextFillRect);
    if (bound) bound(context, rect);
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    KSTD_BIND(CGContextSetRGBFillColor);
    if (bound) bound(context, red, green, blue, alpha);
}

void CGContextRelease(CGContextRef context) {
    KSTD_BIND(CGContextRelease);
    if (bound) bound(context);
}

void CGContextFlush(CGContextRef context) {
    KSTD_BIND(CGContextFlush);
    if (bound) bound(context);
}

OSStatus SetFrontProcessWithOptions(const ProcessSerialNumber* process, OptionBits options) {
    KSTD_BIND(SetFrontProcessWithOptions);
    // Here a missing function is an error code, so a caller that tests for noErr does not take it
    // for success.
    return bound ? bound(process, options) : OSStatus(paramErr);
}

CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef tagClass, CFStringRef tag, CFStringRef conformingTo) {
    KSTD_BIND(UTTypeCreatePreferredIdentifierForTag);
    return bound ? bound(tagClass, tag, conformingTo) : nullptr;
}

CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef identifier, CFStringRef tagClass) {
    KSTD_BIND(UTTypeCopyPreferredTagWithClass);
    return bound ? bound(identifier, tagClass) : nullptr;
}

CFStringRef kUTTagClassMIMEType() {
    // This symbol is a variable, not a function: the lookup gives the address of a CFStringRef,
    // which has to be read once more to get the string.
    static const auto bound = Bind<const CFStringRef*>("kUTTagClassMIMEType");
    return bound ? *bound : nullptr;
}

CFStringRef kUTTagClassFilenameExtension() {
    static const auto bound = Bind<const CFStringRef*>("kUTTagClassFilenameExtension");
    return bound ? *bound : nullptr;
}

}  // namespace MachoSupport
