// The framework's singletons: constructed in static storage by their owner and destroyed by it;
// GetInstance outside that time throws.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

namespace __Corvid__ {

// sInstance alone records whether the object is alive. No lock guards it, so Create and Destroy
// must not overlap with use on another thread.
template <class T>
class Singleton {
public:
    template <class... Args>
    static T& Create(Args&&... args)
    {
        if (sInstance)
            throw std::logic_error("Singleton already created");
        // If T's constructor throws, sInstance stays null and Create can be called again.
        T* obj = new (Storage()) T(std::forward<Args>(args)...);
        sInstance = obj;
        return *obj;
    }

    static void Destroy()
    {
        if (T* obj = sInstance) {
            // The pointer is cleared after the destructor, so code that ~T calls can still use
            // GetInstance and Exists.
            obj->~T();
            sInstance = nullptr;
        }
    }

    static T& GetInstance()
    {
        if (!sInstance)
            throw std::runtime_error("Bad access to Singleton::getInstance");
        return *sInstance;
    }

    static bool Exists() { return sInstance != nullptr; }

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

private:
    static void* Storage()
    {
        alignas(T) static unsigned char storage[sizeof(T)];
        return storage;
    }

    static inline T* sInstance = nullptr;
};

} // namespace __Corvid__
