// The C++ object behind every CF reference, and the registry of CF types.
//
// A new CF type derives from cf::Object, registers its type id once, and hands out its objects
// with cf::toRef; CFRetain, CFRelease, CFEqual, CFHash, CFCopyDescription and the live-object count
// then work on it like on the built-in types:
//
//   class Bundle : public cf::Object {
//   public:
//       static CFTypeID staticTypeID() { static const CFTypeID id = cf::registerType("CFBundle"); return id; }
//       Bundle() : cf::Object(staticTypeID()) {}
//   };
//   CFBundleRef ref = cf::toRef<CFBundleRef>(new Bundle);        // retain count 1
//   Bundle* b = cf::cast<Bundle>(ref, "CFBundleGetIdentifier");  // null (and a recorded misuse)
//                                                                // when ref is null or no bundle
#pragma once

#include <mac/CFBase.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace cf {

class Object {
public:
    // Tag for objects that live for the process (constant strings, booleans): not counted as
    // live, never freed, retain and release change nothing.
    struct ProcessLifetime {};

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    CFTypeID typeID() const { return type_; }

    // Equality with another object of the same type id; the default is identity.
    virtual bool equals(const Object& other) const;
    // Hash consistent with equals; the default is the address.
    virtual CFHashCode hash() const;
    // Text for CFCopyDescription, CFShow and %@ (UTF-8); the default names the type and address.
    virtual std::string description() const;

    void retain() const;
    // Drops one reference and deletes the object at zero. Process-lifetime objects ignore both.
    void release() const;
    CFIndex retainCount() const;
    bool isProcessLifetime() const { return processLifetime_; }

    // True when the pointer carries the mark every live object has (a cheap guard against
    // non-CF pointers passed as references; it cannot catch freed objects).
    static bool looksLikeObject(const void* p) {
        // Read as raw bytes: p may not point to an object at all. The mark follows the vtable pointer.
        if (!p) {
            return false;
        }
        std::uint32_t mark;
        std::memcpy(&mark, static_cast<const char*>(p) + kMarkOffset, sizeof mark);
        return mark == kLiveMark;
    }

protected:
    explicit Object(CFTypeID type);
    Object(CFTypeID type, ProcessLifetime);
    virtual ~Object();

private:
    static constexpr std::uint32_t kLiveMark = 0x43466f62;  // "CFob"
    static constexpr std::size_t kMarkOffset = sizeof(void*);

    std::uint32_t mark_;
    bool processLifetime_;
    CFTypeID type_;
    mutable std::atomic<CFIndex> refs_;
};

// Registers a type by name and answers its id (ids start at 1). Registering the same name again
// answers the same id.
CFTypeID registerType(const char* name);
// The registered name, or null for an unknown id.
const char* typeName(CFTypeID type);

// Records a call that the platform would have crashed on or refused (null argument, wrong type,
// index out of range, changing an immutable object), with one line on the error stream.
void reportMisuse(const char* function, const std::string& what);

namespace detail {
// Set while a test has asked for a failure that has not happened yet.
extern std::atomic<bool> failuresPending;
bool takeInjectedFailure(const char* function);
// Records a null or foreign reference and answers null.
const Object* badReference(CFTypeRef ref, const char* function);
}  // namespace detail

// True when a test asked this call of the named function to fail (CFTestFailNextCall); the
// function then answers its failure result. Create and Copy functions of new types call it too.
inline bool failureInjected(const char* function) {
    return detail::failuresPending.load(std::memory_order_acquire) && detail::takeInjectedFailure(function);
}

// Reference of an object, typed as the caller's CF reference type.
template <class Ref>
Ref toRef(const Object* object) {
    return reinterpret_cast<Ref>(const_cast<Object*>(object));
}

// The object behind a reference, or null (with a recorded misuse) when the reference is null or
// not a CF object.
inline const Object* object(CFTypeRef ref, const char* function) {
    return Object::looksLikeObject(ref) ? static_cast<const Object*>(ref) : detail::badReference(ref, function);
}

// The object behind a reference when it is of type T (T::staticTypeID()); null otherwise, with
// a recorded misuse naming the function.
template <class T>
T* cast(CFTypeRef ref, const char* function) {
    const Object* o = object(ref, function);
    if (!o) {
        return nullptr;
    }
    if (o->typeID() != T::staticTypeID()) {
        const char* name = typeName(o->typeID());
        reportMisuse(function, std::string("argument is a ") + (name ? name : "unknown type") +
                                   ", not a " + typeName(T::staticTypeID()));
        return nullptr;
    }
    return static_cast<T*>(const_cast<Object*>(o));
}

}  // namespace cf
