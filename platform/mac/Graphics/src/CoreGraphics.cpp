/*
 * Stands in for the drawing calls without drawing anything. Each call appends a line of text to
 * one log, and a shared counter follows providers, images and contexts from creation to their last
 * release. Providers are counted by reference because images hold on to them; tests read the log
 * and the counter to check call order and leaks.
 */
#include <mac/testing/Graphics.h>

#include <cstdarg>
#include <cstdio>

struct CGDataProvider {
    void* info;
    const void* data;
    size_t size;
    CGDataProviderReleaseDataCallback releaseData;
    // Empty for direct providers, as releaseData is null for sequential ones; the release code
    // tests both. The reading callbacks are stored but not called here.
    CGDataProviderCallbacks callbacks;
    int references;
};
struct CGImage {
    CGDataProviderRef provider;
    size_t width;
    size_t height;
};
struct CGColorSpace {
    int kind;
};
struct CGContext {
    int serial;
};

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

int& Live() {
    static int live = 0;
    return live;
}

// The attribute lets the compiler check arguments against the format.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
    // Longer lines are cut to 255 characters.
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Calls().push_back(line);
}

// Drops one reference and, at zero, runs the owner's callback before deleting the provider that
// holds its arguments. It records nothing, so a provider released through its image leaves no line
// of its own.
void ReleaseProvider(CGDataProviderRef provider) {
    if (!provider || --provider->references > 0) return;
    if (provider->releaseData) provider->releaseData(provider->info, provider->data, provider->size);
    if (provider->callbacks.releaseProvider) provider->callbacks.releaseProvider(provider->info);
    delete provider;
    --Live();
}

}  // namespace

// Lets other code add its own lines to the same log, in order with the drawing calls.
extern "C" void MacGraphicsRecord(const char* line) { Calls().push_back(line); }

extern "C" {

CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent) {
    Record("CGImageCreate(%zu,%zu,%zu,%zu,%zu)", width, height, bitsPerComponent, bitsPerPixel, bytesPerRow);
    // The call is already recorded, so a refused image still shows in the log.
    if (!provider || !space || width == 0 || height == 0) return nullptr;
    // The image keeps its own reference. The count goes from 1 to 2, the caller's release brings
    // it back to 1, and only CGImageRelease reaches 0 and frees the bytes.
    ++provider->references;
    ++Live();
    return new CGImage{provider, width, height};
}

void CGImageRelease(CGImageRef image) {
    Record("CGImageRelease");
    if (!image) return;
    ReleaseProvider(image->provider);
    delete image;
    --Live();
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData) {
    Record("CGDataProviderCreateWithData(%zu)", size);
    ++Live();
    return new CGDataProvider{info, data, size, releaseData, {}, 1};
}

CGDataProviderRef CGDataProviderCreate(void* info, const CGDataProviderCallbacks* callbacks) {
    Record("CGDataProviderCreate");
    if (!callbacks) return nullptr;
    ++Live();
    return new CGDataProvider{info, nullptr, 0, nullptr, *callbacks, 1};
}

void CGDataProviderRelease(CGDataProviderRef provider) {
    Record("CGDataProviderRelease");
    ReleaseProvider(provider);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void) {
    Record("CGColorSpaceCreateDeviceRGB");
    // One shared object that is neither counted as live nor released.
    static CGColorSpace deviceRGB{1};
    return &deviceRGB;
}

void CGContextClipToRect(CGContextRef context, CGRect r) {
    Record("CGContextClipToRect(%g,%g,%g,%g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContextDrawImage(CGContextRef context, CGRect r, CGImageRef image) {
    // A null image is recorded as 0x0.
    Record("CGContextDrawImage(%g,%g,%g,%g,%zux%zu)", r.origin.x, r.origin.y, r.size.width, r.size.height,
           image ? image->width : 0, image ? image->height : 0);
}

void CGContextFillRect(CGContextRef context, CGRect r) {
    Record("CGContextFillRect(%g,%g,%g,%g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    Record("CGContextSetRGBFillColor(%g,%g,%g,%g)", red, green, blue, alpha);
}

void CGContextRelease(CGContextRef context) {
    Record("CGContextRelease");
    if (!context) return;
    delete context;
    --Live();
}

void CGContextFlush(CGContextRef context) { Record("CGContextFlush"); }

}  // extern "C"

namespace mac::testing {

std::vector<std::string> GraphicsCalls() { return Calls(); }
// Clears the log only; live objects stay counted.
void ResetGraphicsCalls() { Calls().clear(); }
// The caller owns the context and gives it back with CGContextRelease, which lowers the count
// again.
CGContextRef NewGraphicsContext() {
    static int serial = 0;
    ++Live();
    return new CGContext{++serial};
}
int LiveGraphicsObjects() { return Live(); }

}  // namespace mac::testing
