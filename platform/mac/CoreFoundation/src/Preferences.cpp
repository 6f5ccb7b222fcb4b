#include "mac/CFPreferences.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "mac/CFDictionary.h"
#include "mac/CFString.h"
#include "mac/cf/CFObject.h"
#include "mac/cf/PropertyList.h"
#include "mac/testing/CoreFoundation.h"

namespace fs = std::filesystem;

namespace {

struct Domain {
    CFMutableDictionaryRef values = nullptr;
    bool changed = false;
};

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Kept for the process, as the platform keeps its domains: never destroyed, so the values stay
// reachable until the end.
std::map<std::string, Domain>& Domains()
{
    static auto* domains = new std::map<std::string, Domain>;
    return *domains;
}

CFMutableDictionaryRef NewDictionary()
{
    return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
}

// The application identifier as a file name; empty for one that is no plain name.
std::string FileNameOf(CFStringRef applicationID, const char* function)
{
    if (applicationID == nullptr || CFGetTypeID(applicationID) != CFStringGetTypeID()) {
        cf::reportMisuse(function, "no application identifier");
        return {};
    }
    char buffer[256];
    if (!CFStringGetCString(applicationID, buffer, sizeof buffer, kCFStringEncodingUTF8))
        return {};
    const std::string name = buffer;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        cf::reportMisuse(function, "application identifier \"" + name + "\" is no file name");
        return {};
    }
    return name;
}

fs::path ConfigurationFolder()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr && *home != '\0' ? home : "/") / ".config";
}

fs::path FileOf(const std::string& name)
{
    return ConfigurationFolder() / (name + ".plist");
}

// Far beyond any settings file: a larger one is not read into memory.
constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

// Reads a regular file whole. Without blocking: a pipe at the file's place, which nobody writes
// to, is refused at once, as is a device or a file beyond kMaxFileSize.
bool ReadFile(const fs::path& path, std::string& text, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) > kMaxFileSize) {
        ::close(fd);
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() + size_t(got) > kMaxFileSize) {
            ::close(fd);
            return got == 0;
        }
        text.append(buffer, size_t(got));
    }
}

// The stored values of a domain; a file that does not read as a dictionary is moved aside so
// that the next write does not destroy what a person may want back.
CFMutableDictionaryRef Load(const std::string& name)
{
    const fs::path path = FileOf(name);
    std::string text;
    bool missing = false;  // either way the domain starts empty
    if (!ReadFile(path, text, missing))
        return NewDictionary();  // none yet, or one we may not read: nothing stored
    CFTypeRef value = cf::ReadXmlPropertyList(text);
    if (value != nullptr && CFGetTypeID(value) == CFDictionaryGetTypeID()) {
        CFMutableDictionaryRef values =
            CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFDictionaryRef>(value));
        CFRelease(value);
        return values;
    }
    if (value != nullptr)
        CFRelease(value);
    std::error_code error;
    fs::rename(path, fs::path(path.string() + ".corrupt"), error);
    return NewDictionary();
}

Domain& DomainOf(const std::string& name)
{
    Domain& domain = Domains()[name];
    if (domain.values == nullptr)
        domain.values = Load(name);
    return domain;
}

bool WriteFully(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Writes through a private temporary file in the same folder, renamed over the old file once
// every byte is on disk.
bool WriteAtomically(const fs::path& path, const std::string& text)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // 0600, exclusively: never through a link
    if (fd < 0)
        return false;
    bool ok = WriteFully(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace

CFPropertyListRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef applicationID)
{
    const std::string name = FileNameOf(applicationID, __func__);
    if (name.empty() || cf::object(key, __func__) == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> hold(Lock());
    const void* value = CFDictionaryGetValue(DomainOf(name).values, key);
    return value != nullptr ? CFRetain(value) : nullptr;
}

void CFPreferencesSetAppValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID)
{
    const std::string name = FileNameOf(applicationID, __func__);
    if (name.empty() || cf::object(key, __func__) == nullptr)
        return;
    std::lock_guard<std::mutex> hold(Lock());
    Domain& domain = DomainOf(name);
    if (value != nullptr)
        CFDictionarySetValue(domain.values, key, value);
    else
        CFDictionaryRemoveValue(domain.values, key);
    domain.changed = true;
}

Boolean CFPreferencesAppSynchronize(CFStringRef applicationID)
{
    const std::string name = FileNameOf(applicationID, __func__);
    if (name.empty())
        return false;
    std::lock_guard<std::mutex> hold(Lock());
    Domain& domain = DomainOf(name);
    if (domain.changed) {
        const std::optional<std::string> text = cf::WriteXmlPropertyList(domain.values);
        if (!text || !WriteAtomically(FileOf(name), *text))
            return false;
        domain.changed = false;
    }
    CFRelease(domain.values);
    domain.values = Load(name);
    return true;
}

void CFTestForgetPreferences(void)
{
    std::lock_guard<std::mutex> hold(Lock());
    for (auto& [name, domain] : Domains())
        if (domain.values != nullptr)
            CFRelease(domain.values);
    Domains().clear();
}
