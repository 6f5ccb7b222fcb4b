/*
 * Calls graphics, process and type-identifier functions through MachoSupport and checks that each
 * call arrives at the system side with its arguments intact. The test doubles keep a log of calls
 * as text, which the tests compare with the expected lines. SetUp clears these logs because they
 * are shared by the whole process.
 */
#include "kstd/mac/macho_support.h"

#include <mac/testing/CoreFoundation.h>
#include <mac/Processes.h>
#include <mac/testing/Graphics.h>
#include <mac/testing/Processes.h>

#include <gtest/gtest.h>

namespace {

class MachoSupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        mac::testing::ResetGraphicsCalls();
        mac::testing::ResetFrontProcessRequests();
    }
};

int gReleased = 0;
// Counts how often the provider gives its data back. The pixels are static, so there is nothing to
// free.
void ReleaseData(void* info, const void* data, size_t size) { ++gReleased; }

// A null string reads as empty text, so a failed lookup shows up as a mismatch in the comparison
// instead of a crash.
std::string Text(CFStringRef text) {
    char buffer[256] = "";
    if (text) CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

TEST_F(MachoSupportTest, DrawingCallsReachTheSystemByName) {
    // A 2 by 2 image at 32 bits per pixel needs 8 bytes per row and 16 bytes in all. The provider
    // refers to this memory without copying it, so it has to outlive the image.
    static const unsigned char pixels[16] = {};
    gReleased = 0;
    CGDataProviderRef provider = MachoSupport::CGDataProviderCreateWithData(nullptr, pixels, sizeof pixels, ReleaseData);
    CGColorSpaceRef space = MachoSupport::CGColorSpaceCreateDeviceRGB();
    CGImageRef image = MachoSupport::CGImageCreate(2, 2, 8, 32, 8, space, 0, provider, nullptr, false,
                                                   kCGRenderingIntentDefault);
    ASSERT_NE(nullptr, image);
    // The image holds its own reference to the provider, so the test can drop its reference before
    // drawing.
    MachoSupport::CGDataProviderRelease(provider);
    CGContextRef context = mac::testing::NewGraphicsContext();
    CGRect rect{{1, 2}, {3, 4}};
    MachoSupport::CGContextSetRGBFillColor(context, 1, 0, 0, 1);
    MachoSupport::CGContextFillRect(context, rect);
    MachoSupport::CGContextClipToRect(context, rect);
    MachoSupport::CGContextDrawImage(context, rect, image);
    MachoSupport::CGContextFlush(context);
    MachoSupport::CGImageRelease(image);
    MachoSupport::CGContextRelease(context);
    // The callback must have run exactly once by now, after both the provider and the image that
    // used it were released.
    EXPECT_EQ(1, gReleased);
    EXPECT_EQ(0, mac::testing::LiveGraphicsObjects());
    // The log is compared in full and in order, so adding, dropping or moving a call above means
    // changing this list too.
    const std::vector<std::string> expected = {
        "CGDataProviderCreateWithData(16)", "CGColorSpaceCreateDeviceRGB", "CGImageCreate(2,2,8,32,8)",
        "CGDataProviderRelease", "CGContextSetRGBFillColor(1,0,0,1)", "CGContextFillRect(1,2,3,4)",
        "CGContextClipToRect(1,2,3,4)", "CGContextDrawImage(1,2,3,4,2x2)", "CGContextFlush", "CGImageRelease",
        "CGContextRelease",
    };
    EXPECT_EQ(expected, mac::testing::GraphicsCalls());
}

TEST_F(MachoSupportTest, FrontProcessReachesTheSystemByName) {
    ProcessSerialNumber process{0, 2};
    EXPECT_EQ(noErr, MachoSupport::SetFrontProcessWithOptions(&process, 1));
    // The logged text shows the low half of the serial number, 2, followed by the options, 1.
    EXPECT_EQ(std::vector<std::string>{"SetFrontProcessWithOptions(2,1)"}, mac::testing::FrontProcessRequests());
}

TEST_F(MachoSupportTest, TypeIdentifiersAndTagClasses) {
    CFStringRef extension = MachoSupport::kUTTagClassFilenameExtension();
    CFStringRef mime = MachoSupport::kUTTagClassMIMEType();
    EXPECT_EQ("public.filename-extension", Text(extension));
    EXPECT_EQ("public.mime-type", Text(mime));
    CFStringRef identifier = MachoSupport::UTTypeCreatePreferredIdentifierForTag(extension, CFSTR("txt"), nullptr);
    EXPECT_EQ("public.plain-text", Text(identifier));
    CFStringRef tag = MachoSupport::UTTypeCopyPreferredTagWithClass(identifier, mime);
    EXPECT_EQ("text/plain", Text(tag));
    // The identifier and the tag come from Create and Copy functions, so the test owns them and
    // must release them. The two tag classes are borrowed constants and are not released.
    CFRelease(identifier);
    CFRelease(tag);
}

}  // namespace
