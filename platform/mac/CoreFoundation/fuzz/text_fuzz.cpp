// Strings and URLs made from arbitrary bytes: no crash, no out-of-bounds access, no leaked
// object, and the conversions that must round-trip do.
#include <mac/CoreFoundation.h>
#include <mac/testing/CoreFoundation.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Aborts instead of using assert, so the checks also work in builds with NDEBUG, and the fuzzer
// records the abort as a crash with its input.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The first input byte picks an entry by position, so reordering or resizing this table changes
// what saved inputs test.
const CFStringEncoding kEncodings[] = {
    kCFStringEncodingUTF8,      kCFStringEncodingMacRoman, kCFStringEncodingWindowsLatin1,
    kCFStringEncodingISOLatin1, kCFStringEncodingASCII,    kCFStringEncodingUTF16,
    kCFStringEncodingUTF16BE,   kCFStringEncodingUTF16LE,
};

// Converts in two passes: the first has no buffer and only measures, the second fills a buffer of
// exactly that size. Both must agree on the byte count. A lossByte of zero makes the conversion
// stop at the first character the encoding lacks, and converted tells how far it got.
std::vector<UInt8> bytesOf(CFStringRef s, CFStringEncoding encoding, UInt8 lossByte, CFIndex* converted) {
    const CFIndex length = CFStringGetLength(s);
    CFIndex needed = 0;
    CFStringGetBytes(s, CFRangeMake(0, length), encoding, lossByte, false, nullptr, 0, &needed);
    std::vector<UInt8> out(static_cast<size_t>(needed));
    CFIndex used = 0;
    *converted = CFStringGetBytes(s, CFRangeMake(0, length), encoding, lossByte, false, out.data(), needed, &used);
    check(used == needed);
    return out;
}

void fuzzString(CFStringRef s, const UInt8* data, size_t size, CFStringEncoding encoding, bool external,
                bool isDirectory) {
    const CFIndex length = CFStringGetLength(s);
    for (CFStringEncoding e : kEncodings) {
        CFIndex converted = 0;
        const std::vector<UInt8> lossy = bytesOf(s, e, '?', &converted);
        // With a substitute byte nothing can stop the conversion, so each character must be
        // consumed.
        check(converted == length);
        const std::vector<UInt8> strict = bytesOf(s, e, 0, &converted);
        check(converted <= length);
        // The size bound is required only of complete conversions; one that stopped early passes
        // through the second condition.
        check(CFIndex(strict.size()) <= CFStringGetMaximumSizeForEncoding(length, e) || converted < length);
    }
    // What was decoded without a byte order mark encodes back to the same bytes, except for the
    // 8-bit encodings where two bytes may stand for one character.
    if (!external && (encoding == kCFStringEncodingUTF8 || encoding == kCFStringEncodingUTF16BE ||
                      encoding == kCFStringEncodingUTF16LE || encoding == kCFStringEncodingMacRoman ||
                      encoding == kCFStringEncodingASCII)) {
        CFIndex converted = 0;
        const std::vector<UInt8> back = bytesOf(s, encoding, 0, &converted);
        // The string came from these very bytes, so the strict conversion back must not meet a
        // character it cannot express.
        check(converted == length);
        // An empty result has no storage to compare: memcmp takes no null pointer, even for no bytes.
        check(back.size() == size && (size == 0 || std::memcmp(back.data(), data, size) == 0));
    }

    CFMutableStringRef upper = CFStringCreateMutableCopy(nullptr, 0, s);
    CFStringUppercase(upper, nullptr);
    CFMutableStringRef lower = CFStringCreateMutableCopy(nullptr, 0, upper);
    CFStringLowercase(lower, nullptr);
    // Skipped for an empty string, as searching for an empty string finds nothing.
    if (length > 0) {
        check(CFStringFind(s, s, 0).location == 0);
        // Takes the second half, rounded up: length 5 gives location 2 and length 3, and length 1
        // gives the whole string.
        CFStringRef half = CFStringCreateWithSubstring(nullptr, s, CFRangeMake(length / 2, length - length / 2));
        check(CFStringHasSuffix(s, half) || CFStringGetLength(half) == 0);
        CFRelease(half);
    }
    CFArrayRef parts = CFStringCreateArrayBySeparatingStrings(nullptr, s, CFSTR("/"));
    // A string without the separator still yields one part, the string itself.
    check(CFArrayGetCount(parts) >= 1);
    CFRelease(parts);
    CFRelease(lower);
    CFRelease(upper);

    // A null URL is an accepted outcome, but once one exists its path must be available.
    if (CFURLRef url = CFURLCreateWithFileSystemPath(nullptr, s, kCFURLPOSIXPathStyle, isDirectory)) {
        CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
        check(path != nullptr);
        CFRelease(path);
        CFURLRef up = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
        // The whole string is appended as one component, so slashes, dots and odd characters
        // inside it reach the path code too.
        CFURLRef down = CFURLCreateCopyAppendingPathComponent(nullptr, up, s, false);
        if (CFStringRef last = CFURLCopyLastPathComponent(down)) {
            CFRelease(last);
        }
        if (CFStringRef extension = CFURLCopyPathExtension(url)) {
            CFRelease(extension);
        }
        // Kept small so that long paths also exercise the case where the result does not fit.
        // Either answer is accepted, so it is not looked at.
        UInt8 buffer[64];
        CFURLGetFileSystemRepresentation(down, true, buffer, sizeof buffer);
        CFRelease(down);
        CFRelease(up);
        CFRelease(url);
    }
}

// Bytes that form no URL are a normal outcome. For the rest there is nothing to compare: the calls
// look for crashes, and each copied part is released so that the caller's object count comes out
// even.
void fuzzURL(const UInt8* data, size_t size) {
    CFURLRef url = CFURLCreateWithBytes(nullptr, data, CFIndex(size), kCFStringEncodingUTF8, nullptr);
    if (!url) {
        return;
    }
    if (CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)) {
        CFRelease(path);
    }
    if (CFStringRef last = CFURLCopyLastPathComponent(url)) {
        CFRelease(last);
    }
    if (CFStringRef scheme = CFURLCopyScheme(url)) {
        CFRelease(scheme);
    }
    CFURLRef stripped = CFURLCreateCopyDeletingPathExtension(nullptr, url);
    CFURLRef absolute = CFURLCopyAbsoluteURL(stripped);
    CFRelease(absolute);
    CFRelease(stripped);
    CFRelease(url);
}

}  // namespace

// The first byte holds the options and the rest is the text. Bit 0 is isDirectory, bits 1 to 3
// pick one of the eight encodings, and bit 7 is external. For example, 0x83 shifts to 65, and 65 %
// 8 = 1 selects MacRoman, with both flags set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // Taken before any object is made, so that the comparison at the end covers everything this
    // input created.
    const long live = CFTestGetLiveObjectCount();
    const CFStringEncoding encoding = kEncodings[(data[0] >> 1) % (sizeof kEncodings / sizeof kEncodings[0])];
    const bool external = data[0] & 0x80;
    if (CFStringRef s = CFStringCreateWithBytes(nullptr, data + 1, CFIndex(size - 1), encoding, external)) {
        fuzzString(s, data + 1, size - 1, encoding, external, data[0] & 1);
        CFRelease(s);
    }
    // Runs even when the bytes did not decode as a string, since the URL parser takes them
    // directly.
    fuzzURL(data + 1, size - 1);
    check(CFTestGetLiveObjectCount() == live);
    // The answer is dropped, so recorded misuses do not fail an input.
    CFTestTakeMisuses();
    return 0;
}
