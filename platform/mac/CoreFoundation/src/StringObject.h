// The object behind CFStringRef: UTF-16 units, mutable or not.
#pragma once

#include <mac/CFString.h>
#include <mac/cf/CFObject.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace cf {

class String : public Object {
public:
    static CFTypeID staticTypeID() {
        static const CFTypeID id = registerType("CFString");
        return id;
    }

    String(std::u16string units, bool isMutable);
    String(std::u16string units, ProcessLifetime);

    // Freed strings are kept for reuse by the thread that frees them (see String.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    const std::u16string& units() const { return units_; }
    std::u16string& mutableUnits() { return units_; }
    bool isMutable() const { return mutable_; }

    bool equals(const Object& other) const override;
    CFHashCode hash() const override;
    std::string description() const override;  // the text itself, UTF-8

    // A NUL-terminated copy of an immutable text in an 8-bit encoding, kept for the object's
    // life; null for mutable strings or texts that do not convert without loss.
    const char* cStringPtr(CFStringEncoding encoding) const;

    // New immutable strings (retain count 1).
    static CFStringRef create(std::u16string units);
    static CFStringRef createFromUTF8(const std::string& text);
    static CFMutableStringRef createMutable(std::u16string units);

    // The string behind a reference, or null with a recorded misuse.
    static String* from(CFTypeRef ref, const char* function);
    // The same for a reference that must be mutable.
    static String* fromMutable(CFTypeRef ref, const char* function);

private:
    using CStrings = std::map<CFStringEncoding, std::unique_ptr<std::string>>;

    std::u16string units_;
    bool mutable_;
    mutable std::unique_ptr<CStrings> cStrings_;  // made by the first cStringPtr call
};

// UTF-8 of UTF-16 units; lone surrogates become U+FFFD.
std::string toUTF8(const std::u16string& units);
// UTF-16 of UTF-8 bytes; false for malformed input.
bool fromUTF8(const char* bytes, size_t length, std::u16string& out);

// A collection member's text in a description: what its callback gives, else its address.
std::string describeMember(const void* value, CFStringRef (*copyDescription)(const void*), const char* function);

// Checks a range against a length, recording a misuse when it does not fit.
bool checkRange(CFRange range, CFIndex length, const char* function);

}  // namespace cf
