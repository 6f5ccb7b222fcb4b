// Helpers shared by the CoreFoundation contract tests.
#pragma once

#include <mac/CoreFoundation.h>
#include <mac/testing/CoreFoundation.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Owns one CF reference for the length of a test step.
template <class Ref>
class Owned {
public:
    explicit Owned(Ref ref = nullptr) : ref_(ref) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    void reset(Ref ref = nullptr) {
        if (ref_) {
            CFRelease(ref_);
        }
        ref_ = ref;
    }
    Ref get() const { return ref_; }
    operator Ref() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    Ref ref_;
};

// A new string from UTF-8 text.
inline CFStringRef makeString(const std::string& utf8) {
    return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()), CFIndex(utf8.size()),
                                   kCFStringEncodingUTF8, false);
}

// The UTF-8 text of a string; "<null>" for a null reference.
inline std::string utf8(CFStringRef s) {
    if (!s) {
        return "<null>";
    }
    const CFIndex length = CFStringGetLength(s);
    std::string out(size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)), '\0');
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<UInt8*>(out.data()), CFIndex(out.size()), &used);
    out.resize(size_t(used));
    return out;
}

// Every test leaves as many live CF objects as it found, and makes no refused call unless it
// takes the record itself.
class CFTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFTestTakeMisuses();
        liveAtStart_ = CFTestGetLiveObjectCount();
    }
    void TearDown() override {
        EXPECT_EQ(CFTestGetLiveObjectCount(), liveAtStart_) << "CF objects leaked or over-released";
        EXPECT_EQ(CFTestTakeMisuses(), std::vector<std::string>{});
    }

private:
    long liveAtStart_ = 0;
};
