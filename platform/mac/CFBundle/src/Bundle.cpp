/*
 * Opens bundle folders once per process and answers questions about their paths, Info.plist values
 * and localized strings. OpenBundle resolves the path and looks it up in a shared registry,
 * building a Bundle only when none has that path. The constructor reads Info.plist at once, while
 * strings tables are read on first use and then kept. The main bundle is chosen lazily from a set
 * path or the running executable's folder, and goes through the same registry.
 */
#include "Bundle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <sstream>

#include "Plist.h"
#include "mac/Memory.h"

namespace cfbundle {
namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Drops the folder and the last extension: "/a/Foo.framework" gives "Foo". A leading dot is not an
// extension, so ".foo" stays whole.
std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Registry {
    // Recursive because MainBundle holds it while calling OpenBundle, which locks it again.
    std::recursive_mutex lock;
    std::vector<Bundle*> bundles;  // each holds one reference for the life of the process
    Bundle* main = nullptr;
    std::string mainPath;
};

Registry& Reg()
{
    // Never freed, so bundles stay usable while other static objects are being destroyed at exit.
    static Registry* r = new Registry;
    return *r;
}

std::string DefaultMainPath()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "/";
    // readlink writes no terminating zero, so the string is built from the returned count.
    std::string exe(buf, size_t(n));
    return exe.substr(0, exe.find_last_of('/'));
}

}  // namespace

std::string Utf8(CFStringRef s)
{
    if (!s)
        return {};
    // The maximum size leaves out the terminating zero, hence the extra byte. The buffer is a
    // worst case and is cut to the real length below.
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::string out(size_t(max), '\0');
    if (!CFStringGetCString(s, out.data(), max, kCFStringEncodingUTF8))
        return {};
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

CFStringRef MakeString(const std::string& utf8)
{
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(utf8.data()),
                                   CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
}

CFTypeID Bundle::staticTypeID()
{
    static const CFTypeID id = cf::registerType("CFBundle");
    return id;
}

void* Bundle::operator new(size_t size)
{
    void* p = NewPtrClear(Size(size));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void Bundle::operator delete(void* p) { DisposePtr(static_cast<Ptr>(p)); }

Bundle::Bundle(const std::string& path) : cf::Object(staticTypeID()), path_(path), framework_(EndsWith(path, ".framework"))
{
    std::string xml;
    std::string plist = framework_ ? path_ + "/Versions/A/Resources/Info.plist" : path_ + "/Contents/Info.plist";
    if (ReadFile(plist, xml)) {
        // The parsed value is owned here: a dictionary passes its reference to info_, and a value
        // of another type is released.
        CFTypeRef value = ReadXmlPlist(xml);
        if (value && CFGetTypeID(value) == CFDictionaryGetTypeID())
            info_ = static_cast<CFDictionaryRef>(value);
        else if (value)
            CFRelease(value);
    }
    // Keeps info_ non-null, which the destructor and the lookups rely on without checking.
    if (!info_)
        info_ = CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                   &kCFTypeDictionaryValueCallBacks);
}

Bundle::~Bundle() { CFRelease(info_); }

std::string Bundle::ExecutablePath() const
{
    std::string name = BaseName(path_);
    if (framework_)
        return path_ + "/Versions/A/" + name;
    // A plain bundle may name its executable in Info.plist; without a string there, "Foo.app"
    // falls back to "Foo".
    CFTypeRef exec = CFDictionaryGetValue(info_, kCFBundleExecutableKey);
    if (exec && CFGetTypeID(exec) == CFStringGetTypeID())
        name = Utf8(static_cast<CFStringRef>(exec));
    return path_ + "/Contents/MacOS/" + name;
}

std::string Bundle::ResourcesPath() const
{
    return framework_ ? path_ + "/Versions/A/Resources" : path_ + "/Contents/Resources";
}

const std::u16string* Bundle::LocalizedString(const std::string& table, const std::u16string& key)
{
    auto it = tables_.find(table);
    if (it == tables_.end()) {
        std::map<std::u16string, std::u16string> pairs;
        // The first file that opens supplies the whole table; later folders are not merged in.
        for (const char* folder : {"/English.lproj/", "/en.lproj/", "/Base.lproj/", "/"}) {
            std::string bytes;
            if (ReadFile(ResourcesPath() + folder + table + ".strings", bytes)) {
                ReadStringsFile(bytes, pairs);
                break;
            }
        }
        // A table with no file is stored empty, so it is not searched for again. The pointer
        // returned below stays valid because map entries do not move and tables are not removed.
        it = tables_.emplace(table, std::move(pairs)).first;
    }
    auto found = it->second.find(key);
    return found == it->second.end() ? nullptr : &found->second;
}

Bundle* OpenBundle(const std::string& path)
{
    char resolved[PATH_MAX];
    // Resolving links and ".." first makes different spellings of one folder find the same Bundle.
    if (path.empty() || !realpath(path.c_str(), resolved) || !IsDirectory(resolved))
        return nullptr;
    auto& reg = Reg();
    std::lock_guard guard(reg.lock);
    for (Bundle* b : reg.bundles)
        if (b->Path() == resolved)
            return b;
    auto* b = new Bundle(resolved);
    reg.bundles.push_back(b);
    return b;
}

Bundle* MainBundle()
{
    auto& reg = Reg();
    std::lock_guard guard(reg.lock);
    if (!reg.main)
        reg.main = OpenBundle(reg.mainPath.empty() ? DefaultMainPath() : reg.mainPath);
    return reg.main;
}

void SetMainPath(const std::string& path)
{
    auto& reg = Reg();
    std::lock_guard guard(reg.lock);
    reg.mainPath = path;
    // Makes the next MainBundle call open the new path. The former main bundle stays in the
    // registry.
    reg.main = nullptr;
}

const std::vector<Bundle*>& AllBundles()
{
    // Opens the main bundle first, so the list includes it even if nobody has asked for it yet.
    MainBundle();
    return Reg().bundles;
}

}  // namespace cfbundle
