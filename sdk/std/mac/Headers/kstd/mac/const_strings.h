// A process-wide cache of system strings made from string literals, keyed by the literal's
// address: the same literal always answers the same string, which the caller never releases.
#pragma once

#include <mac/CFString.h>

#include <map>

namespace ubndl {

// Owns one system string reference.
class CFStrHolder {
public:
    CFStrHolder() = default;
    explicit CFStrHolder(CFStringRef text, bool retain = false) { Set(text, retain); }
    ~CFStrHolder() { Set(nullptr); }
    CFStrHolder(const CFStrHolder&) = delete;
    CFStrHolder& operator=(const CFStrHolder&) = delete;

    // Takes text (retaining it when asked) and releases the string held before.
    void Set(CFStringRef text, bool retain = false) {
        if (text && retain) CFRetain(text);
        CFStringRef old = text_;
        text_ = text;
        if (old) CFRelease(old);
    }
    CFStringRef Get() const { return text_; }

private:
    CFStringRef text_ = nullptr;
};

// The strings made so far, by the address of their literal.
class ConstStringMap {
public:
    static ConstStringMap* Instance() { return instance_; }
    static void Create();
    static void Destroy();
    CFStringRef Find(const char* literal);

private:
    static ConstStringMap* instance_;
    std::map<const char*, CFStrHolder> strings_;
};

}  // namespace ubndl

// The cached string of a NUL-terminated UTF-8 literal; null for a null pointer or text that is
// not UTF-8. The cache is made on first use when it was not made yet.
CFStringRef _CFBundleCreateConstString(const char* literal);
void _CFBundleInitializeConstStrings();
void _CFBundleTerminateConstStrings();
