// Singletons of the host binding layer: one object per class in static storage, built on the
// host's init call and destroyed with the plug-in. GetInstance outside that time throws.
#pragma once

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace fmx {

// What the plug-in's manager list destroys through.
class SingletonBase {
public:
    virtual ~SingletonBase() = default;
    // Runs the destructor, clears the storage and the instance pointer.
    virtual void DestroyInstance() = 0;
};

template <class T>
class Singleton {
public:
    static T& GetInstance()
    {
        if (!sInstance)
            throw std::runtime_error("Bad access to fmx::Singleton<>::GetInstance");
        return *sInstance;
    }
    // The instance or null; never throws.
    static T* Instance() noexcept { return sInstance; }
    static bool Exists() noexcept { return sInstance != nullptr; }

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Builds the instance in its storage; a throwing constructor leaves the storage zeroed.
    template <class... Args>
    static T& Construct(Args&&... args)
    {
        if (sInstance)
            throw std::logic_error("fmx singleton already exists");
        try {
            sInstance = new (Storage()) T(std::forward<Args>(args)...);
        } catch (...) {
            std::memset(Storage(), 0, sizeof(T));
            throw;
        }
        return *sInstance;
    }

    // Destroys the instance (when there is one), zeroes its storage, clears the pointer.
    static void Destruct() noexcept
    {
        if (T* obj = sInstance) {
            sInstance = nullptr;
            obj->~T();
            std::memset(Storage(), 0, sizeof(T));
        }
    }

private:
    static void* Storage()
    {
        alignas(T) static unsigned char storage[sizeof(T)];
        return storage;
    }

    static inline T* sInstance = nullptr;
};

// Base of the managers that fmx::Plugin creates on init and destroys with itself.
template <class T>
class AbstractMgr : public Singleton<T>, public SingletonBase {
public:
    void DestroyInstance() override { Singleton<T>::Destruct(); }
};

}  // namespace fmx
