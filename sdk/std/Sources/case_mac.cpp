// Case mapping through CoreFoundation strings.
#include <mac/CFString.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include "kstd/unichar_traits.h"
#include "platform_text.h"

namespace kstd::platform {

namespace {

// Releases a CF reference when the scope ends.
struct cf_owner {
    CFTypeRef ref;
    explicit cf_owner(CFTypeRef r) : ref(r) {}
    ~cf_owner()
    {
        if (ref != nullptr)
            CFRelease(ref);
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    cf_owner(const cf_owner&) = delete;
    cf_owner& operator=(const cf_owner&) = delete;
};

// A mutable copy of text with its case mapped; throws std::bad_alloc when none can be made.
CFMutableStringRef mapped_copy(CFStringRef text, bool upper)
{
    // Takes over the caller's reference to text and releases it on each way out. A null text,
    // which creation also gives for bytes that are not valid UTF-8, ends as std::bad_alloc.
    if (text == nullptr)
        throw std::bad_alloc();
    cf_owner owner(text);
    // The 0 sets no length limit, since mapping can lengthen the text: "ß" in upper case is "SS".
    CFMutableStringRef copy = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, text);
    if (copy == nullptr)
        throw std::bad_alloc();
    if (upper)
        CFStringUppercase(copy, nullptr);
    else
        CFStringLowercase(copy, nullptr);
    return copy;
}

} // namespace

void map_case_utf8(basic_buffer<char>& dst, const char* src, bool upper)
{
    const CFStringRef text = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(src),
                                                     static_cast<CFIndex>(std::strlen(src)),
                                                     kCFStringEncodingUTF8, false);
    const CFMutableStringRef mapped = mapped_copy(text, upper);
    // Owned before the steps below that can throw; the caller of mapped_copy must release its
    // result.
    cf_owner owner(mapped);
    const CFRange all = CFRangeMake(0, CFStringGetLength(mapped));
    CFIndex bytes = 0;
    // With no output buffer this call only measures. A loss byte of 0 makes the conversion stop at
    // a character UTF-8 cannot hold, such as a lone surrogate, so the count falls short of
    // all.length.
    if (CFStringGetBytes(mapped, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &bytes) != all.length)
        throw std::runtime_error("cannot convert CFString to utf8!!!");
    // The new text goes after what dst already holds: with 3 bytes there and "é" mapped to "É" (1
    // unit, 2 bytes), start is 3 and the size becomes 5.
    const size_t start = dst.size();
    dst.resize(start + static_cast<size_t>(bytes), true);
    CFIndex used = 0;
    const CFIndex converted = CFStringGetBytes(mapped, all, kCFStringEncodingUTF8, 0, false,
                                               reinterpret_cast<UInt8*>(dst.data() + start), bytes, &used);
    if (converted != all.length || used != bytes) {
        // Takes the partly written tail off again before throwing.
        dst.resize(start, false);
        throw std::runtime_error("cannot convert CFString to utf8!!!");
    }
}

void map_case_utf16(basic_buffer<unsigned short>& dst, const unsigned short* src, bool upper)
{
    const CFIndex length = static_cast<CFIndex>(unichar_traits<unsigned short>::length(src));
    const CFMutableStringRef mapped =
        mapped_copy(CFStringCreateWithCharacters(kCFAllocatorDefault, src, length), upper);
    cf_owner owner(mapped);
    // The length is taken from the mapped text, as it can differ from that of src.
    const CFRange all = CFRangeMake(0, CFStringGetLength(mapped));
    const size_t start = dst.size();
    dst.resize(start + static_cast<size_t>(all.length), true);
    if (all.length != 0)
        CFStringGetCharacters(mapped, all, dst.data() + start);
}

} // namespace kstd::platform
