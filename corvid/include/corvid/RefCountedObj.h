// Intrusive reference count for the framework's heap objects, and the holder that shares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace __Corvid__ {

class RefCountedObj {
public:
    RefCountedObj() : fCount(0) {}
    RefCountedObj(const RefCountedObj&) : fCount(0) {}
    RefCountedObj& operator=(const RefCountedObj&) { return *this; }
    virtual ~RefCountedObj();

    // Count + 1; throws when the count was already negative (a released object).
    virtual int32_t AddRef();
    // Count - 1; the object deletes itself when the last reference goes.
    virtual int32_t Release();
    virtual int32_t GetRefCount() const { return fCount; }
    // Count - 1 without ever deleting.
    int32_t DecrementRef() { return --fCount; }

    // Framework objects live on the system allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;

private:
    int32_t fCount;
};

// Shares a RefCountedObj: AddRef on taking a shared pointer, Release on letting go.
template <class T>
class RefPtr {
public:
    RefPtr() : fObj(nullptr) {}
    // Shares obj (adds a reference).
    explicit RefPtr(T* obj) : fObj(obj) { if (fObj) fObj->AddRef(); }
    RefPtr(const RefPtr& other) : RefPtr(other.fObj) {}
    RefPtr(RefPtr&& other) noexcept : fObj(other.fObj) { other.fObj = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    // Takes an object whose creator already counted the reference this holder owns.
    static RefPtr Adopt(T* obj) { RefPtr p; p.fObj = obj; return p; }

    RefPtr& operator=(RefPtr other) noexcept { std::swap(fObj, other.fObj); return *this; }
    void reset() { T* obj = fObj; fObj = nullptr; if (obj) obj->Release(); }
    // Gives up the reference without releasing it.
    T* release() { T* obj = fObj; fObj = nullptr; return obj; }

    T* get() const { return fObj; }
    T* operator->() const { return fObj; }
    T& operator*() const { return *fObj; }
    explicit operator bool() const { return fObj != nullptr; }
    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.fObj == b.fObj; }

private:
    T* fObj;
};

} // namespace __Corvid__
