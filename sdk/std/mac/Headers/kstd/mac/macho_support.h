// Drawing, type-identifier and front-process calls bound at run time by name: each forwards to
// the system function of the same name, found on first use. Where the system has no such
// function the call does nothing and answers null (or paramErr).
#pragma once

#include <mac/CoreGraphics.h>
#include <mac/Processes.h>
#include <mac/UTType.h>

namespace MachoSupport {

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent);
void CGImageRelease(CGImageRef image);
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData);
CGDataProviderRef CGDataProviderCreate(void* info, const CGDataProviderCallbacks* callbacks);
void CGDataProviderRelease(CGDataProviderRef provider);
CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextRelease(CGContextRef context);
void CGContextFlush(CGContextRef context);
OSStatus SetFrontProcessWithOptions(const ProcessSerialNumber* process, OptionBits options);
CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef tagClass, CFStringRef tag, CFStringRef conformingTo);
CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef identifier, CFStringRef tagClass);
// The system's tag classes; null where the system has none.
CFStringRef kUTTagClassMIMEType();
CFStringRef kUTTagClassFilenameExtension();

}  // namespace MachoSupport
