/*
 * Builds strings on demand and keeps them in one map until termination, which deletes the map and
 * releases its references. A string obtained earlier must not be used after that unless the caller
 * retained it.
 */
#include "kstd/mac/const_strings.h"

namespace ubndl {

ConstStringMap* ConstStringMap::instance_ = nullptr;

void ConstStringMap::Create() {
    if (!instance_) instance_ = new ConstStringMap;
}

void ConstStringMap::Destroy() {
    delete instance_;
    instance_ = nullptr;
}

CFStringRef ConstStringMap::Find(const char* literal) {
    auto found = strings_.find(literal);
    if (found != strings_.end()) return found->second.Get();
    CFStringRef made = CFStringCreateWithCString(kCFAllocatorDefault, literal, kCFStringEncodingUTF8);
    // Failures are not stored, so a later call tries again.
    if (!made) return nullptr;
    // The holder takes over the reference from creation, so no retain is needed.
    strings_[literal].Set(made);
    return made;
}

}  // namespace ubndl

CFStringRef _CFBundleCreateConstString(const char* literal) {
    if (!literal) return nullptr;
    ubndl::ConstStringMap::Create();
    return ubndl::ConstStringMap::Instance()->Find(literal);
}

void _CFBundleInitializeConstStrings() { ubndl::ConstStringMap::Create(); }

void _CFBundleTerminateConstStrings() { ubndl::ConstStringMap::Destroy(); }
