// The object behind a CFBundleRef and the process's registry of bundles.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "mac/CFBundle.h"
#include "mac/DynamicLoader.h"
#include "mac/cf/CFObject.h"

namespace cfbundle {

class Bundle : public cf::Object {
public:
    static CFTypeID staticTypeID();
    // Bundle objects sit in the low heap, so that their address fits a 4-byte word.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    explicit Bundle(const std::string& path);

    const std::string& Path() const { return path_; }
    bool IsFramework() const { return framework_; }
    CFDictionaryRef Info() const { return info_; }
    // Absolute path of the executable the bundle names (it may not exist).
    std::string ExecutablePath() const;
    std::string ResourcesPath() const;
    // The string of a key in a table, or null.
    const std::u16string* LocalizedString(const std::string& table, const std::u16string& key);

    const mach_header* image = nullptr;

protected:
    ~Bundle() override;

private:
    std::string path_;
    bool framework_;
    CFDictionaryRef info_ = nullptr;
    std::map<std::string, std::map<std::u16string, std::u16string>> tables_;
};

// The bundle of a folder (opened once per process), or null when the folder does not exist.
Bundle* OpenBundle(const std::string& path);
Bundle* MainBundle();
void SetMainPath(const std::string& path);
const std::vector<Bundle*>& AllBundles();

std::string Utf8(CFStringRef s);
CFStringRef MakeString(const std::string& utf8);

}  // namespace cfbundle
