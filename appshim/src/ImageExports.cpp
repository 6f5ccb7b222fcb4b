// EXIF data of image files as texts: numbers by their string value, arrays flattened.
#include <charconv>
#include <string>

#include "Shim.h"
#include "mac/CFNumber.h"

namespace {

// A number's string value: integers in full, other values in their shortest exact form.
CFStringRef CopyNumberString(CFNumberRef number)
{
    char buffer[64];
    std::to_chars_result end{};
    if (CFNumberIsFloatType(number)) {
        double value = 0;
        CFNumberGetValue(number, kCFNumberDoubleType, &value);
        end = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    } else {
        long long value = 0;
        CFNumberGetValue(number, kCFNumberLongLongType, &value);
        end = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    }
    *end.ptr = 0;
    return CFStringCreateWithCString(nullptr, buffer, kCFStringEncodingUTF8);
}

// The text a value stands for: a new string, or null for a kind that has none.
CFStringRef CopyValueString(CFTypeRef value)
{
    if (!value)
        return nullptr;
    CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID())
        return static_cast<CFStringRef>(CFRetain(value));
    if (type == CFNumberGetTypeID())
        return CopyNumberString(static_cast<CFNumberRef>(value));
    if (type == CFArrayGetTypeID())
        return NSArrayToNSString(static_cast<CFArrayRef>(value));
    return nullptr;
}

struct ExifCopy {
    CFMutableDictionaryRef into;
};

void StoreProperty(const void* key, const void* value, void* context)
{
    auto* copy = static_cast<ExifCopy*>(context);
    if (CFStringRef text = CopyValueString(value)) {
        CFDictionarySetValue(copy->into, key, text);
        CFRelease(text);
    }
}

}  // namespace

extern "C" {

SHIM_EXPORT CFStringRef NSArrayToNSString(CFArrayRef array)
{
    CFMutableStringRef out = CFStringCreateMutable(nullptr, 0);
    for (CFIndex i = 0; array && i < CFArrayGetCount(array); ++i) {
        if (CFStringRef text = CopyValueString(CFArrayGetValueAtIndex(array, i))) {
            CFStringAppend(out, text);
            CFStringAppendCString(out, ".", kCFStringEncodingUTF8);
            CFRelease(text);
        }
    }
    return out;
}

SHIM_EXPORT void GetEXIFInfo(const char* path, CFMutableDictionaryRef info)
{
    if (!path || !info)
        return;
    CFDictionaryRef exif = appkit::CopyImageEXIFProperties(path);
    if (!exif)
        return;
    ExifCopy copy{info};
    CFDictionaryApplyFunction(exif, StoreProperty, &copy);
    CFRelease(exif);
}

}  // extern "C"
