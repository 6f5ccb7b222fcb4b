// The drawing calls that are bound at run time by name: images over data providers, the
// device RGB colour space and a few context operations. Here they are recording stubs; see
// mac/testing/Graphics.h.
#pragma once

#include <mac/MacTypes.h>

#include <cstddef>

typedef double CGFloat;
struct CGPoint {
    CGFloat x;
    CGFloat y;
};
struct CGSize {
    CGFloat width;
    CGFloat height;
};
struct CGRect {
    CGPoint origin;
    CGSize size;
};

typedef struct CGImage* CGImageRef;
typedef struct CGDataProvider* CGDataProviderRef;
typedef struct CGColorSpace* CGColorSpaceRef;
typedef struct CGContext* CGContextRef;
typedef UInt32 CGBitmapInfo;
typedef SInt32 CGColorRenderingIntent;
enum : CGColorRenderingIntent { kCGRenderingIntentDefault = 0 };

// Called when a direct provider is released, to free the caller's bytes.
typedef void (*CGDataProviderReleaseDataCallback)(void* info, const void* data, size_t size);
// A sequential provider: read, skip, rewind, and release when the provider goes.
struct CGDataProviderCallbacks {
    size_t (*getBytes)(void* info, void* buffer, size_t count);
    void (*skipBytes)(void* info, size_t count);
    void (*rewind)(void* info);
    void (*releaseProvider)(void* info);
};

extern "C" {

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent);
void CGImageRelease(CGImageRef image);
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData);
CGDataProviderRef CGDataProviderCreate(void* info, const CGDataProviderCallbacks* callbacks);
void CGDataProviderRelease(CGDataProviderRef provider);
CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void);
void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextRelease(CGContextRef context);
void CGContextFlush(CGContextRef context);

}  // extern "C"
